#pragma once
// The classifier narrows its 64-bit sums and products to the 32-bit fields of its records many
// times for every click it offers to trains: the test is made inline, and only a value that does
// not fit is handed to files::CheckedInt32, which raises the range error.

#include <cstdint>

#include "files/RangeError.h"

namespace classifier {

inline int32_t NarrowTo32(int64_t v, const char* context) {
  if (v >= INT32_MIN && v <= INT32_MAX) [[likely]]
    return static_cast<int32_t>(v);
  return files::CheckedInt32(v, context);
}

}  // namespace classifier
