// Path-name operations of file search and external references. Both '\\'
// and '/' separate components, so drawing paths written on Windows and
// Linux paths are handled alike.
#pragma once

class QxString;

// Removes "\.\" steps and folds each "\..\" into the component before it:
// c:\a\b\..\c\.\d becomes c:\a\c\d. Answers false, leaving the rest
// unfolded, when a "\..\" has no component before it.
bool qxNormalizePath(QxString& path);

// The path of `toPath` relative to the folder `fromFolder`: one "..\" for
// each component of the folder behind the common start (".\" when none),
// then the rest of `toPath`, ending with a separator. Components compare
// exactly (case matters). Answers false, leaving `relativePath` as it was,
// when either text is empty or even the first components differ. The
// separator written is the first one `fromFolder` uses ('\\' when it has
// none).
bool qxRelativePath(const QxString& fromFolder, const QxString& toPath, QxString& relativePath);
