/*
 * Turns the date and time typed in DropTimeTextEdit into a minute number and moves the display
 * there. SplitDate cuts the text into day, month, year and a rest. ReadMoveToText and
 * ReadDropTimeText each split that rest into an hour and a minute in their own way. Encode then
 * needs all five parts to read as numbers before files::TryEncodeMinute builds the minute.
 * TF_GoToTimeBtnClick shows the minute number, then either hands the minute to the array viewer's
 * hooks or starts the screen at it.
 */
#include "display/GoToTime.h"

#include "display/Hooks.h"
#include "display/MenuPage.h"
#include "display/Navigation.h"
#include "display/PlotArea.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/DateSerial.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <string_view>

namespace display {

namespace {

// Typed minutes at or below this are taken for minute numbers of no data: "Move to:" only shows
// the number.
constexpr int32_t kLowestMoveToMinute = 49'999'999;

// A whole number after any leading blanks.
bool PartNumber(std::string_view part, int32_t& value) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  // Only leading blanks are skipped here; whatever follows the number is left for TryStrToInt to
  // accept or reject.
  return files::TryStrToInt(std::string(part), value);
}

struct tTextParts {
  std::string_view Day, Month, Year, Rest;  // Rest: what follows the blank after the year
  bool HasRest = false;
};

// day/month/year, then a blank and the rest.
bool SplitDate(std::string_view text, tTextParts& parts) {
  // For "d/m/y h:mi", Day is "d", Month is "m", Year is "y" and Rest is "h:mi"; a text with fewer
  // than two slashes fails at once.
  const size_t slash1 = text.find('/');
  if (slash1 == std::string_view::npos) return false;
  const size_t slash2 = text.find('/', slash1 + 1);
  if (slash2 == std::string_view::npos) return false;
  parts.Day = text.substr(0, slash1);
  parts.Month = text.substr(slash1 + 1, slash2 - slash1 - 1);
  const std::string_view afterYear = text.substr(slash2 + 1);
  const size_t blank = afterYear.find(' ');
  // With no blank after the year, find gives npos, so Year takes everything after the second slash
  // and HasRest stays false.
  parts.Year = afterYear.substr(0, blank);
  parts.HasRest = blank != std::string_view::npos;
  if (parts.HasRest) parts.Rest = afterYear.substr(blank + 1);
  return true;
}

// Day, month and year are not range-checked here; only TryEncodeMinute decides whether they make a
// date.
bool Encode(const tTextParts& parts, std::string_view hour, std::string_view minute, int32_t& mn) {
  int32_t d = 0, mo = 0, y = 0, h = 0, mi = 0;
  if (!PartNumber(parts.Day, d) || !PartNumber(parts.Month, mo) || !PartNumber(parts.Year, y) ||
      !PartNumber(hour, h) || !PartNumber(minute, mi))
    return false;
  return files::TryEncodeMinute(y, mo, d, h, mi, mn);
}

std::string DropTimeText() { return Ctl<platform::Edit>("DropTimeTextEdit").Text(); }

void ShowMinuteNumber(int32_t mn) { Ctl<platform::Edit>("MinuteNumberTranslatorEdit").SetText(std::to_string(mn)); }

// "Move to:" while the array viewer runs: the viewer draws the typed minute on a cleared display.
void ArrayViewMoveTo(int32_t mn) {
  HideMenuPageIfShown();
  ClearPlotArea(platform::clBlack);
  if (Hooks.DrawArrayViewLegend) Hooks.DrawArrayViewLegend();
  if (Hooks.ArrayViewGoToMinute) Hooks.ArrayViewGoToMinute(mn);
}

}  // namespace

bool ReadMoveToText(const std::string& Text, int32_t& Minute) {
  tTextParts parts;
  if (!SplitDate(Text, parts) || !parts.HasRest) return false;
  const size_t colon = parts.Rest.find(':');
  if (colon == std::string_view::npos) return false;
  // Only the leading digits after the colon count, so "h:05xyz" reads minute "05", and an empty
  // digit run makes PartNumber fail.
  std::string_view minute = parts.Rest.substr(colon + 1);
  size_t digits = 0;
  while (digits < minute.size() && files::DigitChars.Contains(static_cast<unsigned char>(minute[digits]))) ++digits;
  return Encode(parts, parts.Rest.substr(0, colon), minute.substr(0, digits), Minute);
}

bool ReadDropTimeText(const std::string& Text, int32_t& Minute) {
  tTextParts parts;
  if (!SplitDate(Text, parts) || !parts.HasRest) return false;
  std::string_view rest = parts.Rest;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view minute = rest.substr(colon + 1);
  // The minute ends at a second colon, so "h:05:30" reads minute "05", while "05xyz" is passed
  // whole to PartNumber.
  return Encode(parts, rest.substr(0, colon), minute.substr(0, minute.find(':')), Minute);
}

void TF_GoToTimeBtnClick(platform::Object*) {
  const std::string text = DropTimeText();
  if (text.empty()) return;
  int32_t M = 0;
  if (!ReadMoveToText(text, M)) {
    files::ShowTimedMessage(10000, kDateFormatError);
    return;
  }
  ShowMinuteNumber(M);
  // The minute number is still shown before this early return, so a small typed value can be read
  // off without moving the display.
  if (M <= kLowestMoveToMinute) return;
  if (files::ArrayViewActive) {
    ArrayViewMoveTo(M);
    return;
  }
  // The minute must lie within RangeStartMin..RangeEndMin inclusive, and at least one file must be
  // open, or nothing moves.
  if (M < files::RangeStartMin || M > files::RangeEndMin || files::NofOpenFiles == 0) return;
  HideMenuPageIfShown();
  // The screen that starts at the typed minute: refresh draws the screen one span before the end.
  ShowScreenEndingAt(files::RecTimeAdd({M, 0}, ScreenSpan));
}

void TF_DropTimeTextEditDblClick(platform::Object* Sender) { TF_GoToTimeBtnClick(Sender); }

bool TryParseDropTimeText(int32_t& Minute) {
  if (!ReadDropTimeText(DropTimeText(), Minute)) {
    files::ShowTimedMessage(10000, kDateFormatError);
    return false;
  }
  ShowMinuteNumber(Minute);
  return true;
}

int32_t ParseDropTimeText() {
  int32_t M = 0;
  return TryParseDropTimeText(M) ? M : 0;
}

}  // namespace display
