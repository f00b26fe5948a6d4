/*
 * Builds the text of ERangeError and throws it; CheckedInt32 narrows 64-bit values through it.
 */
#include "files/RangeError.h"

namespace files {

void RaiseRangeError(const char* context) {
  std::string text = "Range check error";
  if (context && *context) text += std::string(" (") + context + ")";
  throw ERangeError(text);
}

int32_t CheckedInt32(int64_t v, const char* context) {
  // A null context is reported as "integer overflow".
  if (v < INT32_MIN || v > INT32_MAX) RaiseRangeError(context ? context : "integer overflow");
  return static_cast<int32_t>(v);
}

}  // namespace files
