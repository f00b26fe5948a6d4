#pragma once
// The one error type of the program for failed index and overflow tests. The top-level dispatch
// of every window event catches it, reports its text as a message and lets the job end cleanly.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace files {

class ERangeError : public std::range_error {
 public:
  explicit ERangeError(const std::string& what) : std::range_error(what) {}
};

// Throws ERangeError("Range check error" plus the context, when given).
[[noreturn]] void RaiseRangeError(const char* context = nullptr);

// The value as a 32-bit integer; ERangeError when it does not fit.
int32_t CheckedInt32(int64_t v, const char* context = nullptr);

}  // namespace files
