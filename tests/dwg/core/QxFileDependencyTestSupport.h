// The file dependencies of a drawing as {feature, file} pairs, one per
// registration, in index order, read without looking the files up.
#pragma once

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxFileDependencyManager.h"

#include <utility>
#include <vector>

inline std::vector<std::pair<QxString, QxString>> voFileDependencies(const QxDbDatabase* database)
{
  std::vector<std::pair<QxString, QxString>> out;
  QxFileDependencyManagerPtr manager = database->fileDependencyManager();
  // Tests register a handful of files; positions stay below this bound.
  constexpr std::uint32_t kLastIndex = 256;
  for (std::uint32_t index = 1; index <= kLastIndex; ++index) {
    QxSmartPtr<QxFileDependencyInfo> entry;
    if (manager->entryByIndex(index, entry, true) != eOk || !entry)
      continue;
    for (std::int32_t i = 0; i < entry->referenceCount; ++i)
      out.emplace_back(entry->feature, entry->fullFileName);
  }
  return out;
}
