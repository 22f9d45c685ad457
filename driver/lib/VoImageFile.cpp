#include "driver/lib/VoImageFile.h"

#include "driver/lib/VoPlatform.h"

#include <FreeImage.h>

namespace vo {

FIBITMAP* LoadImageFile(const std::string& path)
{
  const std::string name = OsPath(path);
  if (OsEntryKind(path) != OsEntry::File)
    return nullptr;
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.c_str(), 0);
  if (format == FIF_UNKNOWN)
    format = FreeImage_GetFIFFromFilename(name.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
    return nullptr;
  return FreeImage_Load(format, name.c_str(), 0);
}

void UnloadImageFile(FIBITMAP* image)
{
  if (image)
    FreeImage_Unload(image);
}

} // namespace vo
