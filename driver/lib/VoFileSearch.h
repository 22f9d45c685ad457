// Search for the files a drawing names (fonts, shape files, external
// references, images): the kit's standard search first, then the reference
// folders and font folders the user gave and the folders derived from the
// input file, the current folder and the program. Also a small folder
// reader.
#pragma once

#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"

#include <functional>
#include <memory>
#include <string>

class QxDbDatabase;

namespace vo {

// Search hints the kit passes: font file, compiled shape file, TrueType.
inline constexpr int kHintFont = 1;
inline constexpr int kHintShape = 2;
inline constexpr int kHintTrueType = 3;

// The first non-empty folder given to AddToFontPath since the last
// SetFontPath, as the caller passed it.
QxString& firstFontFolder();
// Set by the drawing loader from the parameter set's RepositoryMode.
extern bool repositoryModeFlag;

// Joins a relative part to a folder in place: ".." climbs one folder, "."
// and a leading separator are dropped, a separator is put between.
void JoinPath(QxString& folder, QxString relative);

// The kit's standard search: the name itself (with ".ttf" for hint 3 and
// ".shx" for hint 2 when it has no extension), then the support folders
// of the ACAD environment variable (separated by ";" or ":"), then for
// font hints the system fonts folder. The found path, or empty.
QxString StandardFindFile(const QxString& name, QxDbDatabase* database, int hint);

class FileSearch {
public:
  // Asks the kit's standard search; found when the result is not empty.
  using BaseSearch = std::function<QxString(const QxString& candidate, QxDbDatabase* database, int hint)>;

  FileSearch();
  explicit FileSearch(BaseSearch baseSearch);

  void AddToXPath(const QxString& folder);
  void SetXPath(const QxString& list);
  void AddToFontPath(const QxString& folder);
  void SetFontPath(const QxString& list);
  // Adds the folders of the three locations and those the first reference
  // folder names relative to them.
  void InitXrefPath(const QxString& currentFolder, const QxString& inputFolder, const QxString& programPath);

  // The full path of a file a drawing names, or empty.
  QxString findFile(const QxString& name, QxDbDatabase* database, int hint);

  const QxArray<QxString>& xrefFolders() const { return xrefFolders_; }
  const QxArray<QxString>& fontFolders() const { return fontFolders_; }

private:
  QxString base(const QxString& candidate, QxDbDatabase* database, int hint) const;

  BaseSearch baseSearch_;
  QxArray<QxString> xrefFolders_;
  QxArray<QxString> fontFolders_;
  QxString lastResult_;
};

// What the drawing loader does before it reads a drawing: the reference
// folders and font folders from the parameters (when given), the
// repository mode, then the folders of the current folder, the input file
// and the program.
void SetUpFileSearch(FileSearch& search, const QxString& xrefPath, const QxString& fontPath,
                     bool repositoryMode, const QxString& inputFile);

// One entry of a folder listing.
struct DirectoryEntry {
  static constexpr int kCharacterDevice = 0x2000;
  static constexpr int kFolder = 0x4000;
  static constexpr int kFile = 0x8000;
  char name[261];
  int nameLength;
  int kind;
};

// An open folder listing; the listing ends with the handle.
class DirectoryHandle;
using DirectoryHandlePtr = std::unique_ptr<DirectoryHandle, void (*)(DirectoryHandle*)>;

// Null with errno 2 for an empty path or a missing folder, 13 when access
// is denied, 20 when the path is no folder.
DirectoryHandlePtr OpenDirectory(const char* path);
// The next entry ("." and ".." included), null after the last.
const DirectoryEntry* ReadDirectory(DirectoryHandle* handle);
// 0, or -1 with errno 9 for a null or already closed handle.
int CloseDirectory(DirectoryHandle* handle);

} // namespace vo
