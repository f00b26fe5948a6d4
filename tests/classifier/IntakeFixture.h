#pragma once
// Click intake on minutes put straight into the classifier's buffers: records encoded by the fixture
// builder (or patched byte by byte) in RawMinuteBuf, the minute's working records reset as the
// minute loop resets them.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "classifier/MinuteIntake.h"
#include "classifier/Records.h"
#include "files/LookupTables.h"
#include "support/VnFileBuilder.h"

namespace classifier {

namespace ts = testsupport;
using Rec = std::array<uint8_t, 16>;

inline Rec ClickRec(const ts::VnClick& c) { return ts::VnClickBytes(c); }
inline Rec Patched(Rec r, int byte, uint8_t value) {
  r[static_cast<size_t>(byte)] = value;
  return r;
}
// A click record followed by its wave records.
inline std::vector<Rec> WithWaves(const ts::VnClick& c) {
  std::vector<Rec> out{ts::VnClickBytes(c)};
  for (const Rec& w : ts::VnWaveRecords(c.Wave)) out.push_back(w);
  return out;
}
// n wave points with distinct values from `from` on.
inline std::vector<ts::WavePoint> WavePoints(int n, int from = 0) {
  std::vector<ts::WavePoint> w;
  for (int i = 0; i < n; ++i) w.push_back({static_cast<uint8_t>(20 + (from + i) % 200), static_cast<uint8_t>(from + i)});
  return w;
}

class IntakeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { files::BuildLookupTables(); }

  IntakeTest() {
    Settings = tClassifierSettings{};
    SizeClassifierArrays(0, 1);
    BuildAmpExpand();
    FileResults = tTNfileProcessRec{};
  }
  ~IntakeTest() override { FreeClassifierArrays(); }

  // The minute's records in RawMinuteBuf and its working records reset, as the minute loop leaves
  // them; the minute record at the start of OutMinuteBuf is all 0.
  void PutMinute(const std::vector<Rec>& records, uint8_t deadband = 0) {
    for (size_t i = 0; i < records.size(); ++i) std::memcpy(RawMinuteBuf.At(16 * static_cast<int64_t>(i), 16), records[i].data(), 16);
    MinuteRecordCount = static_cast<int32_t>(records.size());
    Clks.Fill(0, Clks.Length() - 1, EmptyClick);
    CurMinute = CurMinuteTemplate;
    CurMinute.DeadbandByte = deadband;
    std::memset(OutMinuteBuf.At(0, 16), 0, 16);
  }
  bool Take(const std::vector<Rec>& records, uint8_t deadband = 0) {
    PutMinute(records, deadband);
    return ReadMinuteClicks();
  }

  static std::vector<int32_t> KeptTimes() {
    std::vector<int32_t> t;
    for (int32_t k = 1; k <= CurMinute.NClks; ++k) t.push_back(Clks[k].Time5musec);
    return t;
  }
  static Rec RawRecord(int32_t r) {
    Rec out;
    std::memcpy(out.data(), RawMinuteBuf.At(16 * int64_t{r}, 16), 16);
    return out;
  }
  static const uint8_t* MinuteOut() { return OutMinuteBuf.At(0, 16); }
};

}  // namespace classifier
