#include "driver/lib/VoFileSearch.h"

#include "driver/lib/VoMessages.h"
#include "driver/lib/VoPaths.h"
#include "driver/lib/VoPlatform.h"
#include "driver/lib/VoProgram.h"
#include "driver/lib/VoText.h"
#include "driver/lib/VoWinOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace vo {

bool repositoryModeFlag = false;

QxString& firstFontFolder()
{
  static QxString folder;
  return folder;
}

namespace {

bool isSeparator(char16_t ch)
{
  return ch == u'\\' || ch == u'/';
}

bool startsWith(const QxString& text, const char16_t* prefix)
{
  const int n = int(std::char_traits<char16_t>::length(prefix));
  return text.length() >= n && text.left(n) == prefix;
}

bool contains(const QxString& text, const char16_t* part)
{
  return text.findText(part) >= 0;
}

// The index of the first "\" or "/", -1 without one.
int firstSeparator(const QxString& text)
{
  return text.findOneOf(u"\\/");
}

// A candidate in the form that reaches files stored under UTF-8 names.
// Names cross into the system as UTF-8 already, so the form is the name.
QxString asUtf8(const QxString& candidate)
{
  return candidate;
}

bool isPlainFile(const std::string& osPath)
{
  struct stat info {};
  return ::stat(osPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void splitList(const QxString& list, const std::function<void(const QxString&)>& add)
{
  int start = 0;
  for (int at = list.findFrom(u';', 0); at >= 0; at = list.findFrom(u';', start)) {
    add(list.midCount(start, at - start));
    start = at + 1;
  }
  add(list.mid(start));
}

// The folder of a location: the text before its last separator; empty
// when it has no separator after its first character.
QxString folderOf(const QxString& location)
{
  const int at = LastSlashOrBackslash(location);
  return at > 0 ? location.left(at) : QxString();
}

void traceLine(const char* text, const QxString& value)
{
  ShowVerbose(text, value);
}

} // namespace

void JoinPath(QxString& folder, QxString relative)
{
  if (relative.isEmpty())
    return;
  if (folder.isEmpty()) {
    folder = relative;
    return;
  }
  if (!isSeparator(folder.charAt(folder.length() - 1)))
    folder.appendChar(u'\\');
  if (startsWith(relative, u"..")) {
    folder = folder.left(folder.length() - 1);
    folder = folder.left(LastSlashOrBackslash(folder) + 1);
    relative = relative.mid(3);
  } else if (startsWith(relative, u".")) {
    relative = relative.mid(2);
  } else if (isSeparator(relative.charAt(0))) {
    relative = relative.mid(1);
  }
  folder.append(relative);
}

QxString StandardFindFile(const QxString& name, QxDbDatabase* /*database*/, int hint)
{
  if (name.isEmpty())
    return QxString();
  QxString wanted = name;
  const int dot = wanted.reverseFind(u'.');
  if (dot <= LastSlashOrBackslash(wanted)) {
    if (hint == kHintTrueType)
      wanted.appendWide(u".ttf");
    else if (hint == kHintShape)
      wanted.appendWide(u".shx");
  }
  const std::string path = OsPath(wanted);
  if (isPlainFile(path))
    return FromUtf8(FullPathName(path));

  std::string bare = path;
  if (const std::size_t slash = bare.rfind('/'); slash != std::string::npos)
    bare.erase(0, slash + 1);
  std::vector<std::string> folders;
  if (const char* support = std::getenv("ACAD")) {
    std::string list = support;
    std::replace(list.begin(), list.end(), ':', ';');
    SplitText(list, ";", folders);
  }
  if (hint == kHintFont || hint == kHintShape || hint == kHintTrueType) {
    std::string fonts;
    for (const wchar_t ch : WindowsFontsFolder())
      fonts.push_back(char(ch));
    folders.push_back(fonts);
  }
  for (std::string folder : folders) {
    if (folder.empty())
      continue;
    folder = OsPath(folder);
    if (folder.back() != '/')
      folder.push_back('/');
    for (const std::string& tail : {path, bare}) {
      if (tail.empty() || tail.front() == '/')
        continue;
      if (isPlainFile(folder + tail))
        return FromUtf8(FullPathName(folder + tail));
    }
  }
  return QxString();
}

FileSearch::FileSearch() : FileSearch(StandardFindFile) {}

FileSearch::FileSearch(BaseSearch baseSearch) : baseSearch_(std::move(baseSearch)) {}

QxString FileSearch::base(const QxString& candidate, QxDbDatabase* database, int hint) const
{
  return baseSearch_(candidate, database, hint);
}

// Folder texts keep their case: Linux file names are case-sensitive.
void FileSearch::AddToXPath(const QxString& folder)
{
  if (folder.isEmpty())
    return;
  QxString copy = folder;
  if (!isSeparator(copy.charAt(copy.length() - 1)))
    copy.appendChar(u'\\');
  for (const QxString& entry : xrefFolders_)
    if (entry == copy)
      return;
  traceLine("Add to XPath", copy);
  xrefFolders_.append(copy);
}

void FileSearch::AddToFontPath(const QxString& folder)
{
  if (folder.isEmpty())
    return;
  if (firstFontFolder().isEmpty())
    firstFontFolder() = folder;
  QxString copy = folder;
  if (copy.charAt(copy.length() - 1) != u'\\')
    copy.appendChar(u'\\');
  for (const QxString& entry : fontFolders_)
    if (entry == copy)
      return;
  traceLine("Add to fontPath", copy);
  fontFolders_.append(copy);
}

void FileSearch::SetXPath(const QxString& list)
{
  xrefFolders_.clear();
  splitList(list, [this](const QxString& piece) { AddToXPath(piece); });
}

void FileSearch::SetFontPath(const QxString& list)
{
  fontFolders_.clear();
  firstFontFolder().makeEmpty();
  splitList(list, [this](const QxString& piece) { AddToFontPath(piece); });
}

void FileSearch::InitXrefPath(const QxString& currentFolder, const QxString& inputFolder,
                              const QxString& programPath)
{
  // A location without a separator after its first character counts as empty.
  QxString locations[3] = {inputFolder, currentFolder, programPath};
  for (QxString& location : locations)
    if (LastSlashOrBackslash(location) <= 0)
      location.makeEmpty();
  for (const QxString& location : locations) {
    const QxString folder = folderOf(location);
    if (!folder.isEmpty())
      AddToXPath(folder);
  }
  // Nothing to derive folders from when no folder is known at all.
  if (xrefFolders_.isEmpty())
    return;
  const QxString first = xrefFolders_[0];
  // A drive or an absolute path names no folder relative to the locations.
  if (contains(first, u":") || first.charAt(0) == u'/')
    return;

  const int separator = firstSeparator(first);
  if (startsWith(first, u"..") && separator == 2) {
    const QxString relative = first.mid(3);
    for (const QxString& location : locations) {
      const QxString folder = folderOf(location);
      if (LastSlashOrBackslash(folder) <= 0)
        continue;
      QxString parent = folder.left(LastSlashOrBackslash(folder) + 1);
      JoinPath(parent, relative);
      AddToXPath(parent);
    }
  } else if (startsWith(first, u".") && separator == 1) {
    const QxString relative = first.mid(2);
    for (const QxString& location : locations) {
      if (location.isEmpty())
        continue;
      QxString folder = location.left(LastSlashOrBackslash(location) + 1);
      JoinPath(folder, relative);
      AddToXPath(folder);
    }
  } else {
    if (!locations[0].isEmpty()) {
      QxString folder = locations[0];
      JoinPath(folder, first);
      AddToXPath(folder);
    }
    if (!locations[1].isEmpty()) {
      QxString folder = locations[1];
      JoinPath(folder, first);
      AddToXPath(folder);
    }
    if (!locations[2].isEmpty()) {
      QxString folder = folderOf(locations[2]);
      JoinPath(folder, first);
      AddToXPath(folder);
    }
  }
}

QxString FileSearch::findFile(const QxString& name, QxDbDatabase* database, int hint)
{
  if (name.isEmpty())
    return name;
  if (name.compareNoCase(u".ttf") == 0 || name.compareNoCase(u".shx") == 0)
    return QxString();
  QxString wanted = name;
  wanted.replaceText(u".shx.shx", u".shx");

  const int separator = LastSeparator(wanted);
  if (separator >= 0) {
    if (repositoryModeFlag) {
      wanted = wanted.mid(separator + 1);
    } else {
      QxString head = wanted.left(separator + 1);
      head.replaceChar(u'/', u'\\');
      wanted = QxString::concat(head, wanted.mid(separator + 1));
    }
  }
  if (!repositoryModeFlag) {
    lastResult_ = base(wanted, database, hint);
    if (!lastResult_.isEmpty())
      return lastResult_;
  }
  ShowVerbose(std::string(37, '-'));
  if (!(wanted.length() > 0 && wanted.charAt(0) == u'.' && !repositoryModeFlag))
    wanted = wanted.mid(LastSeparator(wanted) + 1);
  const int n = wanted.length();
  if (n <= 3 || wanted.charAt(n - 4) != u'.') {
    if (hint == kHintShape)
      wanted.appendWide(u".shx");
    else if (hint == kHintTrueType)
      wanted.appendWide(u".ttf");
  }

  traceLine("Checking File", wanted);
  traceLine("Checking File", asUtf8(wanted));
  lastResult_ = base(asUtf8(wanted), database, hint);
  if (!lastResult_.isEmpty()) {
    traceLine("File Found", lastResult_);
    return lastResult_;
  }
  traceLine("File Not Found", wanted);
  const QxString& relative = wanted;
  QxString lower = wanted;
  lower.makeLower();

  bool searchFonts = hint == kHintFont || hint == kHintShape || hint == kHintTrueType;
  if (!searchFonts) {
    bool noExtension = false;
    static const char16_t* const kKnown[] = {u".dwg", u".dxf", u".dgn", u".jpg", u".jpeg",
                                             u".png", u".tif", u".gif", u".bmp"};
    bool known = false;
    for (const char16_t* extension : kKnown)
      known = known || contains(lower, extension);
    if (!known) {
      if (contains(lower, u".shx") || contains(lower, u".ttf"))
        searchFonts = true;
      else {
        ShowVerbose("*** No extension found");
        noExtension = true;
      }
    }
    if (!searchFonts) {
      const bool hasDrawingExtension =
          contains(relative, u".dwg") || contains(relative, u".dxf") || contains(relative, u".dgn");
      for (const QxString& entry : xrefFolders_) {
        QxString candidate = entry;
        JoinPath(candidate, relative);
        traceLine("Checking newPath", candidate);
        lastResult_ = base(candidate, database, hint);
        if (lastResult_.isEmpty()) {
          traceLine("Checking nPath as UTF8", asUtf8(candidate));
          lastResult_ = base(asUtf8(candidate), database, hint);
        }
        if (lastResult_.isEmpty()) {
          traceLine("Checking nPath as Unicode", candidate);
          lastResult_ = base(asUtf8(candidate), database, hint);
        }
        for (const char16_t* extension : {u".dwg", u".dxf", u".dgn"}) {
          if (!lastResult_.isEmpty() || hasDrawingExtension)
            break;
          lastResult_ = base(asUtf8(QxString::concatWide(candidate, extension)), database, hint);
        }
        if (!lastResult_.isEmpty()) {
          traceLine("Found XRef", lastResult_);
          return lastResult_;
        }
      }
      searchFonts = noExtension;
    }
  }

  if (searchFonts) {
    ShowVerbose("Font Path Count", std::int32_t(fontFolders_.length()));
    std::int32_t number = 0;
    for (const QxString& entry : fontFolders_) {
      ShowVerbose("Check Font Path Item #", ++number);
      traceLine("   Path", entry);
      QxString candidate = entry;
      JoinPath(candidate, relative);
      traceLine("Checking", candidate);
      lastResult_ = base(candidate, database, hint);
      if (!lastResult_.isEmpty()) {
        traceLine("Found Font", lastResult_);
        return lastResult_;
      }
      if (contains(relative, u".shx") || contains(relative, u".ttf"))
        continue;
      lastResult_ = base(QxString::concatWide(candidate, u".shx"), database, hint);
      if (!lastResult_.isEmpty()) {
        traceLine("Found Font", lastResult_);
        return lastResult_;
      }
      lastResult_ = base(QxString::concatWide(candidate, u".ttf"), database, hint);
      traceLine("Found TTF Font", lastResult_);
      return lastResult_;
    }
  }
  traceLine("File Not Found", wanted);
  lastResult_.makeEmpty();
  return lastResult_;
}

void SetUpFileSearch(FileSearch& search, const QxString& xrefPath, const QxString& fontPath,
                     bool repositoryMode, const QxString& inputFile)
{
  if (!xrefPath.isEmpty())
    search.SetXPath(xrefPath);
  if (!fontPath.isEmpty())
    search.SetFontPath(fontPath);
  repositoryModeFlag = repositoryMode;
  std::error_code error;
  std::string current = std::filesystem::current_path(error).string();
  while (current.size() > 1 && current.back() == '/')
    current.pop_back();
  const QxString inputFolder = inputFile.left(LastSeparator(inputFile) + 1);
  search.InitXrefPath(FromUtf8(current), inputFolder, programPath());
}

// Folder listing ------------------------------------------------------------

class DirectoryHandle {
public:
  DIR* dir = nullptr; // null once the listing has ended
  bool closed = false;
  std::string folder;
  DirectoryEntry entry {};
};

namespace {

void deleteHandle(DirectoryHandle* handle)
{
  if (handle && handle->dir)
    ::closedir(handle->dir);
  delete handle;
}

} // namespace

DirectoryHandlePtr OpenDirectory(const char* path)
{
  DirectoryHandlePtr none(nullptr, deleteHandle);
  if (!path || !*path) {
    errno = ENOENT;
    return none;
  }
  std::string folder = FullPathName(OsPath(std::string(path)));
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    errno = errno == EACCES ? EACCES : errno == ENOTDIR ? ENOTDIR : ENOENT;
    return none;
  }
  DirectoryHandlePtr handle(new DirectoryHandle, deleteHandle);
  handle->dir = dir;
  handle->folder = folder;
  return handle;
}

const DirectoryEntry* ReadDirectory(DirectoryHandle* handle)
{
  if (!handle || !handle->dir)
    return nullptr;
  const dirent* found = ::readdir(handle->dir);
  if (!found) {
    ::closedir(handle->dir);
    handle->dir = nullptr;
    return nullptr;
  }
  DirectoryEntry& entry = handle->entry;
  const std::size_t length = std::strlen(found->d_name);
  if (length >= sizeof entry.name) {
    std::strcpy(entry.name, "?");
    entry.nameLength = 1;
    entry.kind = 0;
    return &entry;
  }
  std::memcpy(entry.name, found->d_name, length + 1);
  entry.nameLength = int(length);
  unsigned char type = found->d_type;
  if (type == DT_UNKNOWN || type == DT_LNK) {
    struct stat info {};
    const std::string full = handle->folder + "/" + found->d_name;
    type = ::stat(full.c_str(), &info) != 0 ? DT_REG
           : S_ISDIR(info.st_mode)          ? DT_DIR
           : S_ISCHR(info.st_mode)          ? DT_CHR
                                            : DT_REG;
  }
  entry.kind = type == DT_DIR   ? DirectoryEntry::kFolder
               : type == DT_CHR ? DirectoryEntry::kCharacterDevice
                                : DirectoryEntry::kFile;
  return &entry;
}

int CloseDirectory(DirectoryHandle* handle)
{
  if (!handle || handle->closed) {
    errno = EBADF;
    return -1;
  }
  if (handle->dir)
    ::closedir(handle->dir);
  handle->dir = nullptr;
  handle->closed = true;
  return 0;
}

} // namespace vo
