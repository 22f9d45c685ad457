#include "dwg/core/QxDbLineWeightIndex.h"

namespace {

constexpr int kIndexCount = 32;
// Indexes 24 to 27 are unused and read as 0; 28 and 29 both read as ByLayer.
constexpr std::int32_t kValues[kIndexCount] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40,
                                               50, 53,  60,  70,  80,  90,  100, 106, 120, 140, 158,
                                               200, 211, 0,  0,   0,   0,   -1,  -1,  -2,  -3};
// The search keeps 28 out of the ByLayer answers: a value never maps to it.
constexpr int kSecondByLayerIndex = 28;

} // namespace

std::int32_t qxLineWeightFromIndex(std::int32_t index)
{
  const int low = index & 0xFF;
  return low < kIndexCount ? kValues[low] : -1;
}

std::int32_t qxLineWeightToIndex(std::int32_t lineWeight)
{
  for (int index = 0; index < kIndexCount; ++index) {
    const std::int32_t searched = index == kSecondByLayerIndex ? 0 : kValues[index];
    if (searched == lineWeight)
      return index;
  }
  return -1;
}
