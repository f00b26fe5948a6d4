// The VN and LK readers against checksums of everything they left in the slot after every read and
// seek of generated files, taken from their plain first versions: whatever is done to make reading
// faster must give the same records, values, counts, notes and mended bytes under every setting.
// A changed checksum means a changed reader (or a changed deployment generator); the failure names
// the case and the value it got, to be taken over only for a change meant to alter what is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LkRecordReader.h"
#include "files/LookupTables.h"
#include "files/MinuteMaps.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/SlotFixture.h"
#include "support/LkFileBuilder.h"
#include "support/SyntheticDeployment.h"

namespace files::record_stream_golden_test {
namespace {

namespace ts = testsupport;
// The minute each run first seeks to, and around which the random seek targets are drawn.
constexpr int32_t S = ts::kDefaultStart;

// An order-sensitive 64-bit checksum: each value is xored in, multiplied by an odd constant and
// folded with a shift. The same values in another order, or one value more, give another sum.
struct Hash {
  uint64_t h = 14695981039346656037ull;
  void Mix(int64_t v) {
    h = (h ^ static_cast<uint64_t>(v)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  // A float is mixed by its bit pattern, so 0.0 and -0.0 differ and no rounding hides a change.
  void Mix(float v) { Mix(int64_t{std::bit_cast<int32_t>(v)}); }
  void Mix(const std::string& s) {
    // The length goes in first, so "ab" then "c" does not sum like "a" then "bc".
    Mix(static_cast<int64_t>(s.size()));
    for (char c : s) Mix(int64_t{c});
  }
  void Mix(const tRecTime& t) { Mix(int64_t{t.Mn}), Mix(int64_t{t.FiveMuSec}); }
  template <class... T>
  void All(const T&... v) {
    (Mix(v), ...);
  }
};

// Only integers, bools and enums come here. The constraint keeps a float from being cast to an
// integer and losing its fraction; floats go through Hash::Mix(float) instead.
template <class T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
void MixOne(Hash& h, T v) {
  h.Mix(static_cast<int64_t>(v));
}

void MixWave(Hash& h, const tWaveArray& a) {
  for (const tWavePoint& p : a) h.All(int64_t{p.SPL}, int64_t{p.IPI});
}

template <class... T>
void MixInts(Hash& h, const T&... v) {
  (MixOne(h, v), ...);
}

// Every listed field of the click, both wave arrays included; since the sum depends on order,
// reordering or adding a field changes every checksum.
void MixClk(Hash& h, const tClk& c) {
  MixInts(h, c.Ncyc, c.PkAt, c.ClkIPIrange, c.IPIpreMax, c.IPIatMax, c.IPIplus1, c.IPIplus2, c.RawPkminus1,
          c.Pkminus1Extnd, c.MaxPkRaw, c.MaxPkLinear, c.MaxPkExtrapolated, c.RawPkplus1, c.Pkplus1Extnd,
          c.IPIbefore, c.AmpReversals, c.HasWave, c.EndIPI, c.EndKHZ, c.Duration, c.ClkKHZpk, c.ClkKHZdur,
          c.ClkKHZinUse, c.KHZminus1, c.KHZplus1, c.KHZplus2, c.DisplayMaxPk, c.BW, c.NBHFindex, c.IsEcho,
          c.nWavRecs, c.WavPtr, c.ClickCyclesStartAt, c.NextHasWave, c.NextnWavRecs, c.NextWavPtr);
  MixWave(h, c.WavValsArr);
  MixWave(h, c.NextWavValsArr);
  MixInts(h, c.SmoothedICI5musecs, c.ICIslope, c.Clstr.cNall, c.Clstr.cFmin, c.Clstr.cFmax, c.tNinIncGaps,
          c.tMedKHZ, c.tavSPL, c.tavPkAt, c.tAvPRF, c.PrecedingGap, c.tWUTSrisk, c.tAvBWx8, c.tRateGoodScore,
          c.tavNcyc, c.EncSpN, c.Qn, c.SpClass, c.Marked, c.SpGood, c.RateGood, c.TrnIDn);
  MixInts(h, c.Envelope, c.NinClstr, c.cDur, c.Fmin, c.Fmax, c.tAvClstrKHZRange, c.BandN, c.PreICI, c.Pmin,
          c.ClkStatus, c.cSlope, c.UPsteps, c.cFusedClks, c.MxCycDvSPL, c.NB, c.cPkSum, c.cPmax, c.tallModeF,
          c.avPRF, c.EncScore, c.spQscore, c.TrnSpN);
}

// The minute's integer fields, then its float and time fields, then the five band entries.
void MixMinute(Hash& h, const tMinuteFeatureRec& m) {
  MixInts(h, m.AngleDeg, m.AngleN, m.Bat1VoltsX100, m.Bat2VoltsX100, m.Bat1Vn, m.Bat2Vn, m.BatInUse, m.DegC,
          m.FlagsByte, m.LandmarkSeqScore, m.PriorMinON, m.FollowingMinON, m.MinTruncated,
          m.VirtLastClkTimeInMin, m.mWUTSrisk, m.MnSonarRiskBool, m.SedNoiseRisk, m.Marked, m.HiOrModPresent,
          m.AnnotationCode, m.OKclicksReadInLastMin, m.OKclicksReadInThisMin, m.VN1hasAclick, m.NofBands,
          m.WholeMinuteExcluded, m.NrawClxInMin, m.MnSedNoiseKHZ, m.SeaSonar1FoundKHZ, m.SeaSonar2FoundKHZ,
          m.SeaSonar1BandDrawn, m.SeaSonar2BandDrawn, m.MinuteDeadband, m.FISHTAGrisk);
  h.All(m.DegCtrue, m.TimeLost, m.SeaSonar1FoundTime, m.SeaSonar2FoundTime);
  for (int i = 0; i < 5; ++i) MixInts(h, m.BandkHz[i], m.BandSonarRisk[i]);
}

// The reader's place and the bytes it has as a buffer started at the last seek's target holds
// them: a seek inside the buffer keeps the bytes before the target, the block read there would
// reach to the block's length past it or to the end of the file.
int32_t BufPosnFromTarget(const TFileRec& f) { return f.BufPosn - f.BufSource.Lead; }
// With no lead, the buffer starts at the target and NumBytesRead is the answer. Otherwise the
// count is what a block read at the target would have held: the VN buffer size or the LK block for
// this record length, cut at the file's end.
int32_t BytesFromTarget(const TFileRec& f) {
  if (f.BufSource.Lead == 0) return f.NumBytesRead;
  const int64_t block = f.VORN ? FBufBytes : LkBlockBytes(f.RecBytes);
  return static_cast<int32_t>(std::min(block, f.InFileSize - f.BufSource.SoughtAt));
}

// The slot's place, the bytes it holds, its last record and click, both minute records and the
// global CompareRunActive are what each step checks.
void MixSlot(Hash& h, const TFileRec& f) {
  MixInts(h, f.NRtypeN, f.InPlay, BufPosnFromTarget(f), BytesFromTarget(f), f.WriteBackChangesRequired, f.lastReadTime,
          f.LastAmpSeqFilterTime, f.lastDegcYposn, CompareRunActive);
  h.All(f.NrTime, f.DetectionText);
  MixClk(h, f.NrClk);
  MixMinute(h, f.MinuteRec);
  MixMinute(h, f.LastMinuteRec);
}

// The file a VN case reads: the generated one, the noisy copy, or the clean one shortened.
enum class Variant { Clean, Noisy, NoEndBlock, CutInARecord };

// The generated deployment, and a copy with one record in 20 (never a minute record) replaced by
// random bytes, a quarter of them made smoothed-interval, train or wave records, and one click in
// 50 given tick 0: every record kind, damaged records and values no logger writes. The other
// variants end without the end record, or inside a click.

struct Files {
  ts::ScratchDir dir;
  ts::DeploymentResult clean;
  std::vector<uint8_t> cleanBytes, noisyBytes;

  // NoEndBlock drops the last 16 bytes, one step of the noisy copy's 16-byte walk; CutInARecord
  // drops 9 more, ending inside the record before.
  std::vector<uint8_t> Bytes(Variant v) const {
    if (v == Variant::Noisy) return noisyBytes;
    const size_t cut = v == Variant::NoEndBlock ? 16 : v == Variant::CutInARecord ? 16 + 9 : 0;
    return {cleanBytes.begin(), cleanBytes.end() - static_cast<std::ptrdiff_t>(cut)};
  }
};

const Files& TheFiles() {
  // Built once on first use and shared by every case; the scratch folder lives with it, so the
  // generated map stays on disk.
  static const std::unique_ptr<Files> files = [] {
    auto p = std::make_unique<Files>();
    // The seed and target size fix what is generated, and a changed generator changes every
    // checksum.
    p->clean = ts::GenerateDeployment(p->dir / "gen.VN1", {.Seed = 5, .TargetBytes = 600'000});
    p->cleanBytes = ts::ReadBytes(p->clean.DataPath);
    p->noisyBytes = p->cleanBytes;
    std::mt19937_64 rng(17);
    auto& b = p->noisyBytes;
    // Walks record by record from byte 1024 and stops while a full record still follows, so the
    // last 16 bytes are never touched.
    for (size_t at = 1024; at + 32 <= b.size(); at += 16) {
      // A first byte of 254 is left alone, which keeps minute records whole.
      if (b[at] == 254) continue;
      const uint64_t r = rng();
      if (r % 20 == 0) {
        const uint64_t bytes[2] = {rng(), rng()};
        std::memcpy(&b[at], bytes, 16);
        // r / 20 % 4 picks the kind: index 0 keeps the random first byte, and the others force
        // 248, 249 or 250.
        static constexpr uint8_t kinds[4] = {0, 248, 249, 250};  // 0: any kind
        if (const uint8_t k = kinds[r / 20 % 4]) b[at] = k;
        // A random first byte of 254 becomes 253, so no minute record is made.
        if (b[at] == 254) b[at] = 253;
      } else if (r % 50 == 1 && b[at] < 184) {
        b[at] = b[at + 1] = b[at + 2] = 0;
      }
    }
    return p;
  }();
  return *files;
}

// The file a case reads: its bytes, its map and their names in the scratch folder.
struct Source {
  std::vector<uint8_t> bytes;
  std::filesystem::path map;
  const char* name;
  const char* mapName;
  // The number of minutes, which bounds where random seeks land.
  int64_t minutes;
};

struct Case {
  const char* name;
  Variant file;
  bool readOnly;
  // Runs on the opened slot before the first seek, and may also set globals such as Filters.
  std::function<void(TFileRec&)> setUp;
  uint64_t checksum;
  bool stepRecords = false;  // ReadNextVNRecord record by record, as the file verifier does
};

// Sets only globals; the slot argument lets it stand as a Case setUp.
void TypicalFilters(TFileRec&) {
  Filters.MinKHz = 100;
  Filters.MaxKHz = 160;
  Filters.MinNcyc = 5;
  Filters.MinAmplitude = 10;
  Filters.MaxAngleForMinuteChk = true;
  Filters.MaxMinuteAngle = 90;
}

class RecordStreamGoldenTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }

  // Reads from the first minute on, reading on or seeking to a new time after each step, and
  // checks the slot after each; then the notes, error counts and the file's bytes.
  uint64_t Run(const Case& c) {
    // Every VN case reads its bytes as g.VN1, next to a copy of the generated map, whatever the
    // variant.
    return Run(c, {TheFiles().Bytes(c.file), TheFiles().clean.MapPath, "g.VN1", "g.v1m", TheFiles().clean.Minutes});
  }

  // Opens the file in slot 2 and runs setUp on it. It then seeks to S and takes the given number
  // of steps, each a read or a seek, mixing the slot before each.
  uint64_t Run(const Case& c, const Source& source, int steps = 60'000) {
    const auto path = dir / source.name;
    std::filesystem::copy_file(source.map, dir / source.mapName, std::filesystem::copy_options::overwrite_existing);
    ts::WriteBytes(path, source.bytes);
    OpenFileInSlot(path.string(), 2, c.readOnly);
    TFileRec& f = Fs[2];
    EXPECT_TRUE(f.Open);
    c.setUp(f);
    Hash h;
    // A fixed seed, so every run makes the same reads and seeks and the checksum can be compared.
    std::mt19937_64 rng(3);
    const int64_t minutes = source.minutes;
    GoToTimeInFile(2, S, 0);
    for (int step = 0; step < steps; ++step) {
      // Mixed before each step, so the state after the first seek and after every later move
      // counts.
      MixSlot(h, f);
      // Seeks when reading has stopped, or about once in 4,000 steps; otherwise it reads on.
      if (!f.InPlay || rng() % 4000 == 0) {
        // Targets run from S - 2 to S + minutes + 1, at any tick within the minute, so seeks land
        // before the first minute and after the last as well.
        const auto mn = static_cast<int32_t>(S - 2 + static_cast<int64_t>(rng() % (minutes + 4)));
        GoToTimeInFile(2, mn, static_cast<int32_t>(rng() % 12'000'000));
      } else if (c.stepRecords) {
        // The value each single-record read returns is mixed too.
        MixInts(h, f.VORN ? ReadNextVNRecord(2) : ReadNextLKRecord(2));
      } else {
        ReadNextRecord(2);
      }
    }
    // Then what the slot reported: its error counts and every line in the data and error memos.
    const tErrorReport& e = ReadErrorReports[2];
    MixInts(h, e.nTimereversals, e.nNcycZero, e.nAmpErr, e.nDurationZero, e.nIPIerr, e.OORrectype);
    for (const platform::Memo* memo : {window.dataMemo, window.errorsMemo})
      for (int i = 0; i < memo->Lines().Count(); ++i) h.Mix(memo->Lines()[i]);
    // The file is read back only after closing, so any bytes written back by then count in the
    // sum.
    CloseFileSlot(2);
    for (uint8_t b : ts::ReadBytes(path)) MixInts(h, b);
    return h.h;
  }
};

TEST_F(RecordStreamGoldenTest, EveryReadAndSeekGivesWhatItGaveBefore) {
  const Case cases[] = {
      {"no filters", Variant::Clean, false, [](TFileRec&) {}, 10097478484866930728u},
      {"typical filters", Variant::Clean, false, TypicalFilters, 12722190248096106334u},
      {"typical filters, record by record", Variant::Clean, false, TypicalFilters, 11903066327054459675u,
       true},
      {"no optional values", Variant::Clean, false,
       [](TFileRec& f) { f.KHZvalsNeeded = f.BWvalsNeeded = f.NBHFiValsNeeded = false; },
       11702170928380231930u},
      {"NBHF index without bandwidth, kHz from duration", Variant::Clean, false,
       [](TFileRec& f) {
         f.BWvalsNeeded = false;
         ShowKHZfromDuration = true;
         Filters.MinNBHFindex = 2;
       },
       4005405965781879109u},
      {"pasted clicks, old FPGA code, Pascals", Variant::Clean, false,
       [](TFileRec& f) {
         f.PasteClkData = true;
         f.YEBset.FPGAcodeVersion = 700;
         AmpDisplayType = taPascals;
         Filters.MaxAmplitude = 400;
       },
       4467414369942153138u},
      {"Pascals without Pa data, wave only", Variant::Clean, false,
       [](TFileRec& f) {
         f.YEBset.PaDataVersion = 0;
         AmpDisplayType = taPascals;
         Filters.MarkFilterState = TOnlyHasWave;
       },
       703081896897975117u},
      {"linear amplitudes, excluded band", Variant::Clean, false,
       [](TFileRec&) {
         AmpDisplayType = taLinearValue;
         Filters.KhzBandFrom = 125;
         Filters.KhzBandTo = 140;
         Filters.MaxNcyc = 30;
       },
       1534738551218051158u},
      {"raw amplitudes, extended amplitudes", Variant::Clean, false,
       [](TFileRec& f) {
         AmpDisplayType = taRawSPL;
         f.HasExtendedAmps = true;
       },
       7496329746854418538u},
      {"minute filters, range end", Variant::Clean, false,
       [](TFileRec& f) {
         Filters.ExcludeDeadbandRange = true;
         Filters.ExcludeDeadbandFrom = 1;
         Filters.ExcludeDeadbandTo = 3;
         Filters.MinuteFilterExcludes = false;
         // RangeEndMin is taken from the opened slot's first logged minute, which needs setUp to
         // run after opening.
         RangeEndMin = f.FirstLoggedMin + 100;
       },
       7153891944590585004u},
      {"minute records only", Variant::Clean, false, [](TFileRec&) { MinuteRecordsOnly = true; },
       9180739348254558848u},
      {"damaged records, reported, admin", Variant::Noisy, false,
       [](TFileRec&) { AdminMode = ReportFileErrors = ExportMinuteRecords = true; }, 16040174941151743133u},
      {"damaged records, read-only, typical filters", Variant::Noisy, true, TypicalFilters,
       12208843401271606380u},
      {"damaged records, ignoring filters, record by record", Variant::Noisy, false,
       [](TFileRec&) {
         Filters.IgnoreFilters = true;
         ReportFileErrors = true;
       },
       9660573037775307827u, true},
      {"damaged records as a train file", Variant::Noisy, false,
       [](TFileRec& f) {
         // The VN1 bytes are read as a train file, so train decoding meets clicks and damaged
         // records.
         f.FileType = ftVN3;
         f.VN3Version = 0;
         Filters.MinNin = Filters.tAvSPLMin = Filters.MinPRF = 0;
         Filters.ClickRateConfidenceMax = 255;
         Filters.AllQClass = true;
         Filters.SpQHiBox = false;
         ShowOnlyEchoes = true;
       },
       12985605817864392602u},
      {"damaged records as a train file, skipping click filters", Variant::Noisy, false,
       [](TFileRec& f) {
         f.FileType = ftVN3;
         f.VN3Version = 1;
         SkipClickFilters = true;
         Filters.EncSpInUse = true;
         Filters.EncSpBoxes[0] = true;
         Filters.MinNin = Filters.tAvSPLMin = Filters.MinPRF = 0;
         Filters.ClickRateConfidenceMax = 255;
         Filters.SpQHiBox = false;
       },
       1004747355698128338u},
      {"no end block, every click filtered out", Variant::NoEndBlock, false,
       [](TFileRec&) { Filters.MinKHz = 250; }, 13785358227729538339u},
      {"cut inside a record, typical filters", Variant::CutInARecord, false, TypicalFilters,
       17373991698989248208u},
  };
  // Shared state, slots, slot 2's error report and both memos are reset first, so one case's
  // globals and output do not reach the next.
  for (const Case& c : cases) {
    ResetSharedState();
    InitFileSlots();
    ReadErrorReports[2] = tErrorReport{};
    window.dataMemo->Lines().Clear();
    window.errorsMemo->Lines().Clear();
    const uint64_t got = Run(c);
    EXPECT_EQ(got, c.checksum) << c.name << ": " << got;
  }
}


// LK files: the generated LK1 deployment and copies of it as the VN file has them (one record in
// 20 made random bytes of any kind, one click in 50 given tick 0; no end block; cut inside a
// record), and LK2 and LK3 files of both train layouts made of random records of every kind.
struct LkFiles {
  ts::ScratchDir dir;
  ts::DeploymentResult lk1;
  std::vector<uint8_t> cleanBytes, noisyBytes;
  ts::BuiltFile lk2, lk3v0, lk3v2;

  // LK1 copies: NoEndBlock drops the last 20 bytes and CutInARecord 4 more, ending inside the
  // record before; the bytes come clean or noisy by the variant.
  Source Lk1(Variant v) const {
    std::vector<uint8_t> b = v == Variant::Noisy ? noisyBytes : cleanBytes;
    const size_t cut = v == Variant::NoEndBlock ? 20 : v == Variant::CutInARecord ? 20 + 4 : 0;
    // The min keeps the cut within the file's size.
    b.erase(b.end() - static_cast<std::ptrdiff_t>(std::min(cut, b.size())), b.end());  // only ever shortens
    return {b, lk1.MapPath, "g.LK1", "g.l1m", lk1.Minutes};
  }
  // A built file's minute count is the number of its minute offsets.
  static Source Of(const ts::BuiltFile& f, const char* name, const char* mapName) {
    return {f.Bytes, f.MapPath, name, mapName, static_cast<int64_t>(f.MinuteOffsets.size())};
  }
};

// Sixty minutes of random records for an LK2 or LK3 file. Each minute gets random values and 0 to
// 39 records of the file's record length, filled with random bytes.
ts::BuiltFile RandomTrainFile(const std::filesystem::path& path, ts::LkType type, uint8_t version, uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto byte = [&rng] { return static_cast<uint8_t>(rng()); };
  ts::LkFile file{.Type = type, .Header = {.LK3version = version}};
  const int length = ts::LkRecordLength(file);
  for (int m = 0; m < 60; ++m) {
    ts::LkMinute minute;
    ts::LkMinuteRecord& r = minute.Record;
    // Band, landmark, noise and sighting values go in only for LK3 version 2 and later, where the
    // raw count takes 16 bits instead of a byte.
    const bool bands = type == ts::LkType::LK3 && version >= 2;
    r = {.NofBands = byte(), .TempByte = byte(), .AngleN = byte(), .LastClkTop = byte(),
         .RawCount = bands ? static_cast<int32_t>(rng() % 65536) : byte()};
    if (bands) {
      r.LandmarkSeqScore = byte();
      r.SedNoiseKHZ = static_cast<uint8_t>(rng() % 3 == 0 ? byte() : 0);
      for (uint8_t& b : r.BandKHZ) b = byte();
      for (uint8_t& b : r.BandSonarRisk) b = static_cast<uint8_t>(rng() % 4 == 0 ? byte() % 16 : 0);
      for (uint8_t& b : r.SightedSp) b = static_cast<uint8_t>(rng() % 3 == 0 ? byte() : 0);
    }
    for (int i = static_cast<int>(rng() % 40); i > 0; --i) {
      std::vector<uint8_t> rec(static_cast<size_t>(length));
      for (uint8_t& b : rec) b = byte();
      const uint64_t k = rng() % 20;
      // The last byte sets the kind: k 0..15 gives 0..127, k 16 or 17 gives 128..250, k 18 gives
      // 251 and k 19 gives 252, so 253 and above never occur.
      rec.back() = k < 16 ? byte() % 128 : k < 18 ? static_cast<uint8_t>(128 + rng() % 123) : 251 + k % 3;
      minute.Items.push_back(ts::LkRecord{rec});
    }
    file.Minutes.push_back(minute);
  }
  return ts::WriteLkFile(path, file);
}

const LkFiles& TheLkFiles() {
  // Built once and shared by the LK cases, like TheFiles.
  static const std::unique_ptr<LkFiles> files = [] {
    auto p = std::make_unique<LkFiles>();
    p->lk1 = ts::GenerateDeployment(p->dir / "gen.LK1",
                                    {.Format = ts::DeploymentFormat::LK1, .Seed = 5, .TargetBytes = 200'000});
    p->cleanBytes = ts::ReadBytes(p->lk1.DataPath);
    p->noisyBytes = p->cleanBytes;
    std::mt19937_64 rng(19);
    auto& b = p->noisyBytes;
    // The header is ten times its first byte long, and the second byte gives the record length.
    // The loop stops while a full record still follows, so the last record stays as written.
    const size_t header = size_t{b[0]} * 10, length = b[1];
    for (size_t at = header; at + 2 * length <= b.size(); at += length) {
      // The kind is each record's last byte; kinds of 254 and above are left alone.
      uint8_t& kind = b[at + length - 1];
      if (kind >= 254) continue;
      const uint64_t r = rng();
      if (r % 20 == 0) {
        for (size_t i = 0; i < length; ++i) b[at + i] = static_cast<uint8_t>(rng());
        static constexpr uint8_t kinds[4] = {0, 3, 130, 252};  // 0: any kind
        if (const uint8_t k = kinds[r / 20 % 4]) kind = k;
        // A random kind of 254 or 255 becomes 253.
        if (kind >= 254) kind = 253;
      } else if (r % 50 == 1 && kind < 128) {
        b[at] = b[at + 1] = b[at + 2] = 0;
      }
    }
    // Each train file has its own seed, so each gets its own records, and the same seed gives the
    // same file each run.
    p->lk2 = RandomTrainFile(p->dir / "r.LK2", ts::LkType::LK2, 0, 7);
    p->lk3v0 = RandomTrainFile(p->dir / "r0.LK3", ts::LkType::LK3, 0, 8);
    p->lk3v2 = RandomTrainFile(p->dir / "r2.LK3", ts::LkType::LK3, 2, 9);
    return p;
  }();
  return *files;
}

// Train value limits shared by two LK3 cases.
void LkTrainValueFilters() {
  Filters.MinTrainKHZ = 40;
  Filters.tExcludeKHZfrom = 90;
  Filters.tExcludeKHZto = 110;
  Filters.MinPRF = 300;
}

// Adds class, rate, minute, annotation and mark filters to the value limits.
void LkTrainFilters(TFileRec&) {
  LkTrainValueFilters();
  Filters.AllQClass = false;
  Filters.DoubtfulBox = true;
  Filters.UnclassedSpBox = true;
  Filters.SonarBox = false;
  Filters.ClickRateGoodThreshold = 1;
  Filters.ExcludeSedMins = true;
  Filters.FilterByAnnotationCode = true;
  Filters.MarkFilterState = tOnlyUnmarked;
}

TEST_F(RecordStreamGoldenTest, EveryLkReadAndSeekGivesWhatItGaveBefore) {
  const LkFiles& lk = TheLkFiles();
  struct LkCase {
    Case c;
    Source source;
  };
  const LkCase cases[] = {
      {{"LK1, no filters", Variant::Clean, false, [](TFileRec&) {}, 11601723699332887420u}, lk.Lk1(Variant::Clean)},
      {{"LK1, typical filters", Variant::Clean, false, TypicalFilters, 17913395475055999171u}, lk.Lk1(Variant::Clean)},
      {{"LK1, Pascals, NBHF filter, range end, record by record", Variant::Clean, false,
        [](TFileRec& f) {
          AmpDisplayType = taPascals;
          Filters.MinNBHFindex = 2;
          RangeEndMin = f.FirstLoggedMin + 100;
        },
        11563219463252539887u, true},
       lk.Lk1(Variant::Clean)},
      {{"LK1 damaged, reported, admin", Variant::Noisy, false,
        [](TFileRec&) { AdminMode = ReportFileErrors = true; }, 15534508109810661770u},
       lk.Lk1(Variant::Noisy)},
      {{"LK1 damaged, read-only, typical filters", Variant::Noisy, true, TypicalFilters, 13908620329700260638u},
       lk.Lk1(Variant::Noisy)},
      {{"LK1 damaged, ignoring filters, record by record", Variant::Noisy, false,
        [](TFileRec&) {
          Filters.IgnoreFilters = true;
          ReportFileErrors = true;
        },
        7687105852575027773u, true},
       lk.Lk1(Variant::Noisy)},
      {{"LK1 without end block, every click filtered out", Variant::NoEndBlock, false,
        [](TFileRec&) { Filters.MinKHz = 250; }, 14476920842413229535u},
       lk.Lk1(Variant::NoEndBlock)},
      {{"LK1 cut inside a record", Variant::CutInARecord, false, TypicalFilters, 14432937732909997199u},
       lk.Lk1(Variant::CutInARecord)},
      {{"LK2, random records", Variant::Clean, false, [](TFileRec&) { AdminMode = true; }, 17480944100599790364u},
       LkFiles::Of(lk.lk2, "g.LK2", "g.l2m")},
      {{"LK3 before version 2, train filters", Variant::Clean, false, LkTrainFilters, 14876947301706274630u},
       LkFiles::Of(lk.lk3v0, "g.LK3", "g.l3m")},
      {{"LK3 version 2, train filters, only minutes with sonar", Variant::Clean, false,
        [](TFileRec&) {
          LkTrainValueFilters();
          Filters.MinuteFilterExcludes = false;
          Filters.ExcludeSonarMins = true;
          Filters.SpQHiBox = false;
          Filters.AllQClass = true;
          Filters.tAvSPLMin = 20;
        },
        9675189449658640367u},
       LkFiles::Of(lk.lk3v2, "g.LK3", "g.l3m")},
      {{"LK3 version 2, encounter species, record by record", Variant::Clean, false,
        [](TFileRec&) {
          Filters.EncSpInUse = true;
          Filters.EncSpBoxes[0] = true;
          Filters.EncSpBoxes[2] = true;
          LocalSp[2].EncSpByte = 77;
          ReportFileErrors = true;
        },
        2451996961761608075u, true},
       LkFiles::Of(lk.lk3v2, "g.LK3", "g.l3m")},
  };
  // Reset as for the VN cases, and the local species table as well, since one case writes
  // LocalSp[2].
  for (const LkCase& k : cases) {
    ResetSharedState();
    InitLocalSp();
    InitFileSlots();
    ReadErrorReports[2] = tErrorReport{};
    window.dataMemo->Lines().Clear();
    window.errorsMemo->Lines().Clear();
    // Each LK case takes 20,000 steps, against 60,000 for the VN cases.
    const uint64_t got = Run(k.c, k.source, 20'000);
    EXPECT_EQ(got, k.c.checksum) << k.c.name << ": " << got;
  }
}

}  // namespace
}  // namespace files::record_stream_golden_test
