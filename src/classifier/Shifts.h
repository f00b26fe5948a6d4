#pragma once
// Halving and quartering in the classifier are logical right shifts of 32-bit values: a negative
// value shifts in zeros and turns into a large positive one, and the rules rely on that where a
// difference of times can be negative.

#include <cstdint>

namespace classifier {

constexpr int32_t Shr(int32_t v, int bits) { return static_cast<int32_t>(static_cast<uint32_t>(v) >> bits); }

}  // namespace classifier
