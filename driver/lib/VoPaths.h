// Path and file helpers of the driver. Paths use "\" and "/" alike as
// folder separators; in kit paths the backslash of a "\U+" or "\M+" text
// escape is not a separator. Missing files are results, not errors.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class QxString;

namespace vo {

// Index of the last "\" or "/" (the backslash of "\U+" does not count);
// -1 when there is none.
int LastSeparator(const QxString& path);
int LastSeparator(const std::string& path);

// Index of the last "\" or "/", escapes not considered; -1 when none.
int LastSlashOrBackslash(const QxString& path);

// Folder (with its separator), name and extension (without the dot).
// True when the file name has a dot.
bool SplitPath(const QxString& path, QxString& folder, QxString& name, QxString& extension);
bool SplitPath(std::string path, std::string& folder, std::string& name, std::string& extension);

// The text after the last "." when it has at most four characters (a
// closing double quote dropped); otherwise empty.
QxString FileExtension(QxString path);

// From the last "." of the path to its end, lower-cased; empty without one.
std::string LowerExtension(std::string path);

// The file name without folder and extension; empty when the path has no
// extension of one to four characters.
QxString BaseName(QxString path);

// True when a file or folder exists under the path; `found` receives the
// path then and is emptied otherwise.
bool FileExists(std::string path, std::string& found);

// True when a file or folder exists under the path; with `report` set a
// line saying which goes to the console.
bool ReportFile(std::string path, bool report);

// Copies a file byte for byte. False when the source cannot be read or the
// copy cannot be written whole; the destination is then left alone or
// incomplete.
bool CopyFileBinary(std::string source, std::string destination);

// The file's bytes followed by at least one zero (size + 1 characters, line
// ends CR LF read as LF); returns the size, 0 when the file cannot be read.
std::int64_t ReadWholeFile(std::string path, std::string& text);

// The system fonts folder, ending in a separator.
std::wstring WindowsFontsFolder();

// Where EncodeFileBase64 writes, and the line it is filling.
extern std::ostream* Base64Target;
extern std::string Base64LineBuffer;

// Writes the file as Base64 lines of 72 characters to Base64Target.
// Returns 0 when done, 1 when the file cannot be opened (or there is no
// target; nothing written), 2 when reading failed part-way.
int EncodeFileBase64(const std::string& path);

} // namespace vo
