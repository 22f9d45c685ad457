// File versions of DWG and DXF files: the kit's version numbers (0 to 33)
// and the six-character version names the files carry in their headers.
#pragma once

// The number of a version name the kit does not know.
inline constexpr int kQxDwgVersionUnknown = 32766;

// The number of a version name, compared exactly and with case; a longer
// text that starts with a known name, and a null text, are unknown.
int qxDwgVersionFromName(const char* name);

// The name written for a version number; "" for a number without one.
const char* qxDwgVersionName(int version);
