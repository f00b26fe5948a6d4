#pragma once
// Letters above U+FFFF, which the desktop's edit counts as two places each.

#include <cstddef>
#include <string>

namespace testsupport {

// `n` dolphins (U+1F42C) in UTF-8: four bytes and two places in an edit each.
inline std::string Dolphins(size_t n) {
  std::string s;
  s.reserve(4 * n);
  for (size_t i = 0; i < n; ++i) s += "\U0001F42C";
  return s;
}

}  // namespace testsupport
