/*
 * Turns the sector arithmetic of a radial calibration into text. It builds the status messages for
 * the marker count, the sector ranges and the gaps. The report lines hold a heading, a date line,
 * a temperature line with both click totals, one table per band and the count of logged test
 * signals.
 */
#include "sdcard/RadialReportText.h"

#include <cmath>

#include "files/TextHelpers.h"

namespace sdcard {

namespace {

constexpr const char* kDegC = "\xC2\xB0";  // the degree sign
constexpr const char* kMicro = "\xC2\xB5";  // the micro sign

// Each table opens with a blank line, then its title and column heading; sector s is labelled 5*s
// degrees, so sector 3 reads "15".
void AddTable(std::vector<std::string>& lines, const char* title, const tSectorBand& band) {
  lines.emplace_back();
  lines.emplace_back(title);
  lines.push_back(std::string("Degrees\tdB re 1") + kMicro + "Pa rms");
  for (int s = 0; s < kRadialSectors; ++s)
    lines.push_back(std::to_string(5 * s) + "\t" + SectorLevelText(band.Mean[static_cast<size_t>(s)], band.Level));
}

}  // namespace

std::string MarkerCountMessage(int32_t markers) {
  if (markers < kMinTurnMarkers)
    return " only " + std::to_string(markers) + " rotation markers found. No result generated";
  return std::to_string(markers) + " rotation markers found";
}

std::string SectorRangeMessage(const tRadialSectors& r) {
  return "Hi Minimum = " + std::to_string(r.Hi.Minimum) + "    Hi Maximum = " + std::to_string(r.Hi.Maximum) +
         "    Lo Minimum = " + std::to_string(r.Lo.Minimum) + "    Lo Maximum = " + std::to_string(r.Lo.Maximum);
}

std::string GapsMessage(const tRadialSectors& r) {
  // Once either band has a gap or a signal was left out, both gap counts are given, even zero
  // ones.
  if (r.Hi.Gaps == 0 && r.Lo.Gaps == 0 && r.SignalsBeyondSectors == 0) return "";
  std::string text = std::to_string(r.Hi.Gaps) + " gaps in 130kHz record    " + std::to_string(r.Lo.Gaps) +
                     " gaps in 70kHz record";
  if (r.SignalsBeyondSectors > 0)
    text += "    " + std::to_string(r.SignalsBeyondSectors) + " test signals beyond sector 71 of their turn left out";
  return text;
}

std::string SectorLevelText(int32_t mean, int64_t level) {
  // A non-positive mean or level leaves no logarithm or divides by zero. E.g. a mean of 200
  // against a level of 100 is 20·log10(2), about 6.02 dB, before formatting.
  if (mean <= 0 || level <= 0) return "no data";
  return files::FormatOneSignificantDigit(20 * std::log10(static_cast<double>(mean) / static_cast<double>(level)));
}

std::vector<std::string> RadialReportLines(const tRadialSectors& r, const std::string& date,
                                           const std::string& temperature) {
  std::vector<std::string> lines = {
      "The position of the top of each radial chart is marked on the YEB by a line that is under the rubber "
      "bumper nearest the hydrophone.",
      "Date " + date,
      "Water temperature " + temperature + kDegC + "C (results adjusted to 12" + kDegC + "C)\t130kHz clicks: " +
          std::to_string(r.Hi.Total) + "\t70kHz clicks: " + std::to_string(r.Lo.Total),
  };
  AddTable(lines, "130kHz", r.Hi);
  AddTable(lines, "70kHz", r.Lo);
  lines.emplace_back();
  lines.push_back(std::to_string(r.SignalsLogged) + " test signals logged");
  return lines;
}

}  // namespace sdcard
