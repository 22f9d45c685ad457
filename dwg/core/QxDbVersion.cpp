#include "dwg/core/QxDbVersion.h"

#include <cstring>

namespace {

enum class NameUse { Read, Written, Both };

struct VersionRow {
  int number;
  const char* name;
  NameUse use;
};

constexpr VersionRow kVersions[] = {
#define QX_DWG_VERSION(number, name, use) {number, name, NameUse::use},
#include "dwg/core/QxDbVersions.def"
#undef QX_DWG_VERSION
};

} // namespace

int qxDwgVersionFromName(const char* name)
{
  if (!name)
    return kQxDwgVersionUnknown;
  for (const VersionRow& row : kVersions) {
    if (row.use != NameUse::Written && std::strcmp(row.name, name) == 0)
      return row.number;
  }
  return kQxDwgVersionUnknown;
}

const char* qxDwgVersionName(int version)
{
  for (const VersionRow& row : kVersions) {
    if (row.number == version && row.use != NameUse::Read)
      return row.name;
  }
  return "";
}
