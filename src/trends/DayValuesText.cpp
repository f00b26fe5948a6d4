/*
 * Reads the day-values text held in TextFileLines into text sites, and writes an analysis back out
 * in the same layout. ReadTrendTextHeader runs first: it appends one site per header column after
 * the sites already present, recording FirstTextSite and LastTextSite, and sets the first and last
 * data day and minute. ReadTrendTextData then uses those site bounds with ArrStartDay and NDays to
 * place each line's cells in the sites' source day arrays. Both passes find the end of the data
 * with LastDayLine and parse day numbers through LineDayNumber, so they agree on which lines are
 * data.
 */
#include "trends/DayValuesText.h"

#include <string_view>

#include "files/DateSerial.h"
#include "trends/TrendMessages.h"
#include "trends/TrendText.h"

namespace trends {

namespace {

// Written for days without original data and for excluded days; it does not parse as an integer,
// so reading the file back leaves those days empty.
constexpr std::string_view kNoData = "#N/A";
// Day numbers whose minute numbers fit 32 bits.
constexpr int64_t kMaxDayNumber = INT32_MAX / files::MinutesPerDay;

// Text before the first tab, or the whole line when it has none, since substr takes npos as the
// rest of the line.
std::string_view FirstField(std::string_view line) { return line.substr(0, line.find('\t')); }

// Sets `day` only on success; values beyond plus or minus kMaxDayNumber are rejected so that
// multiplying by MinutesPerDay later cannot overflow 32 bits. Zero and negative days pass here and
// are screened by callers.
bool LineDayNumber(std::string_view line, int32_t& day) {
  int64_t v = 0;
  if (!TryParseInt64(FirstField(line), v) || v < -kMaxDayNumber || v > kMaxDayNumber) return false;
  day = static_cast<int32_t>(v);
  return true;
}

// Only non-negative integers count, so "#N/A", empty and negative cells are all treated as no
// data.
bool IsDayValue(std::string_view cell, int64_t& v) { return TryParseInt64(cell, v) && v >= 0; }

// True when any cell after the day number holds a value; a line of only "#N/A" cells does not
// widen the span of trend values.
bool HasDayValue(std::string_view line) {
  size_t tab = line.find('\t');
  while (tab != std::string_view::npos) {
    const size_t next = line.find('\t', tab + 1);
    int64_t v = 0;
    if (IsDayValue(line.substr(tab + 1, next == std::string_view::npos ? next : next - tab - 1), v)) return true;
    tab = next;
  }
  return false;
}

// The last line whose day number is positive: the end of the data, before any footer.
size_t LastDayLine(const std::vector<std::string>& lines) {
  for (size_t l = lines.size(); l-- > 1;) {
    int32_t day = 0;
    if (LineDayNumber(lines[l], day) && day > 0) return l;
  }
  return lines.size() > 1 ? 1 : 0;
}

// Cells go to sites by position, the first cell to FirstTextSite. More cells than text sites logs
// ERVD0004 and an empty cell ERVD0005; either ends this line but not the read, and cells already
// stored stay.
void ReadDayCells(tTrendState& s, const tTrendServices& sv, std::string_view line, size_t lineNo, int32_t dayIndex) {
  size_t tab = line.find('\t');
  int32_t site = s.FirstTextSite;
  while (tab != std::string_view::npos) {
    const size_t next = line.find('\t', tab + 1);
    const std::string_view cell = line.substr(tab + 1, next == std::string_view::npos ? next : next - tab - 1);
    if (site > s.LastTextSite) {
      LogTrendMessage(sv.Sink, "ERVD0004", std::to_string(lineNo));
      return;
    }
    if (cell.empty()) {
      LogTrendMessage(sv.Sink, "ERVD0005", std::to_string(lineNo));
      return;
    }
    tSiteRec& rec = s.SiteArr[static_cast<size_t>(site)];
    tDayVals& day = rec.SourceDayValArr[static_cast<size_t>(dayIndex)];
    int64_t v = 0;
    // A second line for the same day keeps the first value and warns once per site.
    if (day.OriginalData) {
      LogTrendMessage(sv.Sink, "WRVD0001", rec.SiteCode);
    } else if (IsDayValue(cell, v)) {
      day.Value = v;
      day.OriginalData = true;
      ++rec.NvalidDays;
    }
    // The site advances even for a cell without a value, keeping later cells aligned with their
    // columns.
    ++site;
    tab = next;
  }
}

}  // namespace

tTextHeaderInfo ReadTrendTextHeader(tTrendState& s, const tTrendServices& sv) {
  tBusyScope busy(sv);
  tTextHeaderInfo info;
  // Taken before the columns are added, so the text sites follow the sites that already exist.
  s.FirstTextSite = s.NSites;
  const std::vector<std::string>& lines = s.TextFileLines;
  const std::string_view header = lines.empty() ? std::string_view() : std::string_view(lines[0]);
  const size_t tab = header.find('\t');
  if (tab == std::string_view::npos || header.substr(0, tab) != "DayN") {
    LogTrendMessage(sv.Sink, "ERVDH0001", "");
    sv.Sink.AddTrendLogLine(tLogColour::Red, " ");
    s.PyraStop = true;
    return info;
  }
  // Each tab starts a column; a trailing tab passes an empty code to AddTrendSite.
  for (size_t at = tab; at != std::string_view::npos;) {
    const size_t next = header.find('\t', at + 1);
    AddTrendSite(s, std::string(header.substr(at + 1, next == std::string_view::npos ? next : next - at - 1)), true);
    at = next;
  }
  s.LastTextSite = s.NSites - 1;
  s.LastSiteIndex = s.NSites - 1;
  info.SitesFound = s.LastTextSite - s.FirstTextSite + 1;

  int32_t firstDay = 0;
  if (lines.size() < 2 || !LineDayNumber(lines[1], firstDay)) {
    LogTrendMessage(sv.Sink, "ERVDH0002", "");
    s.PyraStop = true;
    return info;
  }
  s.FirstDataDay = firstDay;
  s.FirstDataMinute = firstDay * files::MinutesPerDay;
  // lines has at least two entries here, so LastDayLine returns 1 or more and that line parses; at
  // worst it is the first line again and LastDataDay equals FirstDataDay.
  const size_t lastLine = LastDayLine(lines);
  LineDayNumber(lines[lastLine], s.LastDataDay);
  s.LastDataMinute = s.LastDataDay * files::MinutesPerDay;
  s.DataDaySpan = s.LastDataDay - s.FirstDataDay;

  bool found = false;
  int32_t first = 0;
  int32_t last = 0;
  // Example: lines for days 100 to 140 with values only on days 105 and 130 give TrendValuesInData
  // 25; no value anywhere leaves it 0.
  for (size_t l = 1; l <= lastLine; ++l) {
    int32_t day = 0;
    if (LineDayNumber(lines[l], day) && HasDayValue(lines[l])) {
      if (!found) first = day;
      found = true;
      last = day;
    }
  }
  info.TrendValuesInData = last - first;
  return info;
}

bool ReadTrendTextData(tTrendState& s, const tTrendServices& sv) {
  tBusyScope busy(sv);
  const std::vector<std::string>& lines = s.TextFileLines;
  const size_t lastLine = LastDayLine(lines);
  for (size_t l = 1; l <= lastLine; ++l) {
    int32_t day = 0;
    // Every line up to the last positive day needs a nonzero day number, so a blank line inside
    // the data ends the read, while the footer beyond it is never checked.
    if (!LineDayNumber(lines[l], day) || day == 0) {
      LogTrendMessage(sv.Sink, "ERVD0003", std::to_string(l));
      return false;
    }
    // 64-bit, so the difference of two 32-bit days cannot overflow. Example: ArrStartDay 1000 and
    // NDays 366 read days 1000 to 1364; day 1365 and days outside are skipped silently.
    const int64_t index = static_cast<int64_t>(day) - s.ArrStartDay;
    if (index >= 0 && index < s.NDays - 1) ReadDayCells(s, sv, lines[l], l, static_cast<int32_t>(index));
    // Pumping lets the window set PyraStop, which is checked straight after, so a stop takes
    // effect within one line.
    sv.Pump();
    if (s.PyraStop) return false;
  }
  // The lines are freed only on success; shrink_to_fit also releases their capacity.
  s.TextFileLines.clear();
  s.TextFileLines.shrink_to_fit();
  return true;
}

std::string OriginalDataText(const tTrendState& s) {
  std::string text = "DayN";
  for (const tSiteRec& site : s.SiteArr) text += "\t" + site.SiteCode;
  text += "\r\n";
  for (int32_t i = 0; i < s.NDays; ++i) {
    const auto di = static_cast<size_t>(i);
    // Exclusion is read from the first site's day alone and blanks the whole row to "#N/A" for
    // every site.
    const bool excluded = !s.SiteArr.empty() && s.SiteArr[0].SourceDayValArr[di].Excluded;
    // Unlike reading, this writes every day of the array, the last one included.
    text += std::to_string(s.ArrStartDay + i);
    for (const tSiteRec& site : s.SiteArr) {
      const tDayVals& day = site.SourceDayValArr[di];
      text += '\t';
      text += day.OriginalData && !excluded ? std::to_string(day.Value) : std::string(kNoData);
    }
    text += "\r\n";
  }
  // LastDayLine passes over this footer on reading because "Filters Used" has no day number.
  text += "Filters Used\r\n";
  for (const std::string& filter : s.FilterTexts) text += filter + "\r\n";
  return text;
}

bool SaveOriginalDataFile(const tTrendState& s, const std::string& path, std::string& error) {
  // The whole text is built in memory first, then written in one call that fills `error` on
  // failure.
  return WriteTextFileReplacing(path, OriginalDataText(s), error);
}

}  // namespace trends
