#include "driver/lib/VoImageFile.h"

#include "driver/lib/VoPlatform.h"

namespace vo {

fi::BitmapPtr LoadImageFile(const std::string& path)
{
  if (OsEntryKind(path) != OsEntry::File)
    return nullptr;
  const std::string name = OsPath(path);
  int format = fi::formatOfFile(name);
  if (format < 0)
    format = fi::formatOfName(name);
  if (format < 0 || !fi::formatReadable(format))
    return nullptr;
  return fi::load(format, name);
}

} // namespace vo
