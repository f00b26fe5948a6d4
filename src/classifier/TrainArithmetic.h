#pragma once
// Arithmetic shared by the tracker, the interval fits and the bookkeeping of train slots: sums and
// products are made in 64 bits and narrowed with a range test, so that a value that does not fit a
// train field ends the file's run (files::ERangeError) instead of wrapping.

#include <cstdint>

#include "classifier/Narrow.h"
#include "classifier/Records.h"
#include "files/RangeError.h"

namespace classifier {

inline int32_t TrainValue(int64_t v) { return NarrowTo32(v, "train value out of range"); }
inline void AddTo(int32_t& field, int64_t v) { field = TrainValue(int64_t{field} + v); }

// a div b, truncating toward zero; a zero divisor, which only a broken train can give, is a range
// error rather than a crash.
inline int64_t TrainDiv(int64_t a, int64_t b) {
  if (b == 0) files::RaiseRangeError("division by zero in a train");
  return a / b;
}

// The click number of entry i of slot `Slot`'s click list, and the time of click k.
inline int32_t TrainClick(int32_t Slot, int64_t i) { return ClickNumberOf(TrnClkList[Slot][i]); }
inline int32_t ClickTime(int64_t k) { return Clks[k].Time5musec; }

}  // namespace classifier
