#include "analysis/WavIndexSearch.h"

#include <algorithm>

namespace analysis {

tWavIndexPick FindSourceWavEntry(const std::vector<files::tWavFileTimesRecord>& e, int32_t mn, int32_t second) {
  const int32_t last = static_cast<int32_t>(e.size()) - 1;
  int32_t i = 1;
  while (i <= last && e[static_cast<size_t>(i)].MinN < mn) ++i;
  if (i > last) return {0, "No wav file found for target minute"};
  const auto at = [&](int32_t j) -> const files::tWavFileTimesRecord& { return e[static_cast<size_t>(j)]; };
  // Step on only while the entry starts before the target: stepping first, as a repeat loop
  // would, passed over the entry that holds a time in a minute no entry starts in, and named the
  // file after it.
  if (!(i == last && at(i).MinN == mn)) {
    while (!(i > last || second <= at(i).Second || at(i).MinN > mn)) ++i;
  }
  if (i > last) return {0, "No wav file found for target time"};
  if (!(second >= at(i).Second && at(i).MinN <= mn)) --i;
  return {std::max(1, i), {}};
}

std::string SourceWavNameAtLine(std::istream& index, int32_t entry) {
  index.clear();
  index.seekg(0);
  std::string line, read;
  for (int32_t n = 0; n < entry && std::getline(index, read); ++n) line = read;
  index.clear();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t tab = line.rfind('\t');
  return tab == std::string::npos ? line : line.substr(tab + 1);
}

}  // namespace analysis
