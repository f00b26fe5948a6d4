#pragma once
// Click intake of one minute: the minute's VN1 records in RawMinuteBuf become decoded clicks in
// Clks[1..NClks], in strictly increasing time. Records that fail the time order, the analysis and
// exclusion bands, the level and cycle minimums, or that look like reverberation of a louder click
// just before them, are dropped. On the way the minute's click population is gathered in
// CurMinute: histograms, amplitude percentiles, the adjusted level for train starts and the
// sediment-noise test.
//
// Inputs: RawMinuteBuf with MinuteRecordCount records, CurMinute and every slot of Clks reset to
// their templates, the minute record at the start of OutMinuteBuf, AmpExpand and Settings.

#include <cstdint>

#include "classifier/Records.h"

namespace classifier {

// True when five or more clicks were kept, so that clusters and trains are worth looking for.
// Also sets NClks, the truncation byte and the minute's first sonar in CurMinute, adds the kept
// clicks to FileResults.TotalVN1Clx and, on true, writes NClks into bytes 8 and 9 of the minute
// record in OutMinuteBuf.
bool ReadMinuteClicks();

// The state of one call of ReadMinuteClicks, shared by its steps.
struct tIntakeLoop {
  int32_t Slot = 1;         // next free slot of Clks
  int32_t Rec = 0;          // record of RawMinuteBuf being read
  int32_t Records = 0;      // records of the minute that may be read
  int32_t LastKeptTime = 0;
  int32_t ReverbAmp = 0;    // the reverberation reference: amplitude and time
  int32_t ReverbTime = 0;
  int32_t Run = 0;          // kept clicks in a row whose stored IPIbefore is below 255, and the longest
  int32_t LongestRun = 0;
  int32_t Ncyc = 0;         // cycles of the click being decoded; 1 for a record of none
};

// The steps of ReadMinuteClicks, each on the click slot being filled and the record it came from.
// Decodes and filters one click record; sets c.RejectedRec when it fails.
void DecodeClickRecord(tIntakeLoop& loop, tTDAClkRec& c, uint8_t* record);
// Rejects a click weaker than the reverberation of the reference just before it; any other click,
// rejected by the filters or not, becomes the reference.
void SuppressReverberation(tIntakeLoop& loop, tTDAClkRec& c);
void SetReverbReference(tIntakeLoop& loop, const tTDAClkRec& c);

// Amplitude levels at 20 %, 50 % and 80 % of the kept clicks, the level that leaves fewer than
// 800 above it, and the minute's level for train starts.
void SetMinuteAmpPercentiles();
// Flags a busy minute whose clicks look like sediment noise (short, early-peaking clicks of narrow
// level spread, or long runs of clicks with a cycle before their start).
void CheckMinuteSedimentNoise();

}  // namespace classifier
