// New attribute values for references of named blocks, as the JSON
// parameter file gives them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vo {

struct BlockAttributeEdit {
  std::string blockName;  // trimmed, lower case
  std::string handle;     // as given; empty for every reference of the block
  std::map<std::string, std::string> values;  // tag -> value, both trimmed
};

struct BlockAttributeEditStore {
  std::vector<std::string> blockNames;  // trimmed, lower case, each once
  std::vector<BlockAttributeEdit> edits;
};

// True when the trimmed, lower-cased name is in the block-name list.
bool IsInBlockNameList(const std::vector<std::string>& blockNames, std::string name);

// Sets the tag's value in every edit of the block whose handle is empty or
// equal to `handle` (ignoring case); when there is none, adds an edit of
// its own. True when existing edits were changed.
bool AddBlockAttribute(BlockAttributeEditStore& store, std::string blockName, std::string handle,
                       std::string tag, std::string value);

} // namespace vo
