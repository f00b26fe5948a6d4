#pragma once
// The classifier's work arrays: sized per file, indexed from 0, every access range-tested. An
// index outside the array raises files::ERangeError naming the array, so that a bad record or a
// fault in a rule ends the file's run instead of reading or writing past the end.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "files/RangeError.h"

namespace classifier {

template <class T>
class CheckedVector {
 public:
  explicit CheckedVector(const char* name) : name_(name) {}

  T& operator[](int64_t i) { return items_[Index(i)]; }
  const T& operator[](int64_t i) const { return items_[Index(i)]; }

  // The `count` entries from `from`, all inside the array (for block copies).
  T* At(int64_t from, int64_t count) {
    if (count < 0 || from < 0 || from > Length() - count) files::RaiseRangeError(name_);
    return items_.data() + from;
  }
  const T* At(int64_t from, int64_t count) const { return const_cast<CheckedVector*>(this)->At(from, count); }

  int64_t Length() const { return length_; }
  // n entries, each a copy of v.
  void Assign(int64_t n, const T& v = T{}) {
    if (n < 0) files::RaiseRangeError(name_);
    items_.assign(static_cast<std::size_t>(n), v);
    length_ = n;
  }
  // n entries: the first ones kept, new ones copies of v.
  void Resize(int64_t n, const T& v = T{}) {
    if (n < 0) files::RaiseRangeError(name_);
    items_.resize(static_cast<std::size_t>(n), v);
    length_ = n;
  }
  // Entries from..to (inclusive) set to v, bounded by the array.
  void Fill(int64_t from, int64_t to, const T& v) {
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, Length() - 1);
    if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) >= 64) {
      // A large entry copied one by one is a string move whose start-up costs more than the copy;
      // runs of entries already set are copied instead, short enough for the vector loop of memcpy.
      if (from > to) return;
      T* first = items_.data() + from;
      *first = v;
      const int64_t n = to - from + 1;
      constexpr int64_t kMaxRun = std::max<int64_t>(1, 2048 / sizeof(T));
      for (int64_t done = 1; done < n;) {
        const int64_t run = std::min({done, n - done, kMaxRun});
        std::memcpy(static_cast<void*>(first + done), first, static_cast<std::size_t>(run) * sizeof(T));
        done += run;
      }
    } else {
      for (int64_t i = from; i <= to; ++i) items_[static_cast<std::size_t>(i)] = v;
    }
  }
  // Releases the memory.
  void Free() {
    std::vector<T>().swap(items_);
    length_ = 0;
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const char* Name() const { return name_; }

 private:
  // One unsigned comparison covers both ends, as the count is never negative.
  std::size_t Index(int64_t i) const {
    if (static_cast<uint64_t>(i) >= static_cast<uint64_t>(length_)) [[unlikely]]
      files::RaiseRangeError(name_);
    return static_cast<std::size_t>(i);
  }

  const char* name_;
  std::vector<T> items_;
  // The entry count, kept beside the entries: every access tests its index against it, and for
  // entries of an odd size the vector's own count is a division.
  int64_t length_ = 0;
};

}  // namespace classifier
