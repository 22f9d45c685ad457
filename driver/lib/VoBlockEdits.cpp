#include "driver/lib/VoBlockEdits.h"

#include "driver/lib/VoText.h"

#include <algorithm>

namespace vo {

namespace {

std::string blockKey(std::string name)
{
  Trim(name);
  ToLowerInPlace(name);
  return name;
}

} // namespace

bool IsInBlockNameList(const std::vector<std::string>& blockNames, std::string name)
{
  const std::string key = blockKey(name);
  return std::find(blockNames.begin(), blockNames.end(), key) != blockNames.end();
}

bool AddBlockAttribute(BlockAttributeEditStore& store, std::string blockName, std::string handle,
                       std::string tag, std::string value)
{
  const std::string name = blockKey(blockName);
  Trim(tag);
  Trim(value);
  const bool known = IsInBlockNameList(store.blockNames, name);
  if (known) {
    bool matched = false;
    for (BlockAttributeEdit& edit : store.edits) {
      if (EqualsNoCase(edit.blockName, name) && (edit.handle.empty() || EqualsNoCase(edit.handle, handle))) {
        edit.values[tag] = value;
        matched = true;
      }
    }
    if (matched)
      return true;
  } else {
    store.blockNames.push_back(name);
  }
  store.edits.push_back({name, handle, {{tag, value}}});
  return false;
}

} // namespace vo
