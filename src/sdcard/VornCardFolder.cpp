/*
 * Lists the card folder once, parses each name case-blind into a layout, series and number, and
 * groups the found files into series ordered by series, then number. Parsing uses the
 * ASCII-lowered name, while the duplicate choice and the stored paths use the name as listed;
 * VornCardFileName spells a layout, series and number back into the logger's form.
 */
#include "sdcard/VornCardFolder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>

#include "platform/TextCodec.h"

namespace sdcard {

namespace {

constexpr int kOverflowSeries = 10;
constexpr int kVDataSet = -1;
constexpr int kLastStartCounter = 29;

// A decimal number as the logger writes it: no sign, no leading zero, at most six digits.
std::optional<int> PlainNumber(std::string_view s) {
  // Rejects empty text, more than six digits (so the value stays below 1,000,000) and a leading
  // zero except for "0" itself: "07" gives nullopt, "0" gives 0.
  if (s.empty() || s.size() > 6 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

struct tParsed {
  tVornLayout Layout;
  int Series;
  int Number;
};

// `lower`: the name in small letters.
std::optional<tParsed> ParseName(const std::string& lower) {
  constexpr std::string_view ext = ".qze";
  if (lower.size() <= ext.size() || lower.compare(lower.size() - ext.size(), ext.size(), ext) != 0) return std::nullopt;
  const std::string_view stem = std::string_view(lower).substr(0, lower.size() - ext.size());
  if (stem == "overflow") return tParsed{tVornLayout::Numbered, kOverflowSeries, 0};
  // Eight characters, a digit, then "vorn": "0vorn007" gives series 0, number 7; such a name with
  // a non-digit counter is rejected outright and never tried as V_DATA.
  if (stem.size() == 8 && stem[0] >= '0' && stem[0] <= '9' && stem.substr(1, 4) == "vorn") {
    const std::string_view ccc = stem.substr(5);
    if (std::all_of(ccc.begin(), ccc.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return tParsed{tVornLayout::Numbered, stem[0] - '0', (ccc[0] - '0') * 100 + (ccc[1] - '0') * 10 + (ccc[2] - '0')};
    return std::nullopt;
  }
  const size_t data = stem.find("_data");
  // The first "_data" splits the set from the file number, and nothing before it is no set, so
  // "_data3" is rejected; "v_data3" gives set -1, number 3 and "2_data0" gives set 2, number 0.
  if (data == std::string_view::npos || data == 0) return std::nullopt;
  const auto n = PlainNumber(stem.substr(data + 5));
  if (!n) return std::nullopt;
  const std::string_view set = stem.substr(0, data);
  if (set == "v") return tParsed{tVornLayout::VData, kVDataSet, *n};
  if (const auto k = PlainNumber(set)) return tParsed{tVornLayout::VData, *k, *n};
  return std::nullopt;
}

}  // namespace

tVornCardFiles FindVornCardSeries(const std::filesystem::path& folder) {
  // Series, then number, of each layout; of several spellings of one name the first in name
  // order is taken, so the choice never varies.
  std::map<std::pair<int, int>, tCardFileRef> found[2];
  bool anyVData = false;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const std::string name = it->path().filename().string();
    const auto parsed = ParseName(platform::AsciiLower(name));
    if (!parsed) continue;
    const bool vdata = parsed->Layout == tVornLayout::VData;
    // Only a V_DATA<n> file (set -1) forces the V_DATA layout; <k>_DATA<n> files alone do not.
    anyVData = anyVData || (vdata && parsed->Series == kVDataSet);
    auto& slot = found[vdata ? 1 : 0][{parsed->Series, parsed->Number}];
    // A new slot has an empty path; otherwise the listed name that compares lower replaces the one
    // held, whatever order the listing gives.
    if (slot.Path.empty() || name < slot.Path.filename().string()) {
      const auto size = it->file_size(fileEc);
      slot = {parsed->Number, it->path(), fileEc ? 0 : static_cast<int64_t>(size)};
    }
  }

  tVornCardFiles card;
  // A listing error ends the loop, but what was found before it is still returned.
  if (ec) card.ListError = folder.string() + ": " + ec.message();
  // V_DATA is chosen when a V_DATA<n> file exists or no numbered file does, so a card of only
  // <k>_DATA<n> files is still read as V_DATA.
  const bool vdata = anyVData || found[0].empty();
  const auto& chosen = found[vdata ? 1 : 0];
  if (chosen.empty()) return card;
  card.Layout = vdata ? tVornLayout::VData : tVornLayout::Numbered;
  for (const auto& [key, file] : chosen) {
    // The map is ordered by series, then number, so a series' files are adjacent and a change of
    // series number opens the next series.
    if (card.Series.empty() || card.Series.back().Number != key.first) card.Series.push_back({key.first, {}});
    card.Series.back().Files.push_back(file);
    card.TotalBytes += file.Size;
  }
  tCardSeries& first = card.Series.front();
  // Only series 0 of the numbered layout may start above 0: a first counter of 12 sets Start to
  // 12, while 35 leaves it 0.
  if (card.Layout == tVornLayout::Numbered && first.Number == 0 && first.Files.front().Number <= kLastStartCounter)
    first.Start = first.Files.front().Number;
  return card;
}

std::string VornCardFileName(tVornLayout layout, int series, int number) {
  if (layout == tVornLayout::VData)
    return (series == kVDataSet ? std::string("V") : std::to_string(series)) + "_DATA" + std::to_string(number) + ".QZE";
  if (series == kOverflowSeries) return "OVERFLOW.QZE";
  std::string ccc = std::to_string(number);
  // Counters are padded to three digits, 7 to "007"; a counter of four digits stays as it is.
  ccc.insert(0, ccc.size() < 3 ? 3 - ccc.size() : 0, '0');
  return std::to_string(series) + "VORN" + ccc + ".QZE";
}

}  // namespace sdcard
