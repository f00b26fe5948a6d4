/*
 * Builds a detection and noise summary of LK3 files, one tab-separated line per file under the
 * fixed 18-field header. NoiseListingLine reads one open slot from its first logged minute until
 * the reader leaves play. Each click sets detection flags for its minute. When a minute closes,
 * those flags are ORed into the running 10-minute block and clock hour, and the block and hour
 * flags are added to counts at each boundary. TF_ListNoiseBtnClick asks for files, reopens each
 * one alone in slot 1 and appends that file's line, or a short note, to the data memo.
 */
#include "exports/NoiseListing.h"

#include <array>
#include <filesystem>
#include <vector>

#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/State.h"
#include "exports/ExportState.h"
#include "files/DiskFiles.h"
#include "files/FileDetails.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/MinuteWalk.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

namespace exports {

namespace {

using files::Fs;

// 9 fixed figures plus 3 kinds × 3 periods = 18, so every line, note lines included, has as many
// tab fields as the header.
constexpr int kFields = 18;  // of the header

// The three detections the listing counts: NBHF clicks of any quality, NBHF and dolphin clicks of
// trains of moderate or high quality.
enum { kNBHFall, kNBHFmod, kDolMod, kKinds };
using tFlags = std::array<bool, kKinds>;
using tCounts = std::array<int64_t, kKinds>;

// Adds 1 to each kind's count whose flag is set, so a period counts at most once per kind.
void AddFlags(tCounts& counts, const tFlags& flags) {
  for (size_t k = 0; k < kKinds; ++k) counts[k] += flags[k] ? 1 : 0;
}

void OrFlags(tFlags& into, const tFlags& flags) {
  for (size_t k = 0; k < kKinds; ++k) into[k] = into[k] || flags[k];
}

// A line of the file's name and a text, with the header's number of fields.
std::string NoteLine(const std::string& name, const std::string& text) {
  // The other 16 fields stay empty strings, which keeps a note line as wide as the header.
  std::vector<std::string> v(kFields);
  v[0] = name;
  v[1] = text;
  return JoinTabbed(v);
}

// Callers only reach this when the denominator is above zero; e.g. 30 of 1440 minutes gives about
// 2.08.
std::string Percent(int64_t count, int64_t of) { return files::FormatGeneral(static_cast<double>(count) * 100 / of); }

}  // namespace

std::string NoiseListingLine(int FN) {
  files::TFileRec& f = Fs[FN];
  // Starts at the first logged minute so a partial first block or hour can be detected by its
  // minute number.
  files::GoToTimeInFile(FN, f.FirstLoggedMin, 0);
  tFlags minute{}, block{}, hour{};
  tCounts dpm{}, dp10m{}, dph{};
  int64_t minsOn = 0, allClicks = 0, clicksRead = 0, above120 = 0, lostTime = 0, hourNoise = 0;
  int32_t noisyHours = 0, truncMins = 0, hourGoodClicks = 0;
  int64_t blocks = 0, hours = 0;
  // The first block or hour counts only when the file starts with it.
  bool blockWhole = f.FirstLoggedMin % 10 == 0, hourWhole = f.FirstLoggedMin % 60 == 0;
  // With a click limit of 4096 per minute, an hour is noisy above 15 × 4096 = 61440 raw clicks.
  const int64_t noisyLimit = int64_t{kNoisyHourLimitMinutes} * f.FileMinutecountLimit;
  while (f.InPlay) {
    files::ReadNextRecord(FN);
    // A record whose type is below 128 is read here as a click, adds to the current minute's flags
    // and never closes a minute.
    if (f.NRtypeN < 128) {
      const files::tClk& c = f.NrClk;
      ++clicksRead;
      if (c.ClkKHZinUse > 120) ++above120;
      const bool good = c.Qn > 1;
      if (good) ++hourGoodClicks;
      minute[kNBHFall] = minute[kNBHFall] || c.SpClass == files::spHP;
      minute[kNBHFmod] = minute[kNBHFmod] || (good && c.SpClass == files::spHP);
      minute[kDolMod] = minute[kDolMod] || (good && c.SpClass == files::spDOL);
      continue;
    }
    // Only a record that closes a minute gets past this; other non-click records are skipped.
    const auto closed = files::ClosedMinute(f);
    if (!closed) continue;
    const files::tMinuteFeatureRec& m = closed->Features;
    // A minute's own good clicks are counted before it closes, so the minute that holds the hour's
    // first good click already adds nothing.
    if (hourGoodClicks == 0) hourNoise += m.NrawClxInMin;
    allClicks += m.NrawClxInMin;
    if (closed->ON) {
      ++minsOn;
      if (hourGoodClicks == 0 && m.MinTruncated) {
        ++truncMins;
        // Lost time of a truncated minute is what is left of 183; e.g. a last click at 120 adds
        // 63.
        lostTime += 183 - m.VirtLastClkTimeInMin;
      }
    }
    // The closing minute is merged before the boundary tests so it counts in the block and hour it
    // ends.
    OrFlags(block, minute);
    OrFlags(hour, minute);
    // Minute 9 of each ten ends a block; a partial first block is skipped, and the last block is
    // never counted unless its minute 9 closes.
    if (closed->Mn % 10 == 9) {
      if (blockWhole) {
        AddFlags(dp10m, block);
        ++blocks;
      }
      blockWhole = true;
      block = {};
    }
    // The same rule for clock hours; the hour's noise and good-click count restart here, whether
    // or not the hour was counted.
    if (closed->Mn % 60 == 59) {
      if (hourWhole) {
        AddFlags(dph, hour);
        ++hours;
        if (hourNoise > noisyLimit) ++noisyHours;
      }
      hourWhole = true;
      hour = {};
      hourGoodClicks = 0;
      hourNoise = 0;
    }
    AddFlags(dpm, minute);
    minute = {};
  }

  // The ninth field is lostTime / (minsOn × 1.8); e.g. 90 lost units over 50 minutes on gives
  // 1.00.
  std::vector<std::string> v = {f.ShortName,
                                files::FormatFixed(minsOn / 1440.0, 5, 1),
                                std::to_string(hours),
                                std::to_string(minsOn),
                                std::to_string(allClicks),
                                files::FormatFixed(clicksRead > 0 ? above120 * 100.0 / clicksRead : 0, 5, 1),
                                std::to_string(noisyHours),
                                std::to_string(truncMins),
                                files::FormatFixed(minsOn > 0 ? lostTime / (minsOn * 1.8) : 0, 4, 2)};
  // Any zero denominator gives the note in place of all nine percent fields.
  if (minsOn == 0 || blocks == 0 || hours == 0) {
    v.emplace_back("File duration too short");
    v.resize(kFields);
    return JoinTabbed(v);
  }
  // Per kind, in header order: share of minutes on, of whole blocks, of whole hours.
  for (size_t k = 0; k < kKinds; ++k) {
    v.push_back(Percent(dpm[k], minsOn));
    v.push_back(Percent(dp10m[k], blocks));
    v.push_back(Percent(dph[k], hours));
  }
  return JoinTabbed(v);
}

void TF_ListNoiseBtnClick(platform::Object*) {
  // Returns at once while a batch or the train finder is busy.
  if (files::BatchRunning || files::TrainFinderBusy) return;
  display::Ctl<platform::CheckBox>("IgnoreFilters").SetChecked(true);
  platform::OpenDialog& dialog = files::MainOpenDialog();
  dialog.Title = "Select one or more .LK3 files to process";
  dialog.FilterIndex = files::OpenFilterLK3;
  dialog.MultiSelect = true;
  if (!dialog.Execute() || dialog.Files.empty()) {
    files::ShowTimedMessage(2000, "No Files selected");
    return;
  }
  // The list is copied because the shared dialog's list is cleared right after.
  const std::vector<std::string> chosen = dialog.Files;
  dialog.Files.clear();
  {
    // The job lives only inside this block, so it ends before the completion captions are set.
    display::TLongJob job({.KeepAwake = true});
    auto& big = display::Ctl<platform::Label>("BigLbl");
    big.SetCaption("Exporting detection and noise summaries");
    files::AddDataMemoLine(kNoiseListingHeader);
    for (size_t i = 0; i < chosen.size(); ++i) {
      big.SetCaption(std::to_string(i + 1) + " of " + std::to_string(chosen.size()));
      // The file with the LK3 extension next to the chosen name is the one opened, whatever
      // extension was picked.
      const std::filesystem::path path = files::SiblingFile(chosen[i], ".LK3");
      // Closing every slot first leaves slot 1 free, and each file in turn is read from slot 1.
      files::CloseAllFileSlots();
      // A missing file is not opened, so the check below reports "not opened".
      if (std::filesystem::exists(path)) files::OpenFileInSlot(path.string(), 1, true);
      const files::TFileRec& f = Fs[1];
      if (!f.Open)
        files::AddDataMemoLine(NoteLine(path.filename().string(), "not opened"));
      else if (f.FileType != files::ftLK3)
        files::AddDataMemoLine(NoteLine(f.ShortName, "not a LK3 file"));
      else
        files::AddDataMemoLine(NoiseListingLine(1));
      // A true poll stops the loop; lines already written stay in the memo.
      if (job.Poll()) break;
    }
  }
  display::Ctl<platform::Label>("CurrentActivityLbl").SetCaption("Batch export completed");
  display::Ctl<platform::Label>("BigLbl").SetCaption("Noise listing completed");
  auto& pp = display::Ctl<platform::PageControl>("pp");
  // Shows the menu page when the page control is hidden, so the Results tab can then be shown.
  if (!pp.Visible()) display::TF_MenuBtnClick(display::F);
  pp.SetActivePage(&display::Ctl<platform::TabSheet>("Results"));
  files::RefreshFileDetailsPage();
}

}  // namespace exports
