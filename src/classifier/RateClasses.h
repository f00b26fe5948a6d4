#pragma once
// Click-rate classes: an interval between clicks falls in one of 100 classes by fixed
// thresholds, class 1 the slowest (below about 1.4 clicks per second), class 99 the fastest (up
// to about 948), class 0 anything faster; RateClassValue gives each class a click rate.

#include <cstdint>

#include "files/CheckedArray.h"

namespace classifier {

// The click rate of each class, clicks per second; entry 0 (intervals of 210 ticks or less) is
// 1000. Filled once at start-up by InitRateClassTable.
inline files::CheckedArray<int32_t, 0, 99> RateClassValue{};

void InitRateClassTable();

// The class 0..99 of an interval in 5-microsecond ticks: 0 up to 210 ticks, else the class c
// whose upper threshold the interval does not pass while it passes the next one.
int32_t IntervalToRateClass(int32_t interval);

}  // namespace classifier
