#pragma once
// The yardstick of jobs that copy bytes: a plain copy of the same files through read and write in
// 1 MB blocks, synced to the disk as the jobs' own outputs are.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace benchcopy {

// Writes the files one after another into `out` (replaced), syncs it and returns the bytes written.
inline int64_t PlainCopyInto(const std::filesystem::path& out, std::initializer_list<std::filesystem::path> from) {
  static std::vector<char> block(int64_t{1} << 20);
  const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int64_t total = 0;
  for (const std::filesystem::path& p : from) {
    const int in = ::open(p.c_str(), O_RDONLY);
    for (ssize_t n; (n = ::read(in, block.data(), block.size())) > 0;) total += ::write(to, block.data(), static_cast<size_t>(n));
    ::close(in);
  }
  ::fdatasync(to);
  ::close(to);
  return total;
}

}  // namespace benchcopy
