/*
 * Turns an open card series and the Read SD page into a conversion job. PrepareLiskJob reads the
 * card header, then asks in turn about an early start, the logger number, over-long notes, an end
 * in the future, the start delay and the OFF minutes, and last shows the save dialog; any answer
 * that ends the run returns nothing before anything is written. A header that could not be read
 * does not stop the questions: they run on a zeroed header, and the save step then refuses every
 * path.
 */
#include "sdcard/LiskCardSetup.h"

#include <algorithm>

#include "files/Messages.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace sdcard {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFutureCheckBelow = 2'628'000;  // ON minutes above this are not believed
constexpr int kNotesLength = 44;

// Anything but mrYes, a closed box included, reads as no.
bool Yes(const std::string& question) {
  return files::MsgDlgAt(question, platform::MsgDlgType::Confirmation, platform::mbYesNo) == platform::mrYes;
}

// False when the header could not be read whole (reported in the upload log).
bool ReadCardHeader(tLiskCardSeries& series, tLiskCardHeader& header, tLiskHost& host) {
  // Zeroed first so that a short read leaves zeros rather than stale bytes after what arrived; the
  // caller goes on with this header either way.
  header.fill(0);
  const int64_t got = series.ReadHead(header.data(), LiskCardHeaderBytes);
  if (got == LiskCardHeaderBytes) return true;
  const std::string reason = got < 0 ? series.ErrorText() : "the file holds only " + std::to_string(got) + " bytes";
  host.UploadLine("Error\treading header from DATA0 file\tI/O error\t" + reason);
  return false;
}

// The logger number, confirmed or typed; nothing when the user cancelled.
std::optional<int> ConfirmYeb(tLiskCardHeader& header) {
  const int yeb = LiskYebOfHeader(header);
  const int answer = files::MsgDlgAt("YEB number = " + std::to_string(yeb) + "         OK?",
                                     platform::MsgDlgType::Confirmation, platform::mbYesNoCancel);
  if (answer == platform::mrCancel) return std::nullopt;
  // Any answer other than No or Cancel accepts the number read from the header.
  if (answer != platform::mrNo) return yeb;
  std::string typed;
  if (!platform::dialogs().InputQuery("YEB number", "Type the YEB number", typed)) return std::nullopt;
  // Text that is not a number becomes 0, as does a number outside 0..9999; the typed value is then
  // written into the header too.
  int32_t number = files::StrToIntDef(std::string(platform::TrimBlanks(typed)), 0);
  if (number < 0 || number > 9999) number = 0;  // the header holds four digits
  ApplyTypedYeb(header, number);
  return number;
}

// Pads a one-character box text, so "4" becomes "04"; empty or longer texts pass unchanged.
std::string TwoDigits(const std::string& text) { return text.size() == 1 ? "0" + text : text; }

// The first LK1 file as chosen in the save dialog; nothing when cancelled or refused.
std::optional<fs::path> ChooseFirstFile(const tLiskPanel& panel, int yeb, bool headerRead) {
  platform::SaveDialog dialog;
  dialog.InitialDir = panel.LK1Folder;
  dialog.FileName =
      LiskFirstFileName(panel.Place, panel.Year, TwoDigits(panel.Month), TwoDigits(panel.Day), yeb, panel.DateEntered);
  dialog.Filter = "LK1 files (*.LK1)|*.LK1";
  dialog.DefaultExt = "LK1";
  dialog.OverwritePrompt = true;
  if (!platform::dialogs().Execute(dialog)) return std::nullopt;
  const std::string chosen = dialog.FileName;
  // The test ignores letter case and looks at the whole chosen path, so a folder whose name holds
  // the word lets any file name through.
  const bool lisk = platform::AsciiLower(chosen).find("lisk") != std::string::npos;
  if (!headerRead || !lisk) {
    files::ShowMsg(lisk
                       ? "Failed to create this PC data file :  " + chosen
                       : "You may have tried to save the file to the SD card,\r\nor to another folder with a name that "
                         "does not include the word 'LISK'\r\n\r\nThis requirement is purely to prevent accidental "
                         "damage to the special formatting of the SD card");
    return std::nullopt;
  }
  // Blanks of the name (never of the folder) follow the "no gaps" box.
  fs::path path(chosen);
  path.replace_filename(files::TrimToUnderscores(path.filename().string()));
  // Whatever extension was typed is replaced, so "a.lk1" becomes "a.LK1".
  return path.replace_extension(".LK1");
}

}  // namespace

std::optional<tLiskJob> PrepareLiskJob(tLiskCardSeries& series, const tLiskPanel& panel, tLiskHost& host) {
  if (panel.StartMinute < LiskEarliestStart && !Yes("Start time is impossibly early. Do you wish to proceed?"))
    return std::nullopt;
  tLiskCardHeader card{};
  const bool headerRead = ReadCardHeader(series, card, host);

  const std::optional<int> yeb = ConfirmYeb(card);
  if (!yeb) return std::nullopt;
  // This is only a warning; the length is counted after conversion to Latin-1, so a multi-byte
  // UTF-8 letter counts once.
  if (static_cast<int>(platform::Utf8ToLatin1(panel.Site.Notes).size()) > kNotesLength)
    files::ShowMsg("Notes will be limited to 44 characters");

  tLiskJob job;
  job.Yeb = *yeb;
  job.Settings = LiskSettingsOf(card, job.Yeb);
  const int32_t now = panel.NowMinute ? panel.NowMinute() : LiskCurrentMinute();
  const tLiskSummary summary = LiskSummaryOf(card);
  job.FirstMinute = panel.StartMinute + 1;
  // Skipped when the ON time is at or above the cap; the sum is widened to 64 bits. E.g. start
  // minute 1,000 gives first minute 1,001, and 500 ON minutes end at 1,501, past now 1,400 plus 1,
  // so the question is asked; Yes ends the run so the time can be changed.
  if (summary.OnMinutes < kFutureCheckBelow && int64_t{job.FirstMinute} + summary.OnMinutes > int64_t{now} + 1 &&
      Yes("File appears to end in the future.\r\nDo wish to change the time entered as the YEB start time?"))
    return std::nullopt;

  const int delay = job.Settings.Delay;
  // The delay moves the first minute only when accepted, and the summary line then records it;
  // otherwise it records 0.
  const bool delayAccepted = delay > 0 && Yes("Start was delayed by " + std::to_string(delay) + " mins.  Accept?");
  if (delayAccepted) job.FirstMinute += delay;

  if (summary.Known) {
    host.SummaryLabel("Time YEB ON reported  " + files::MinutesToDurationText(summary.OnMinutes) + "    " +
                      files::IntToStrThousands(summary.Blocks / 2048) + "Mb");
    // Integer division: 100 blocks give a step of 0, raised to 1; 2,048 blocks show as "1Mb".
    job.ProgressStep = std::max<int64_t>(summary.Blocks / 120, 1);
  } else {
    host.SummaryLabel("No summary found");
  }
  const int off = job.Settings.OffMinutes;
  const bool offAccepted =
      off > 0 && Yes("YEB was set to be OFF for " + std::to_string(off) + " mins between ON minutes .  Accept?");
  job.Summary = LiskSummaryLine(job.Yeb, summary, delayAccepted ? delay : 0, off, offAccepted);
  // A refused OFF setting reaches the header build only as this flag.
  job.Header = BuildLK1Header(card, panel.Site, job.Yeb, job.Settings, off > 0 && !offAccepted);
  SetLK1FirstMinute(job.Header, job.FirstMinute, now);

  const std::optional<fs::path> first = ChooseFirstFile(panel, job.Yeb, headerRead);
  if (!first) return std::nullopt;
  job.FirstLK1 = *first;
  job.SkipBytes = files::StrToIntDef(panel.SkipBytes, 0);
  // A blank or non-numeric box falls back to 12 blanks in a row, and a bad skip count to 0.
  job.BlanksLimit = files::StrToIntDef(panel.BlanksLimit, 12);
  job.Admin = panel.Admin;
  job.NowMinute = panel.NowMinute;
  return job;
}

}  // namespace sdcard
