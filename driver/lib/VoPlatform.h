// The driver's calls into the operating system. Driver paths are written
// with "\" as the folder separator; every call here hands the system the
// same path with "/" so that Linux paths work throughout. Narrow paths
// are UTF-8.
#pragma once

#include <cstdio>
#include <string>

class QxString;

namespace vo {

// The path as the operating system takes it.
std::string OsPath(std::string path);
std::string OsPath(const QxString& path);

// What the file system reports under a path.
enum class OsEntry { None, File, Folder };
OsEntry OsEntryKind(const std::string& path);

// fopen over the system form of the path.
std::FILE* OsOpenFile(const std::string& path, const char* mode);

// Creates one folder level; false when it could not be created.
bool OsCreateFolder(const std::string& path);

// The folder below which the system keeps its shared files (the stand-in
// for the Windows folder).
std::wstring OsSystemFolder();

} // namespace vo
