// Line weights (hundredths of a millimetre, or -1 ByLayer, -2 ByBlock,
// -3 Default) and the 5-bit index files keep them under.
#pragma once

#include <cstdint>

// The line weight of an index; -1 (ByLayer) when the index's low byte is
// above 31.
std::int32_t qxLineWeightFromIndex(std::int32_t index);
// The first index that holds the line weight; -1 for a value no index holds.
std::int32_t qxLineWeightToIndex(std::int32_t lineWeight);
