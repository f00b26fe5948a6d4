#include "sdcard/LiskCardConvert.h"

#include <algorithm>

#include "files/DateSerial.h"
#include "files/DiskFiles.h"
#include "files/LocalClock.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/Rounding.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "files/PartFile.h"
#include "sdcard/LiskCardRecords.h"

namespace sdcard {

namespace fs = std::filesystem;

namespace {

// An output failure as the logs show it: the file's name and the system's reason.
std::string FileError(const files::tPartFile& f) { return f.Path().string() + ": " + f.Error(); }

constexpr int32_t kMinuteBufferBytes = 655'380;  // a minute record and 65,536 clicks fit
constexpr int kTerminatorBytes = 20;
constexpr int64_t kSmallestKeptFile = 390;  // header, one minute record and the terminator
constexpr int kMaxJumpLines = 30;
constexpr int kMaxSeqErrorLines = 100;
constexpr int kMarkSearchSteps = 100'000;
constexpr int32_t kMarkSearchWindow = 30;
constexpr int32_t kConfirmRecords = 1000;
constexpr uint8_t kLastTickByte = 183;  // 11,999,999 ticks: the last of a minute
constexpr int kMinuteTiltByte = 4;      // of an LK1 minute record: the mark's byte 5

class tLiskConversion {
 public:
  tLiskConversion(tLiskCardSeries& series, const tLiskJob& job, tLiskHost& host)
      : In(series), Job(job), Host(host), Header(job.Header), Minute(kMinuteBufferBytes, 0) {
    const std::string first = job.FirstLK1.string();
    Stem = first.substr(0, first.size() >= 6 ? first.size() - 6 : 0);
    FirstMinute = job.FirstMinute;
    HardwareVersion = LiskHardwareVersion(job.Yeb);
    Threshold = std::max<int64_t>(job.ProgressStep, 1);
    In.OnBlock = [this](int32_t bytes) { CountBlocks(bytes); };
    In.OnCardFile = [this](int number) { Host.Caption(CardCaption(number)); };
    In.OnCloseError = [this](const std::string& text) { Host.ErrorsLine("ReadSD2 IO error " + text); };
    In.OnEmptyFile = [this](const fs::path& path) {
      Host.UploadLine("FileError\t" + Job.Summary + "\t" + OutName() + "\t" + "Empty card file, passed over:" + "\t" +
                      path.string());
    };
  }
  ~tLiskConversion() {
    In.OnBlock = nullptr;
    In.OnCardFile = nullptr;
    In.OnCloseError = nullptr;
    In.OnEmptyFile = nullptr;
  }
  tLiskConversion(const tLiskConversion&) = delete;
  tLiskConversion& operator=(const tLiskConversion&) = delete;

  tLiskResult Run() {
    try {
      if (StartOutput(Job.FirstLK1, true)) Loop();
    } catch (...) {
      End = true;
      CloseOutput();
      throw;
    }
    Result.Minutes = TotalMinutes;
    return Result;
  }

 private:
  // ---- the record loop ----

  void Loop() {
    if (!FirstBlock()) return SeriesEnded();
    while (!End) {
      if (!In.Need()) return SeriesEnded();
      const int32_t size = In.At(In.Pos) == LiskMarkKind ? LiskMarkBytes : LiskRecordBytes;
      if (In.LooseJoinAt() >= 0 && In.Pos + size > In.LooseJoinAt()) {
        In.ForgetLooseJoin();
        Rejoin();
      }
      if (In.At(In.Pos) == LiskMarkKind)
        Mark();
      else
        Record();
    }
  }

  // A first block that does not begin with a minute mark: the bytes before the first "254, 0"
  // are skipped, and clicks decoded before the first mark are dropped.
  bool FirstBlock() {
    if (!In.ReadFirstBlock()) return false;
    if (In.At(0) == LiskMarkKind) return true;
    PreStart = true;
    const int32_t valid = In.ValidBytes();
    int32_t p = std::clamp(Job.SkipBytes, 0, std::max(valid - 2, 0));
    int32_t steps = 0;
    bool found = false;
    for (;;) {
      if (p + 1 < valid && In.At(p) == LiskMarkKind && In.At(p + 1) == 0) {
        found = true;
        break;
      }
      if (steps >= valid - 4 || p + 2 >= valid) break;
      ++p;
      ++steps;
    }
    if (found) files::ShowTimedMessage(5000, "Number of bytes preceding first minute start = " + std::to_string(steps));
    In.Pos = p;
    Skipped = p;
    if (Skipped > 0)
      Host.UploadLine("error\t" + Job.Summary + "\t" + std::to_string(Skipped) + "\t" +
                      "pre-start bytes. Byte1 = " + "\t" + std::to_string(In.At(0)));
    return true;
  }

  int32_t CounterAt(int32_t p) const { return In.At(p + 1) << 16 | In.At(p + 2) << 8 | In.At(p + 3); }

  void Mark() {
    Consumed += LiskMarkBytes;
    if (Fill > 0) WriteMinute();
    // Ended by the minute just written (a stop, say): this mark's minute is never written, and
    // the minutes reported are those written.
    if (End) return;
    ++TotalMinutes;
    ++MarksInFile;
    const int32_t counter = CounterAt(In.Pos);
    Expected = Expected == 0 ? counter : Expected + 1;
    if (std::abs(Expected - counter) < 3) {
      Expected = counter;
    } else if (Rejoined) {
      // Minutes were lost between the card files: the counter really jumped.
      LogJump(counter);
      Expected = counter;
    } else {
      Resynchronise(counter);
    }
    Rejoined = false;
    PreStart = false;
    SeenMark = true;
    const uint8_t* mark = In.Bytes().data() + In.Pos;
    MakeLiskMinuteRecord(std::span<const uint8_t, LiskMarkBytes>(mark, LiskMarkBytes),
                         std::span<uint8_t, LiskRecordBytes>(Minute.data(), LiskRecordBytes));
    Fill = LiskRecordBytes;
    In.Pos += LiskMarkBytes;
  }

  // The first mark from `from` on, within this block and the search's reach, whose counter is
  // accepted; -1 when there is none.
  template <class Accept>
  int32_t FindMark(int32_t from, Accept accept) const {
    const int32_t end = std::min(In.ValidBytes() - LiskOverlap, from + kMarkSearchSteps);
    for (int32_t q = std::max(from, 0); q < end; ++q)
      if (In.At(q) == LiskMarkKind && accept(CounterAt(q) - Expected)) return q;
    return -1;
  }

  void LogJump(int32_t counter) {
    if (LinesLogged >= kMaxJumpLines || Skipped != 0) return;
    Host.UploadLine("error\t" + Job.Summary + "\t" + "Minute counter jumped by " + "\t" +
                    std::to_string(counter - Expected) + "\t" + " at " + "\t" +
                    files::MinuteToDateTimeText(FirstMinute + MarksInFile) + "\t" + " to " + "\t" +
                    std::to_string(counter) + "\t" + "FilePosn " + "\t" + std::to_string(Consumed));
    ++LinesLogged;
  }

  // After a counter jump the mark taken is the next one whose counter is less than 30 ahead of the
  // one expected (counters behind it included), starting just before the jumped mark. Without
  // one in reach the counter really jumped, and the jumped mark stands.
  void Resynchronise(int32_t counter) {
    LogJump(counter);
    const int32_t q =
        FindMark(In.Pos - std::min(In.Pos, 6) + 1, [](int32_t ahead) { return ahead < kMarkSearchWindow; });
    if (q < 0) {
      Expected = counter;
      return;
    }
    Consumed += q - In.Pos;
    In.Pos = q;
    Expected = CounterAt(q);
  }

  void Record() {
    Consumed += LiskRecordBytes;
    const uint8_t* raw = In.Bytes().data() + In.Pos;
    const std::span<const uint8_t, LiskRecordBytes> r(raw, LiskRecordBytes);
    if (IsLiskBlank(r)) {
      if (++BlankRun > Job.BlanksLimit) {
        if (Fill > 0) WriteMinute();
        End = true;
        CloseOutput();
        return;
      }
      In.Pos += LiskRecordBytes;
      return;
    }
    if (BlankRun > 0) {
      Result.LongestBlankRun = std::max(Result.LongestBlankRun, BlankRun);
      BlankRun = 0;
    }
    if (raw[0] > kLastTickByte) return NotAClick();
    if (MinuteFull) {
      In.Pos += LiskRecordBytes;
      return;
    }
    const int32_t nextAmp = In.Pos + 17 < In.ValidBytes() ? In.At(In.Pos + 17) : -1;
    DecodeLiskClick(r, nextAmp, HardwareVersion,
                    std::span<uint8_t, LiskRecordBytes>(Minute.data() + Fill, LiskRecordBytes));
    if (Job.Admin) TrackTimeOrder(raw[0]);
    ++Result.Clicks;
    if (!PreStart) {
      Fill += LiskRecordBytes;
      if (++MinuteClicks >= Job.Settings.ClickLimit) MinuteFull = true;
    }
    In.Pos += LiskRecordBytes;
  }

  // Whether the byte 254 at `q` is a minute mark as far as the stream tells: the records after it
  // are clicks or blanks up to a mark whose counter is one to three above its own, or up to the
  // end of the block or of a long run of them (which bytes out of step never give).
  bool Confirmed(int32_t q) const {
    const int32_t end = std::min(In.ValidBytes(), q + LiskMarkBytes + kConfirmRecords * LiskRecordBytes);
    for (int32_t p = q + LiskMarkBytes; p + LiskRecordBytes <= end; p += LiskRecordBytes) {
      if (In.At(p) == LiskMarkKind) {
        const int32_t step = CounterAt(p) - CounterAt(q);
        return step >= 1 && step <= 3;
      }
      if (In.At(p) > kLastTickByte && !IsLiskBlank(std::span<const uint8_t, LiskRecordBytes>(In.Bytes().data() + p,
                                                                                           LiskRecordBytes)))
        return false;
    }
    return true;
  }

  // A card file that does not take up the stream where the one before left off (it was cut short,
  // or an empty one was passed over) may follow a loss of any length, so a mark within a few
  // minutes of the counter need not come. The reading goes on at the first mark from the current
  // record on that the stream confirms. When that mark is in step and carries on the minute
  // counter, nothing was lost and the records before it are read as they stand; otherwise they
  // are passed over (they belong to a minute whose mark is lost, or are cut), and the mark's
  // counter is taken as it stands. Without such a mark in the block the reading goes on in step.
  void Rejoin() {
    const int32_t valid = In.ValidBytes() - LiskMarkBytes;
    for (int32_t q = In.Pos; q < valid; ++q) {
      if (In.At(q) != LiskMarkKind || !Confirmed(q)) continue;
      const bool inStep = (q - In.Pos) % LiskRecordBytes == 0;
      if (inStep && (!SeenMark || std::abs(Expected + 1 - CounterAt(q)) < 3)) return;
      Consumed += q - In.Pos;
      In.Pos = q;
      Rejoined = SeenMark;
      return;
    }
  }

  // Whether the reading had lost its step: the next mark that fits the minute counter, looked for
  // in this block from `from` on, lies off the 10-byte steps from the current record. The reading
  // then goes on at that mark.
  bool ReturnToStep(int32_t from) {
    if (!SeenMark) return false;
    const int32_t q = FindMark(from, [](int32_t ahead) { return ahead > 0 && ahead <= kMarkSearchWindow; });
    if (q < 0 || (q - In.Pos) % LiskRecordBytes == 0) return false;
    Consumed += q - In.Pos;
    In.Pos = q;
    return true;
  }

  // A record whose time lies beyond the minute is no click and is not written: decoded, it would
  // put a click at an impossible time into the file. After garbage, say, the reading goes on at
  // the next mark, since every record read on out of step would be decoded from the wrong bytes;
  // in step, only this record is passed over.
  void NotAClick() {
    Consumed -= LiskRecordBytes;
    if (ReturnToStep(In.Pos + 1)) return;
    Consumed += LiskRecordBytes;
    In.Pos += LiskRecordBytes;
  }

  void TrackTimeOrder(uint8_t r0) {
    if (r0 < LastR0) {
      if (FirstSeqError < 0) FirstSeqError = LastR0;
      ++SeqErrors;
    } else {
      LastR0 = r0;
    }
  }

  void CountBlocks(int32_t bytes) {
    Blocks += std::max(bytes - LiskOverlap, 0) / 512;
    if (Blocks > Threshold) {
      Host.Step();
      Threshold += std::max<int64_t>(Job.ProgressStep, 1);
    }
  }

  // The series ended (no further card file, one that cannot be opened or read): the current
  // minute is written and the LK1 file closed.
  void SeriesEnded() {
    const std::string path = In.CardPath().string();
    const std::string code = "I/O error " + std::to_string(In.ErrorCode()) + " " + In.ErrorText();
    switch (In.End()) {
      case tLiskCardSeries::tEnd::NoMoreFiles:
        if (Job.Admin && In.CardNumber() > 0) files::ShowTimedMessage(5000, "File not found " + path);
        break;
      case tLiskCardSeries::tEnd::OpenFailed:
        Host.UploadLine("FileError\t" + Job.Summary + "\t" + OutName() + "\t" + "Unable to open:" + "\t" + path + "\t" +
                        code);
        if (Job.Admin) files::ShowTimedMessage(5000, "Failed to open data file " + path);
        break;
      case tLiskCardSeries::tEnd::ReadFailed:
        Host.UploadLine("FileError\t" + Job.Summary + "\t" + OutName() + "\t" + "Unable to read from:" + "\t" + path +
                        "\t" + code);
        files::ShowTimedMessage(10'000, "Unable to read from " + path + "  " + code);
        break;
      case tLiskCardSeries::tEnd::None:
        break;
    }
    if (Fill > 0 && !End) WriteMinute();
    End = true;
    CloseOutput();
  }

  // ---- output ----

  std::string OutName() const { return OutPath.filename().string(); }
  std::string CardCaption(int number) const {
    return "Converting DATA" + std::to_string(number) + ".QZE to " + OutName();
  }

  void WriteMinute() {
    if (Host.Poll() && !End) {
      End = true;
      Result.Stopped = true;
      if (Job.Admin) files::ShowTimedMessage(5000, "Global stop");
      Host.UploadLine("STOP\t" + Job.Summary + "\t" + OutName() + "\t" + files::MinutesToDurationText(MarksInFile) +
                      "\t" + std::to_string(BytesWritten / 1'048'576) + "\t" + "Upload terminated by STOP button:");
    }
    if (Job.Admin) {
      if (SeqErrors > BlankRun) {
        if (LinesLogged < kMaxSeqErrorLines)
          Host.UploadLine("error\t" + std::to_string(Job.Yeb) + "\t" + std::to_string(SeqErrors) +
                          " TimeSeqErrors from" + "\t" + std::to_string(FirstSeqError) + "\t\t\t\t" + OutName() + "\t" +
                          files::MinuteToDateTimeText(FirstMinute + MarksInFile));
        ++LinesLogged;
      }
      SeqErrors = 0;
    }
    LastR0 = 0;
    FirstSeqError = -1;
    Host.MinutesRead(TotalMinutes);
    if (Lk1.IsOpen()) {
      // Appended at BytesWritten; what went in of a failed minute is cut off again, so that the
      // file ends on whole records.
      if (!Lk1.Append(Minute.data(), static_cast<size_t>(Fill))) {
        Host.ErrorsLine("Writing one minute of data to .LK1 file IO error " + FileError(Lk1));
        OutputFailed(Lk1);
      } else {
        // The counts follow the file before anything else can fail or throw: the header that
        // closes it, however the conversion ends, counts exactly the minutes it holds.
        const int64_t at = BytesWritten;
        BytesWritten += Fill;
        ClicksInFile += MinuteClicks;
        ++MinutesInFile;
        if (InSwitchRange(Minute[kMinuteTiltByte])) ++SwitchMinutes;
        MapEntry(at);
      }
    }
    Fill = 0;
    MinuteClicks = 0;
    MinuteFull = false;
    if (End || BytesWritten > Job.SizeLimit) CloseOutput();
  }

  // Tested on the minute record written, which holds the tilt of the mark taken: after a
  // resynchronisation that is not the jumped mark.
  bool InSwitchRange(uint8_t tilt) const { return tilt >= Job.Settings.SwitchLow && tilt <= Job.Settings.SwitchHigh; }

  void OutputFailed(const files::tPartFile& f) {
    End = true;
    if (Result.OutputFailed) return;
    Result.OutputFailed = true;
    Result.FailedPath = f.Path();
    Result.FailureText = f.Error();
  }

  void MapEntry(int64_t position) {
    if (!Map.IsOpen() || MapBroken) return;
    uint8_t entry[8];
    for (int b = 0; b < 8; ++b) entry[b] = static_cast<uint8_t>(static_cast<uint64_t>(position) >> (8 * b));
    if (Map.Append(entry, 8)) return;
    Host.ErrorsLine("ReadSD1 IO error " + FileError(Map));
    MapBroken = true;
    OutputFailed(Map);
  }

  // Creates an LK1 file with its header and its map. On a failure the conversion ends and what
  // was created is closed again.
  bool StartOutput(const fs::path& path, bool first) {
    OutPath = path;
    MapPath = fs::path(path).replace_extension(".l1m");
    BytesWritten = LK1HeaderBytes;
    ClicksInFile = 0;
    MinutesInFile = 0;
    MarksInFile = 0;
    SwitchMinutes = 0;
    LinesLogged = 0;
    MapBroken = false;
    if (!Lk1.Create(path)) {
      if (first)
        Host.UploadLine("Error\tFailed to create LK1 file\tI/O error\t" + FileError(Lk1));
      else
        Host.ErrorsLine("Creation of next .LK1 file IO error " + FileError(Lk1));
      OutputFailed(Lk1);
      return false;
    }
    Host.FileCreated(path);
    // Counts of an empty file until the closing header replaces them: a file whose closing header
    // cannot be written says it holds nothing, not what the card header or the file before held.
    SetLK1Closing(Header, 0, FirstMinute - 1, 0);
    if (!Lk1.WriteAt(0, Header.data(), LK1HeaderBytes)) {
      if (first)
        Host.UploadLine("Error\tFailed to write header to first .LK1 file\tI/O error\t" + FileError(Lk1));
      else
        Host.ErrorsLine("Creation of next .LK1 file IO error " + FileError(Lk1));
      OutputFailed(Lk1);
    } else if (!Map.Create(MapPath)) {
      Host.ErrorsLine((first ? "ReadSD3 " : "ReadSD1 IO error ") + FileError(Map));
      MapBroken = true;
      OutputFailed(Map);
    } else {
      return true;
    }
    CloseOutput();
    return false;
  }

  // Closes the LK1 file: map end entry, terminator, header; a file without a minute is removed.
  // Each failure is logged and the closing goes on. Then the next file, unless the conversion ends.
  void CloseOutput() {
    if (!Lk1.IsOpen()) return;
    MapEntry(BytesWritten);
    const std::vector<uint8_t> terminator(kTerminatorBytes, 255);
    if (!Lk1.WriteAt(BytesWritten, terminator.data(), kTerminatorBytes)) {
      Host.UploadLine("error\t" + Job.Summary + "\t" + "IO error writing terminator to.LK1 file: " + "\t" +
                      FileError(Lk1));
      OutputFailed(Lk1);
    }
    const int32_t lastMinute = FirstMinute + MinutesInFile - 1;
    SetLK1Closing(Header, ClicksInFile, lastMinute, SwitchMinutes);
    if (!Lk1.WriteAt(0, Header.data(), LK1HeaderBytes)) {
      Host.UploadLine("error\t" + Job.Summary + "\t" + "IO error writing header to.LK1 file: " + "\t" + FileError(Lk1));
      OutputFailed(Lk1);
    }
    const int64_t size = Lk1.Size();
    if (size < kSmallestKeptFile) {
      if (Job.Admin) files::ShowTimedMessage(5000, "FileSize(LK1file) < 390 " + std::to_string(size));
      End = true;
      Lk1.Discard();
      Map.Discard();
      Host.UploadLine("file\t" + Job.Summary + "\t" + OutPath.string() + "\t" + "no data" + "\t" + "deleted");
    } else {
      if (!Lk1.Finish()) {
        Host.UploadLine("error\t" + Job.Summary + "\t" + "IO error closing .LK1 file: " + "\t" + FileError(Lk1));
        OutputFailed(Lk1);
      }
      CloseMap(size);
      if (Lk1.Placed()) {
        Host.UploadLine("file\t" + Job.Summary + "\t" + OutPath.string() + "\t" + std::to_string(MinutesInFile) + "\t" +
                        files::FormatByteSize(size));
        Result.Files.push_back(OutPath);
      } else {
        Host.UploadLine("error\t" + Job.Summary + "\t" + "Data kept in:" + "\t" + Lk1.TempPath().string());
      }
    }
    if (!End) NextOutput(lastMinute);
  }

  // Small files are mapped fast when opened, and an incomplete map would only be rebuilt: their
  // maps go, and so does an older map of the same name.
  void CloseMap(int64_t lk1Size) {
    if (lk1Size >= files::MapFileThreshold && !MapBroken && Map.IsOpen()) {
      if (Map.Finish()) return;
      Host.ErrorsLine("ReadSD1 IO error " + FileError(Map));
      OutputFailed(Map);
    }
    Map.Abandon();  // also a map that could not take its name: the opener builds a new one
    if (std::string removeError; !files::RemoveSiblingFiles(MapPath, ".l1m", removeError))
      Host.ErrorsLine("Failed to remove map file " + removeError);
  }

  void NextOutput(int32_t lastMinute) {
    if (++OutNumber > MaxLK1Files) {
      End = true;
      if (Job.Admin) files::ShowTimedMessage(10'000, "DestinationFileN = 32");
      return;
    }
    fs::path path = Stem + files::PadInt(OutNumber, 2, true) + ".LK1";
    // A first file chosen with a name that ends like a further one ("...05.LK1") stays.
    if (path == Job.FirstLK1) path = Stem + files::PadInt(OutNumber, 2, true) + "_2.LK1";
    Host.Caption("Converting DATA" + std::to_string(In.CardNumber()) + ".QZE to " + path.filename().string());
    FirstMinute = lastMinute + 1;
    SetLK1FirstMinute(Header, FirstMinute, Job.NowMinute ? Job.NowMinute() : LiskCurrentMinute());
    StartOutput(path, false);
  }

  tLiskCardSeries& In;
  const tLiskJob& Job;
  tLiskHost& Host;
  tLiskResult Result;
  int HardwareVersion = 0;

  // The LK1 file being written and its map.
  tLK1Header Header;
  files::tPartFile Lk1, Map;
  fs::path OutPath, MapPath;
  std::string Stem;
  int OutNumber = 1;
  int32_t FirstMinute = 0;
  int32_t MinutesInFile = 0;  // minute records the file holds
  int32_t MarksInFile = 0;    // minute marks read for the file, the minute in hand included
  int32_t SwitchMinutes = 0;  // of the minutes the file holds
  int64_t ClicksInFile = 0;
  int64_t BytesWritten = 0;
  bool MapBroken = false;
  int LinesLogged = 0;  // jump and time-order lines of the file

  // The minute being gathered: its minute record, then its clicks.
  std::vector<uint8_t> Minute;
  int32_t Fill = 0;
  int32_t MinuteClicks = 0;
  bool MinuteFull = false;

  int32_t TotalMinutes = 0;
  int32_t Expected = 0;  // minute counter
  int64_t Consumed = 0;  // stream bytes passed
  int32_t BlankRun = 0;
  bool PreStart = false;
  bool SeenMark = false;
  bool Rejoined = false;  // the reading went on at a mark after a loss between card files
  int32_t Skipped = 0;
  int32_t SeqErrors = 0;
  int32_t LastR0 = 0;
  int32_t FirstSeqError = -1;
  int64_t Blocks = 0;
  int64_t Threshold = 0;
  bool End = false;
};

}  // namespace

tLiskResult ConvertLiskMinutes(tLiskCardSeries& series, const tLiskJob& job, tLiskHost& host) {
  return tLiskConversion(series, job, host).Run();
}

int32_t LiskCurrentMinute() {
  const files::tLocalTime local = files::LocalNow();
  int32_t mn = 0;
  files::TryEncodeMinute(local.Year, local.Month, local.Day, local.Hour, local.Minute, mn);
  return static_cast<int32_t>(files::RoundHalfEven(mn + local.Second / 60.0));
}

}  // namespace sdcard
