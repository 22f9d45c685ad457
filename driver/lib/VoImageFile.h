// Image files read through the FreeImage library (the one file of ours
// that calls it).
#pragma once

#include <string>

struct FIBITMAP;

namespace vo {

// The image in the file, by its content or else its name; null when the
// format is unknown or cannot be read, or loading fails. Release it with
// UnloadImageFile.
FIBITMAP* LoadImageFile(const std::string& path);
void UnloadImageFile(FIBITMAP* image);

} // namespace vo
