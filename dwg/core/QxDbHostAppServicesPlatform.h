// What the host services' file search asks of the operating system: the
// program's folder, the fonts folders and case-blind lookup of names.
// Names are UTF-8 here.
#pragma once

#include <string>
#include <vector>

namespace qxhostfiles {

// The folder of the running program (from /proc/self/exe), ending in "/";
// empty when the system does not tell.
std::string programFolder();

// The fonts folders fontconfig knows, subfolders included; read once per
// configuration file (FONTCONFIG_FILE).
std::vector<std::string> fontFolders();

// An existing path that equals `path` when case is ignored in each of its
// components (a relative path stays relative); empty when there is none.
// Where several entries match, the one spelt as asked wins, else the
// first in folder order.
std::string findIgnoringCase(const std::string& path);

} // namespace qxhostfiles
