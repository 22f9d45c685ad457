// Image files read through the image library.
#pragma once

#include "driver/lib/VoFreeImage.h"

#include <string>

namespace vo {

// The image in the file, by its content or else its name; null when the
// file is missing, is no plain file, its format is unknown or unreadable,
// or loading fails.
fi::BitmapPtr LoadImageFile(const std::string& path);

} // namespace vo
