#pragma once
// The yardstick of jobs that read records: plain block reads of the same file in blocks of the
// slot buffer's size, the best of three passes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "files/FileSlot.h"

namespace benchread {

inline double PlainReadMBs(const std::filesystem::path& path) {
  std::vector<char> buf(files::FBufBytes);
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const auto t0 = std::chrono::steady_clock::now();
    int64_t bytes = 0;
    std::ifstream in(path, std::ios::binary);
    while (in.read(buf.data(), files::FBufBytes) || in.gcount() > 0) {
      bytes += in.gcount();
      benchmark::DoNotOptimize(buf.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::max(best, static_cast<double>(bytes) / 1e6 / seconds);
  }
  return best;
}

}  // namespace benchread
