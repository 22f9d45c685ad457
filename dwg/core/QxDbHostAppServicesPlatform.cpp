#include "dwg/core/QxDbHostAppServicesPlatform.h"

#include <fontconfig/fontconfig.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace qxhostfiles {

std::string programFolder()
{
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || std::size_t(length) >= buffer.size())
    return std::string();
  buffer.resize(std::size_t(length));
  const std::size_t slash = buffer.rfind('/');
  return slash == std::string::npos ? std::string() : buffer.substr(0, slash + 1);
}

std::vector<std::string> fontFolders()
{
  static std::mutex lock;
  static bool loaded = false;
  static std::string loadedFor;
  static std::vector<std::string> folders;

  const char* file = std::getenv("FONTCONFIG_FILE");
  const std::string key = file ? file : "";
  std::lock_guard<std::mutex> guard(lock);
  if (loaded && key == loadedFor)
    return folders;
  loaded = true;
  loadedFor = key;
  folders.clear();
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config)
    return folders;
  if (FcStrList* list = FcConfigGetFontDirs(config)) {
    while (FcChar8* folder = FcStrListNext(list))
      folders.emplace_back(reinterpret_cast<const char*>(folder));
    FcStrListDone(list);
  }
  FcConfigDestroy(config);
  return folders;
}

namespace {

bool exists(const std::string& path)
{
  struct stat info;
  return ::stat(path.empty() ? "." : path.c_str(), &info) == 0;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry of `folder` (as written, "" for the current folder) that
// equals `name` when case is ignored; empty when none does.
std::string matchInFolder(const std::string& folder, const std::string& name)
{
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir)
    return std::string();
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entryName = entry->d_name;
    if (sameIgnoringCase(entryName, name)) {
      found = entryName;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

} // namespace

std::string findIgnoringCase(const std::string& path)
{
  if (path.empty())
    return std::string();
  std::string result;
  std::size_t start = 0;
  if (path.front() == '/') {
    result = "/";
    start = 1;
  }
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string part = path.substr(start, end - start);
    const bool last = end == path.size();
    if (!part.empty()) {
      std::string spelt = part;
      if (part != "." && part != ".." && !exists(result + part)) {
        spelt = matchInFolder(result, part);
        if (spelt.empty())
          return std::string();
      }
      result += spelt;
      if (!last)
        result += '/';
    }
    start = end + 1;
  }
  return exists(result) ? result : std::string();
}

} // namespace qxhostfiles
