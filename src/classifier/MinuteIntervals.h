#pragma once
// How regular the click rates of a minute's loud clicks are: sonar pings repeat at fixed
// intervals, so the minute counts its most repeated loud-click interval in three kHz bands, builds
// histograms of the loud clicks' rate classes and click rates, and finds how far their peaks stand
// out. Reads the clicks 1..NClks of Clks, in time order, and writes CurMinute.

#include <cstdint>

namespace classifier {

// Share189to212 and TightMatchRate, then the three steps below in this order.
void AnalyseMinuteIntervals();
// BandModalCount[1..3]: the count of the most repeated interval between loud clicks (status above
// cluster member, amplitude above AmpLevel800, kHz above the lowest cetacean kHz) below 45 kHz,
// 45..89 and 90..159.
void FindBandModalIntervals();
// RateClassHist and ClickRateHist of the clicks above AmpLevel800, PRFpeakScore, the modal rate
// bin of the 5-second windows and RatePeakProminence.
void BuildMinuteRateHistograms();
// MinuteMedianKHZ: the lowest kHz from 16 to 220 at which KHZhist holds half of NClks; 0 when
// none does.
void SetMinuteMedianKHZ();

}  // namespace classifier
