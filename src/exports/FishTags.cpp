/*
 * Searches LK1 and VN1 files for fish tag packets, using protocol blocks typed into the
 * ReportMemo2 memo, and puts one tab-separated line per reported packet on the clipboard. The
 * button handler parses and checks every block first, picks the files and writes a header wide
 * enough for the longest packet. It then has SearchTagFiles run each block over every file in slot
 * 1. Each file's clicks go through a tTagSearch, which groups them into packets by the block's
 * gaps and scores each packet. tTagSearchAccount records how far each file got, so that a stopped
 * run can be reported. Times are counted in 5 µs ticks.
 */
#include "exports/FishTags.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "display/DisplayRange.h"
#include "display/FilterControls.h"
#include "display/LongJob.h"
#include "display/State.h"
#include "exports/ClipListings.h"
#include "exports/DetailExportsPage.h"
#include "exports/ExportOutput.h"
#include "files/DirectoryScans.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/Services.h"

namespace exports {

namespace {

using files::ClipList;
using files::Fs;
using files::tRecTime;

// A tick is 5 µs, which gives 200 ticks per millisecond and 60 × 200,000 = 12,000,000 ticks per
// minute.
constexpr int64_t kTicksPerMinute = 12'000'000;
constexpr int64_t kTicksPerMs = 200;
// One protocol block is its tag-type line, ten number lines and an END line.
constexpr int kBlockLines = 12;
// The header's nine interval columns, spelled as the program always has.
const char* const kIntervalNames[] = {"Intvl1", "Intvl2", "Intvl3", "Intvl4", "Intvl51",
                                      "Intvl6", "Intvl7", "Intvl81", "Intvl9"};
// Bounds a block's ping limit, which sizes each search's ping array.
constexpr int kMaxPingLimit = 1000;
const char* const kProtocolHelp =
    "Type the protocol into the memo on the Trains page: the tag type, ten lines that each start with a number "
    "(MinKhz, MaxKhz, Min N of cycles in ping, Reporting threshold, TargetFirstGap ms, FirstGapTolerance ms, "
    "MinGapInPkt ms, MaxGapInPkt ms, MaxPktDuration ms, Limit on N of pings in packet) and END";

const char* const kNotes[] = {
    "\tThe Intvl values are the spacing of the successive tag signals in millisecs",
    "\tAmpNoise is a measure of the uniformity of successive signal amplitudes",
    "\tAvKHz is the average frequency of the signals. Its distribution should be sinsusoidal and not truncated.",
    "\tNtagClicks is the number of signals identified as belonging to a tag transmission",
    "\tScore is a measurement of how clean and convincing the packet of signals is",
    "\tContact the makers of the logger to run a series of detection protocols on each file",
};

// The number that starts a protocol line (before its first blank).
std::optional<int64_t> LeadingNumber(const std::string& line) {
  // The word runs from the first non-blank to the next blank, or to the end. '  40 MinKhz' gives
  // 40, while '40kHz' or '40' followed by a tab gives nothing, since the whole word must parse.
  const size_t from = line.find_first_not_of(' ');
  if (from == std::string::npos) return std::nullopt;
  const std::string word = line.substr(from, line.find(' ', from) - from);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  // Overflow and values beyond a billion either way are refused as well.
  if (word.empty() || *end != '\0' || errno != 0 || v < -1'000'000'000LL || v > 1'000'000'000LL) return std::nullopt;
  return v;
}

tRecTime Plus(const tRecTime& t, int64_t ticks) {
  // Adds ticks and carries into the minute: minute 5 at tick 11,999,000 plus 2,000 ticks gives
  // 72,001,000 in all, which is minute 6 at tick 1,000.
  const int64_t abs = int64_t{t.Mn} * kTicksPerMinute + t.FiveMuSec + ticks;
  return {static_cast<int32_t>(abs / kTicksPerMinute), static_cast<int32_t>(abs % kTicksPerMinute)};
}

bool AtOrAfter(const tRecTime& a, const tRecTime& b) { return RecTimeDiff5us(a, b) >= 0; }

void SetEditText(const char* name, const std::string& text) {
  if (auto* e = files::MainWindowControl<platform::Edit>(name)) e->SetText(text);
}

void RemoveClickFilters() {
  if (display::F) display::TF_RemoveClickFiltersBtnClick(display::F);
}

std::vector<std::string> MemoLines(const char* name) {
  std::vector<std::string> out;
  if (const auto* memo = files::MainWindowControl<platform::Memo>(name))
    for (int i = 0; i < memo->Lines().Count(); ++i) out.push_back(memo->Lines()[i]);
  return out;
}

}  // namespace

tTagProtocols ReadTagProtocols(const std::vector<std::string>& lines) {
  tTagProtocols r;
  for (size_t at = 0; at < lines.size(); at += kBlockLines) {
    std::array<int64_t, 10> v{};
    for (size_t i = 1; i <= 10; ++i) {
      const auto n = at + i < lines.size() ? LeadingNumber(lines[at + i]) : std::nullopt;
      if (!n) {
        r.Error = "Number expected in line " + std::to_string(at + i + 1);
        return r;
      }
      v[i - 1] = *n;
    }
    const size_t endLine = at + 11;
    // The END line must match exactly, with no blanks around it.
    if (endLine >= lines.size() || lines[endLine] != "END") {
      r.Error = "END expected in line " + std::to_string(endLine + 1);
      return r;
    }
    if (v[9] < 2 || v[9] > kMaxPingLimit) {
      // The line reported is that of the tenth number, at index at + 10.
      r.Error = "Pings in a packet must be 2 to " + std::to_string(kMaxPingLimit) + ": line " + std::to_string(at + 11);
      return r;
    }
    tTagProtocol p;
    p.TagType = lines[at];
    p.MinKHz = static_cast<int32_t>(v[0]);
    p.MaxKHz = static_cast<int32_t>(v[1]);
    p.MinNcyc = static_cast<int32_t>(v[2]);
    p.Threshold = static_cast<int32_t>(v[3]);
    // Millisecond values become ticks: a target gap of 1000 ms is 200,000 ticks.
    p.TargetFirstGap = v[4] * kTicksPerMs;
    p.FirstGapTolerance = v[5] * kTicksPerMs;
    p.MinGapInPkt = v[6] * kTicksPerMs;
    p.MaxGapInPkt = v[7] * kTicksPerMs;
    p.MaxPktDuration = v[8] * kTicksPerMs;
    p.PingLimit = static_cast<int32_t>(v[9]);
    r.Blocks.push_back(p);
  }
  return r;
}

int64_t RecTimeDiff5us(const tRecTime& a, const tRecTime& b) {
  const auto ticks = [](const tRecTime& t) { return int64_t{t.Mn} * kTicksPerMinute + t.FiveMuSec; };
  return ticks(a) - ticks(b);
}

int TagIntervalColumns(const std::vector<tTagProtocol>& blocks) {
  // At least the nine named columns are kept; a ping limit of 12 gives 13.
  int columns = static_cast<int>(std::size(kIntervalNames));
  // A packet is evaluated at L + 2 pings at the most: L + 1 intervals.
  for (const tTagProtocol& p : blocks) columns = std::max(columns, p.PingLimit + 1);
  return columns;
}

std::string TagSearchHeader(int intervalColumns) {
  std::string h = "line\tPath\tFile\tTagType\tTime\tsec";
  for (int i = 0; i < intervalColumns; ++i)
    h += "\t" + (i < static_cast<int>(std::size(kIntervalNames)) ? std::string(kIntervalNames[i]) : "Intvl" + std::to_string(i + 1));
  return h + "\tAmpNoise\tAvKHZ\tNtagClicks\tscore";
}

tTagSearch::tTagSearch(const tTagProtocol& p, tRecTime fileEnd, std::function<void(const tTagDetection&)> report)
    : p_(p), report_(std::move(report)), t_(static_cast<size_t>(p.PingLimit) + 3), expectedBy_(fileEnd) {}

void tTagSearch::StartTagPacket(const tRecTime& t, int32_t amplitude, int32_t khz) {
  started_ = true;
  n_ = 1;
  tagClicks_ = 0;
  t_[1] = t;
  // expectedBy_ is the latest time the second ping may arrive, and endLimit_ bounds the whole
  // packet.
  expectedBy_ = Plus(t, p_.TargetFirstGap + p_.FirstGapTolerance);
  endLimit_ = Plus(t, p_.MaxPktDuration);
  ampSum_ = lastAmp_ = amplitude;
  khzSum_ = khz;
  ampChangeSum_ = 0;
}

void tTagSearch::AddTagPing(const tRecTime& t, int32_t amplitude, int32_t khz) {
  const int64_t g = RecTimeDiff5us(t, t_[static_cast<size_t>(n_)]);
  // A click closer than MinGapInPkt to the last ping is counted as a tag click, not a ping, and
  // leaves the packet as it is.
  if (g < p_.MinGapInPkt) {
    ++tagClicks_;
    return;
  }
  // With a target of 1000 ms and a tolerance of 50 ms, a first gap from 950 to 1050 ms (190,000 to
  // 210,000 ticks) is accepted.
  const bool outsideFirstGap = g < p_.TargetFirstGap - p_.FirstGapTolerance || g > p_.TargetFirstGap + p_.FirstGapTolerance;
  // A second ping outside that window, or a later ping after a gap above MaxGapInPkt, restarts the
  // packet with this click as its first ping.
  if ((n_ >= 2 && g > p_.MaxGapInPkt) || (n_ == 1 && outsideFirstGap)) {
    StartTagPacket(t, amplitude, khz);
    return;
  }
  ++n_;
  t_[static_cast<size_t>(n_)] = t;
  ampSum_ += amplitude;
  khzSum_ += khz;
  ampChangeSum_ += std::abs(lastAmp_ - amplitude);
  lastAmp_ = amplitude;
  // A packet that reaches PingLimit + 2 pings is scored at once, and a new packet starts from this
  // ping.
  if (n_ == p_.PingLimit + 2) {
    EvaluateTagPacket();
    StartTagPacket(t, amplitude, khz);
  }
  // After each accepted ping, the next must come within MaxGapInPkt for AddClick to keep the
  // packet going.
  expectedBy_ = Plus(t, p_.MaxGapInPkt);
}

void tTagSearch::EvaluateTagPacket() {
  // Packets with fewer than PingLimit pings are dropped without a score.
  if (n_ < p_.PingLimit) return;
  int32_t score = n_ == p_.PingLimit ? 5 : 0;
  const int32_t c = tagClicks_;
  // Tag clicks score as follows: fewer than 3 give −2, 3 to 5 give −1, 6 to 19 give nothing, 20 to
  // 40 give +1, and more give +2.
  score += c < 3 ? -2 : c <= 5 ? -1 : c <= 19 ? 0 : c <= 40 ? 1 : 2;
  // AmpNoise is the summed amplitude change as a percentage of the summed amplitude, and it costs
  // a point per 25.
  const int64_t ampNoise = ampSum_ == 0 ? 0 : ampChangeSum_ * 100 / ampSum_;
  score -= static_cast<int32_t>(ampNoise / 25);
  // Then a point is lost per 400 ticks (2 ms) that the first gap is off target. Worked case:
  // exactly PingLimit pings, 10 tag clicks, AmpNoise 30 and a first gap 5 ms off give 5 + 0 − 1 −
  // 2 = 2.
  score -= static_cast<int32_t>(std::abs(RecTimeDiff5us(t_[2], t_[1]) - p_.TargetFirstGap) / 400);
  // Only scores above the block's threshold are reported.
  if (score <= p_.Threshold) return;
  tTagDetection d;
  d.First = t_[1];
  for (int i = 1; i < n_; ++i)
    d.IntervalsMs.push_back(RecTimeDiff5us(t_[static_cast<size_t>(i) + 1], t_[static_cast<size_t>(i)]) / kTicksPerMs);
  d.AmpNoise = ampNoise;
  d.AvKHZ = khzSum_ / n_;
  d.TagClicks = tagClicks_;
  d.Score = score;
  report_(d);
}

void tTagSearch::AddClick(const tRecTime& t, int32_t amplitude, int32_t khz) {
  // A click at or past expectedBy_ scores the current packet and opens a new one. A click before
  // it joins the packet, unless it is past the packet's time limit.
  if (AtOrAfter(t, expectedBy_)) {
    EvaluateTagPacket();
    StartTagPacket(t, amplitude, khz);
  } else if (started_) {
    if (!AtOrAfter(t, endLimit_)) {
      AddTagPing(t, amplitude, khz);
    } else {
      EvaluateTagPacket();
      StartTagPacket(t, amplitude, khz);
    }
  } else {
    StartTagPacket(t, amplitude, khz);
  }
}

void tTagSearch::EndFile() {
  // At the file's end, only a packet of more than seven pings is scored.
  if (n_ > 7) EvaluateTagPacket();
  n_ = 0;
  started_ = false;
}

std::string WriteTagPacketLine(const tTagDetection& d, const std::string& folder, const std::string& shortName,
                               const std::string& tagType, int intervalColumns, int index) {
  std::string line = std::to_string(index) + "\t" + folder + "\t" + shortName + "\t" + tagType + "\t" +
                     files::MinuteToYMDHMText(d.First.Mn) + "\t" + std::to_string(d.First.FiveMuSec / 200'000);
  for (int i = 0; i < intervalColumns; ++i)
    line += "\t" + (i < static_cast<int>(d.IntervalsMs.size()) ? std::to_string(d.IntervalsMs[static_cast<size_t>(i)]) : "");
  return line + "\t" + std::to_string(d.AmpNoise) + "\t" + std::to_string(d.AvKHZ) + "\t" + std::to_string(d.TagClicks) +
         "\t" + std::to_string(d.Score);
}

std::vector<std::string> ChooseTagSearchFiles() {
  const auto* box = files::MainWindowControl<platform::CheckBox>("SearchDirectories3");
  // The Trains page box chooses a folder search with sub-folders over a picked list of files.
  if (box && box->Checked()) {
    return ChooseFolderFiles("Select a directory: LK1 and VN1 files will be searched, and sub-directories included",
                             {".LK1", ".VN1"});
  }
  return ChooseListedFiles("LK1 or VN1 files|*.LK1;*.VN1;*.lk1;*.vn1", "Select one or more LK1 or VN1 files to search");
}

bool SearchFileForTags(const tTagProtocol& p, int intervalColumns, int fileNumber, int fileCount, int& good, int& all) {
  files::TFileRec& f = Fs[1];
  const std::filesystem::path path(f.Name);
  const std::string folder = path.parent_path().string(), shortName = path.filename().string();
  // Each detection's line number is ClipList's count before the add, so with the header at 0 the
  // first detection is 1. Good detections, those scoring above 4, also update the caption.
  tTagSearch search(p, {f.LastLoggedMin, static_cast<int32_t>(kTicksPerMinute)}, [&](const tTagDetection& d) {
    ClipList.Add(WriteTagPacketLine(d, folder, shortName, p.TagType, intervalColumns, ClipList.Count()));
    ++all;
    if (d.Score > 4) {
      ++good;
      files::SetMainWindowCaption("BigLbl", " File " + std::to_string(fileNumber) + " of " + std::to_string(fileCount) +
                                                "  Tags good/all: " + std::to_string(good) + "/" + std::to_string(all));
    }
  });
  // This gives about 120 progress steps over the file: a 6000-minute span steps every 50 minute
  // records.
  const int32_t step = std::max(1, (f.LastLoggedMin - f.FirstLoggedMin) / 120);
  int32_t minutes = 0;
  bool ended = false;
  while (f.InPlay && !files::StopRequested) {
    files::ReadNextRecord(1);
    // Record type 255 ends the file, 254 marks a minute, and other types from 184 up are not
    // clicks.
    ended = f.NRtypeN == 255;
    if (ended) break;
    if (f.NRtypeN == 254 && ++minutes % step == 0) files::StepProgressBar();
    if (f.NRtypeN >= 184) continue;
    search.AddClick(f.NrTime, f.NrClk.MaxPkRaw, f.NrClk.ClkKHZinUse);
  }
  search.EndFile();
  // The result is false only when a stop request ended the loop while the file was still in play.
  return ended || !f.InPlay || !files::StopRequested;
}

namespace {

// What the search came to for each listed file, for the run's end.
class tTagSearchAccount {
 public:
  explicit tTagSearchAccount(size_t blocks) : blocks_(blocks) {}
  // Slot 1's file of `span` logged minutes, searched by block b to its end or to the stop.
  void Searched(const std::string& path, size_t block, int64_t span, bool whole) {
    const files::TFileRec& f = Fs[1];
    // A stop ends the search in the minute of the last record read.
    const int64_t reached = whole ? span : std::clamp<int64_t>(int64_t{f.NrTime.Mn} - f.FirstLoggedMin + 1, 0, span);
    // Each file's minutes count once, however many blocks search it.
    int64_t& minutes = minutes_[path];
    minutes = std::max(minutes, reached);
    // whole_ keeps the blocks themselves, not a count, so a file listed twice still needs each
    // block only once.
    if (whole) whole_[path].insert(block);
  }
  // A file that did not open has nothing to search, stopped or not.
  void Unopened(const std::string& path) { unopened_.insert(path); }
  bool AnySearched() const { return !minutes_.empty(); }
  int64_t Minutes() const {
    int64_t sum = 0;
    for (const auto& [path, minutes] : minutes_) sum += minutes;
    return sum;
  }
  // After a stop: the files every block searched to their end, those that some block did not,
  // and those none reached.
  tFilesRun Stopped(const std::vector<std::string>& list) const {
    tFilesRun run{.Result = tExportResult::Stopped};
    std::set<std::string> told;
    for (const std::string& path : list) {
      const bool searched = minutes_.count(path) > 0;
      // Each path is told once, and a file that never opened and was never searched is left out.
      if (!told.insert(path).second || (!searched && unopened_.count(path) > 0)) continue;
      const auto whole = whole_.find(path);
      const size_t wholeBlocks = whole == whole_.end() ? 0 : whole->second.size();
      (wholeBlocks == blocks_ ? run.Done : searched ? run.Partly : run.NotExported).push_back(path);
    }
    return run;
  }

 private:
  size_t blocks_;
  std::map<std::string, int64_t> minutes_;         // the most minutes any block searched
  std::map<std::string, std::set<size_t>> whole_;  // the blocks that searched it to its end
  std::set<std::string> unopened_;
};

// Searches every listed file with each block in turn, counting good and all detections; true when
// the user's stop ended the search.
bool SearchTagFiles(const std::vector<tTagProtocol>& blocks, const std::vector<std::string>& list, int columns,
                    tTagSearchAccount& account, int& good, int& all) {
  bool stopped = false;
  display::TLongJob job({.KeepAwake = true});
  for (size_t b = 0; b < blocks.size() && !stopped; ++b) {
    const tTagProtocol& p = blocks[b];
    // The block's frequency and cycle limits are written into the main window's edits before its
    // files are read.
    SetEditText("MinKHzEdit", std::to_string(p.MinKHz));
    SetEditText("MaxKHzEdit", std::to_string(p.MaxKHz));
    SetEditText("MinNcycEdit", std::to_string(p.MinNcyc));
    files::StopRequested = false;
    if (display::F) display::TF_ClearSelection();
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count && !stopped; ++i) {
      // Any open slots are closed first, so slot 1 is free for the next file.
      if (files::NofOpenFiles > 0) files::CloseAllFileSlots();
      stopped = job.Poll();
      if (stopped) break;
      const std::string& path = list[static_cast<size_t>(i)];
      files::OpenFileInSlot(path, 1, true);
      const std::string place = " File " + std::to_string(i + 1) + " of " + std::to_string(count);
      files::StartProgressBar(good > 0 ? place + " Tags good/all: " + std::to_string(good) + "/" + std::to_string(all)
                                       : place + " Seeking fish tags");
      if (Fs[1].Open) {
        // Logged minutes are counted inclusively: first 1000 and last 1049 give 50.
        const int64_t span = int64_t{Fs[1].LastLoggedMin} - Fs[1].FirstLoggedMin + 1;
        files::GoToTimeInFile(1, Fs[1].FirstLoggedMin, 0);
        const bool whole = SearchFileForTags(p, columns, i + 1, count, good, all);
        account.Searched(path, b, span, whole);
        stopped = !whole;
        files::CloseFileSlot(1);
      } else {
        // A file that fails to open is noted and skipped, and it does not stop the run.
        account.Unopened(path);
      }
      files::EndProgressBar("");
    }
    // A stop after a block's last file leaves the blocks after it unsearched.
    stopped = stopped || (files::StopRequested && b + 1 < blocks.size());
  }
  return stopped;
}

}  // namespace

void TF_FISHTAGexportBtnClick(platform::Object*) {
  // Returns without a word while a batch or a train search runs.
  if (files::BatchRunning || files::TrainFinderBusy) return;
  // Every block is checked before anything changes, so that a typing error costs nothing.
  const std::vector<std::string> memo = MemoLines("ReportMemo2");
  // The exports that list into the memo clear it, or leave a table there, which is no protocol.
  const bool blank = std::all_of(memo.begin(), memo.end(),
                                 [](const std::string& l) { return l.find_first_not_of(" \t") == std::string::npos; });
  if (blank) {
    // An empty or all-blank memo gets the help text instead of a parse error.
    files::ShowMsg(std::string("No fish tag protocol found. ") + kProtocolHelp);
    return;
  }
  const tTagProtocols protocols = ReadTagProtocols(memo);
  if (!protocols.Error.empty()) {
    // The help text is added only when no block was read and the error is a missing number.
    const bool firstBlockNoNumbers = protocols.Blocks.empty() && protocols.Error.rfind("Number expected", 0) == 0;
    files::ShowMsg(firstBlockNoNumbers ? protocols.Error + ". " + kProtocolHelp : protocols.Error);
    return;
  }
  const std::vector<std::string> list = ChooseTagSearchFiles();
  if (list.empty()) return;
  const int columns = TagIntervalColumns(protocols.Blocks);
  RemoveClickFilters();
  // ClipList is cleared and given the header before the search adds detection lines to it.
  ClipList.Clear();
  ClipList.Add(TagSearchHeader(columns));
  platform::desktop().SetCursor(platform::Cursor::HourGlass);
  files::SetMainWindowCaption("DataPosnLbl", "Searching " + std::to_string(list.size()) + " files");
  int good = 0, all = 0;
  tTagSearchAccount account(protocols.Blocks.size());
  const bool stopped = SearchTagFiles(protocols.Blocks, list, columns, account, good, all);
  // Days are the searched minutes over 1440, so 2880 minutes show as 2.00.
  ClipList.Add(" Days of data: " + files::FormatFixed(static_cast<double>(account.Minutes()) / 1440.0, 2));
  // A stopped search is no search of the files: the listing says so where it is pasted.
  if (stopped) ClipList.Add("FISH TAGS export stopped: the days and tags are those of the part searched");
  ClipList.Add("");
  for (const char* note : kNotes) ClipList.Add(note);
  // The stop request is cleared so that later jobs do not see it.
  files::StopRequested = false;
  const char* ended = stopped ? "FISH TAGS export stopped" : "FISH TAGS export completed      ";
  files::SetMainWindowCaption("CurrentActivityLbl", ended);
  files::SetMainWindowCaption("BigLbl", ended);
  // The clipboard is named as where the partial results went only if some file was searched.
  if (stopped) ReportStoppedRun("FISH TAGS", account.AnySearched() ? "clipboard" : "", account.Stopped(list));
  // The notes always follow the header: whether a file was searched is what tells.
  if (!account.AnySearched()) {
    files::ShowMsg("No files searched for FISH TAG detections");
  } else {
    // The clipboard gets the listing only when a file was searched; otherwise there is just a
    // message.
    platform::clipboard().SetText(ClipList.Text());
    files::ShowMsg(std::string(stopped ? "FISH TAGS export stopped. " : "") + "Tags: " + std::to_string(good) + "/" +
                   std::to_string(all) + " probable/possible tag detections on clipboard. Paste file list now");
  }
  ClipList.Clear();
  platform::desktop().SetCursor(platform::Cursor::Default);
  RemoveClickFilters();
}

void TF_ReportMemo2Click(platform::Object*) {
  // Clicking the memo clears it, the protocol included.
  if (auto* memo = files::MainWindowControl<platform::Memo>("ReportMemo2")) memo->Lines().Clear();
}

}  // namespace exports
