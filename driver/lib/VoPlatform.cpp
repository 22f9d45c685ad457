#include "driver/lib/VoPlatform.h"

#include "driver/lib/VoText.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <sys/stat.h>

namespace vo {

std::string OsPath(std::string path)
{
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string OsPath(const QxString& path)
{
  return OsPath(ToUtf8(path));
}

OsEntry OsEntryKind(const std::string& path)
{
  struct stat info {};
  if (path.empty() || ::stat(OsPath(path).c_str(), &info) != 0)
    return OsEntry::None;
  return S_ISDIR(info.st_mode) ? OsEntry::Folder : OsEntry::File;
}

std::FILE* OsOpenFile(const std::string& path, const char* mode)
{
  if (path.empty())
    return nullptr;
  std::FILE* file = std::fopen(OsPath(path).c_str(), mode);
  // A folder opens for reading on Linux; it is no file to the driver.
  struct stat info {};
  if (file && (::fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool OsCreateFolder(const std::string& path)
{
  return !path.empty() && ::mkdir(OsPath(path).c_str(), 0777) == 0;
}

std::wstring OsSystemFolder()
{
  return L"/usr/share";
}

} // namespace vo
