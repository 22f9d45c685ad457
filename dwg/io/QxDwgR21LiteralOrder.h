// The order in which 2007-format compressed pages store literal bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxr21 {

// Copies `count` literal bytes from their stored order in `stored` to their
// natural order in `out`.
void unshuffleLiterals(const std::uint8_t* stored, std::size_t count, std::uint8_t* out);
// The inverse: writes `count` natural-order bytes of `in` in stored order.
void shuffleLiterals(const std::uint8_t* in, std::size_t count, std::uint8_t* stored);

} // namespace qxr21
