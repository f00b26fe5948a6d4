#pragma once
// Fixed arrays indexed from Lo to Hi (slots 1..6, codes 223..255, ...) whose every access is
// range-tested: an index outside the bounds raises ERangeError instead of reading past the end.

#include <array>
#include <cstddef>
#include <cstdint>

#include "files/RangeError.h"

namespace files {

template <typename T, int Lo, int Hi>
class CheckedArray {
  static_assert(Lo <= Hi);

 public:
  static constexpr int Low = Lo;
  static constexpr int High = Hi;
  static constexpr std::size_t Count = static_cast<std::size_t>(Hi - Lo + 1);

  constexpr T& operator[](int64_t i) { return items_[Offset(i)]; }
  constexpr const T& operator[](int64_t i) const { return items_[Offset(i)]; }

  constexpr void fill(const T& v) { items_.fill(v); }
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }
  static constexpr std::size_t size() { return Count; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const CheckedArray&) const = default;

 private:
  static constexpr std::size_t Offset(int64_t i) {
    if (i < Lo || i > Hi) RaiseRangeError("array index");
    return static_cast<std::size_t>(i - Lo);
  }

  std::array<T, Count> items_{};
};

}  // namespace files
