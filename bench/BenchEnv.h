#pragma once
// What every bench needs around its job: the size it works on, which the environment may change
// (a positive whole number in the named variable), and elapsed time in seconds.

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace benchenv {

inline int64_t EnvCount(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  const int64_t n = text ? std::atoll(text) : 0;
  return n > 0 ? n : fallback;
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace benchenv
