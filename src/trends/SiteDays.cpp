/*
 * Groups data files into trend sites and fills each site's day values from its files, using file
 * slot 1 as the one place files are opened; each open first closes every slot. GroupFilesIntoSites
 * opens each file briefly to widen the data extent and, when grouping by header, to take its site
 * code. ReadTrendSiteFiles later reopens each file of a site, seeks to the day array's start, and
 * feeds every record to a tFileDays. That object counts the chosen metric per day and stores each
 * day into SourceDayValArr when the next day begins.
 */
#include "trends/SiteDays.h"

#include <algorithm>
#include <filesystem>

#include "files/DateSerial.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/Rounding.h"
#include "trends/TrendMessages.h"

namespace trends {

namespace {

constexpr int kSlot = 1;
constexpr int32_t kMinutesPerDay = files::MinutesPerDay;

std::string FileNamePart(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Floor and ceiling of a division by a positive divisor.
int32_t FloorDiv(int32_t a, int32_t b) { return a / b - (a % b != 0 && a < 0); }
// FloorDiv(-1, 1440) is -1 and CeilDiv(1441, 1440) is 2, where plain division gives 0 and 1.
int32_t CeilDiv(int32_t a, int32_t b) { return a / b + (a % b != 0 && a > 0); }

// Opens a file read-only into slot 1 alone; whether it is open.
bool OpenAlone(const std::string& path) {
  files::CloseAllFileSlots();
  files::OpenFileInSlot(path, kSlot, true);
  return files::Fs[kSlot].Open;
}

void WidenDataExtent(tTrendState& s) {
  const files::TFileRec& f = files::Fs[kSlot];
  s.FirstDataMinute = std::min(s.FirstDataMinute, f.FirstLoggedMin);
  s.LastDataMinute = std::max(s.LastDataMinute, f.LastLoggedMin);
}

void AddFileToSite(tSiteRec& site, const std::string& path, const std::string* code) {
  site.FileList.push_back(path);
  if (code) site.FileSiteCode.push_back(*code);
}

// The day counts of one file of a site: what the records of each minute add to the day's metric
// value, and the day stored when the next one starts.
class tFileDays {
 public:
  tFileDays(tTrendState& s, const tTrendServices& sv, tSiteRec& site, size_t fileIndex)
      : S(s), Sv(sv), Site(site), FileIndex(fileIndex) {}

  // After the seek: the minute in hand starts the first day.
  void Begin(const files::TFileRec& f) {
    // Day is an index into the day array: the minute's day number less ArrStartDay, so the array's
    // first day is 0.
    Day = f.NrTime.Mn / kMinutesPerDay - S.ArrStartDay;
    MinuteStarts(f);
  }

  void Click(const files::TFileRec& f) {
    if (Skip) return;
    Detected = true;
    switch (S.MetricCode) {
      // Metric 0 counts every click that passes.
      case 0: ++Count; break;
      case 1:
        // A train's duration once per minute in which its clicks appear.
        if (f.NrClk.TrnIDn > Last) {
          Count += TrainMilliseconds(f.NrClk.tNinIncGaps, f.VORN ? f.NrClk.tAvPRF : f.NrClk.avPRF);
          Last = f.NrClk.TrnIDn;
        }
        break;
      case 2:
        // Metric 2 counts distinct seconds with clicks. FiveMuSec / 200'000 gives the second, and
        // Last, which is reset each minute, keeps a second from counting twice.
        if (const int32_t second = f.NrTime.FiveMuSec / 200'000; second > Last) {
          ++Count;
          Last = second;
        }
        break;
      default: break;
    }
  }

  // A minute record: the minute Mn starts.
  void Minute(const files::TFileRec& f) {
    const int32_t mn = f.NrTime.Mn;
    if (Detected) {
      // Metrics 3, 4 and 5 count blocks with detections. Detected, set by any passing click, adds
      // one when a block ends. Code 3 ends a block at every minute record, code 4 at a minute
      // whose Mn % 10 is 9, and code 5 at a minute whose Mn % 60 is 59.
      const bool blockEnds = S.MetricCode == 3 || (S.MetricCode == 4 && mn % 10 == 9) || (S.MetricCode == 5 && mn % 60 == 59);
      if (blockEnds) {
        // This runs before the day check below, so a block that ends at a day change is counted in
        // the day that ends.
        ++Count;
        Detected = false;
      }
    }
    // A new day stores the finished one and restarts the count. The last day read from a file is
    // never stored, since no later day starts in it.
    if (const int32_t day = mn / kMinutesPerDay - S.ArrStartDay; day != Day) {
      StoreDay();
      Day = day;
      Count = 0;
      Used = false;
    }
    MinuteStarts(f);
  }

 private:
  bool InArray() const { return Day >= 0 && Day < S.NDays; }
  tDayVals& DayVals() { return Site.SourceDayValArr[static_cast<size_t>(Day)]; }

  void MinuteStarts(const files::TFileRec& f) {
    Last = -1;
    // A minute counts only when PriorMinON is set and its day lies in the array and is not
    // excluded. Used records that any minute of the day counted.
    Skip = !f.MinuteRec.PriorMinON || !InArray() || DayVals().Excluded;
    Used = Used || !Skip;
  }

  // A day of the array is stored when one of its minutes counted; the first file to give a day
  // keeps it.
  void StoreDay() {
    if (!Used || !InArray()) return;
    tDayVals& d = DayVals();
    // A day already filled by an earlier file of the site is logged as WRVD0002 with its index and
    // keeps its first value.
    if (d.OriginalData) {
      LogTrendMessage(Sv.Sink, "WRVD0002", Site.SiteCode + "  PosnInFrame at " + std::to_string(Day));
      return;
    }
    d.Value = Count;
    d.OriginalData = true;
    ++Site.NvalidDays;
    ++Site.FileNValidDays[FileIndex];
  }

  tTrendState& S;
  const tTrendServices& Sv;
  tSiteRec& Site;
  size_t FileIndex;
  int32_t Day = 0;
  int64_t Count = 0;
  int32_t Last = -1;
  bool Skip = false;
  bool Detected = false;
  bool Used = false;
};

// Reads the open file of slot 1 from its first minute in the day array; false when stopped.
bool ReadFileDays(tTrendState& s, const tTrendServices& sv, tSiteRec& site, size_t fileIndex) {
  files::TFileRec& f = files::Fs[kSlot];
  // Reading runs from the later of the file's first minute and the array start. end serves only to
  // size the progress steps.
  const int32_t start = std::max(f.FirstLoggedMin, s.ArrStartMinute);
  const int32_t end = std::min(f.LastLoggedMin, s.ArrEndMinute);
  files::GoToTimeInFile(kSlot, start, 0);
  if (!f.InPlay) return true;
  tFileDays days(s, sv, site, fileIndex);
  days.Begin(f);
  // The bar appears only when step exceeds 120, that is, when the span is at least 14,520 minutes.
  // It then moves once every step minutes.
  const int32_t step = (end - start) / 120;
  int32_t mark = start;
  if (step > 120) {
    sv.Sink.StartProgressBar("Reading " + f.ShortName + "   file " + std::to_string(s.FilesRead) + " of " +
                             std::to_string(s.TotalFiles));
  }
  do {
    files::ReadNextRecord(kSlot);
    // Record types below 184 go to Click and type 254 to Minute; any other type is passed over.
    if (f.NRtypeN < 184) {
      days.Click(f);
    } else if (f.NRtypeN == 254) {
      days.Minute(f);
      if (step > 120 && f.NrTime.Mn > mark) {
        mark += step;
        sv.Sink.StepProgressBar();
      }
      sv.Pump();
      // A stop is checked only at minute records, after pumping messages.
      if (s.PyraStop) return false;
    }
  } while (f.InPlay && f.NrTime.Mn < s.ArrEndMinute);
  return true;
}

}  // namespace

int64_t TrainMilliseconds(int32_t ninIncGaps, int32_t clicksPerSecond) {
  // Example: 11 clicks at 50 per second give 10 x 1000 / 50 = 200 ms. 3 clicks at 800 per second
  // give 2.5, rounded half to even to 2. A rate below 1 is taken as 1.
  return files::RoundHalfEven((static_cast<double>(ninIncGaps) - 1) * 1000.0 / std::max(1, clicksPerSecond));
}

tGrouping GroupFilesIntoSites(tTrendState& s, const tTrendServices& sv, const std::vector<std::string>& paths,
                              const tSiteDefinition& definition) {
  tGrouping g;
  // The extent starts inverted (first at the frame's last minute, last at its first) so the min
  // and max below take any file's span. If no file opens, it stays inverted.
  s.FirstDataMinute = s.LastMinute;
  s.LastDataMinute = s.FirstMinute;
  if (paths.empty()) return g;
  // NameChars 0 puts every file into one site, named after the first 10 characters of the first
  // file's name. No site codes are kept for its files.
  if (definition.ByFileName && definition.NameChars == 0) {
    const int32_t k = AddTrendSite(s, FileNamePart(paths.front()).substr(0, 10), false);
    tSiteRec& site = s.SiteArr[static_cast<size_t>(k)];
    site.NofFiles = 0;
    for (const std::string& path : paths) {
      AddFileToSite(site, path, nullptr);
      ++site.NofFiles;
      ++g.FilesAdded;
      if (OpenAlone(path)) {
        WidenDataExtent(s);
        files::CloseFileSlot(kSlot);
      }
    }
    g.NewSites = 1;
  } else {
    std::string code;  // a file that does not open keeps the code of the one before
    for (size_t l = 0; l < paths.size(); ++l) {
      const std::string& path = paths[l];
      if (OpenAlone(path)) {
        sv.Sink.StartProgressBar("Checking " + path + "   file " + std::to_string(l) + " of " +
                                 std::to_string(paths.size()));
        code = files::Fs[kSlot].YEBset.SiteCodeText;
        WidenDataExtent(s);
        files::CloseFileSlot(kSlot);
      } else {
        LogTrendMessage(sv.Sink, "WRPD0003", path);
        ++g.BadFiles;
      }
      const std::string key =
          definition.ByFileName ? FileNamePart(path).substr(0, static_cast<size_t>(std::max(0, definition.NameChars))) : code;
      ++g.FilesAdded;
      // Sites match by exact key, so each file joins the first site whose code equals it, in the
      // order given.
      const auto site = std::find_if(s.SiteArr.begin(), s.SiteArr.end(), [&](const tSiteRec& r) { return r.SiteCode == key; });
      if (site != s.SiteArr.end()) {
        AddFileToSite(*site, path, &code);
        ++site->NofFiles;
      } else {
        ++g.NewSites;
        AddFileToSite(s.SiteArr[static_cast<size_t>(AddTrendSite(s, key, false))], path, &code);
      }
    }
  }
  s.FirstDataDay = FloorDiv(s.FirstDataMinute, kMinutesPerDay);
  s.LastDataDay = CeilDiv(s.LastDataMinute, kMinutesPerDay);
  s.DataDaySpan = s.LastDataDay - s.FirstDataDay;
  s.LastSiteIndex = s.NSites - 1;
  return g;
}

bool ReadTrendSiteFiles(tTrendState& s, const tTrendServices& sv, int32_t k) {
  tBusyScope busy(sv);
  tSiteRec& site = s.SiteArr.at(static_cast<size_t>(k));
  // FileNValidDays is grown to one counter per file so StoreDay can count into it by file index.
  if (site.FileNValidDays.size() < site.FileList.size()) site.FileNValidDays.resize(site.FileList.size(), 0);
  bool stopped = false;
  for (size_t i = 0; i < site.FileList.size() && !stopped; ++i) {
    const std::string& path = site.FileList[i];
    // Files that do not open, or whose logged span misses the array entirely, are listed
    // tab-separated and skipped.
    if (!OpenAlone(path) || files::Fs[kSlot].FirstLoggedMin > s.ArrEndMinute ||
        files::Fs[kSlot].LastLoggedMin < s.ArrStartMinute) {
      site.RejectedFileStr += path + "\t";
      continue;
    }
    ++s.FilesRead;
    sv.Pump();
    stopped = !ReadFileDays(s, sv, site, i);
  }
  // Slots are closed and the bar ended whether or not the read was stopped.
  files::CloseAllFileSlots();
  sv.Sink.EndProgressBar("Click here to show or hide the menu");
  return !stopped;
}

}  // namespace trends
