#pragma once
// Two batch tables for the Results memo, neither of which changes a file: how many logger-days a
// set of files holds on each calendar day, and one row of header facts per data file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace analysis {

// Logged minutes per calendar day (day = minute div 1440) over a run's files.
class tDayTable {
 public:
  // The minutes First .. Last of one file; Last itself does not count. A span that ends before
  // it starts adds nothing.
  void Add(int32_t First, int32_t Last);
  // "d/m/yyyy 00:00\t<logger-days, two decimals>" for every day from the first to the last day
  // of the spans added; none when nothing was added.
  std::vector<std::string> Rows() const;

 private:
  std::map<int32_t, int64_t> minutes_;  // by day
};

inline constexpr const char* kDayTableHeader = "Day of year\tN YEB days";
inline constexpr const char* kFileListingHeader =
    "Path\tFileName\tYEB\tSiteCode\tstarts\tends\tstartMin\tendMin\tLogdays\tLK1Clx/m\tLat\tLong\tWaterDepth\t"
    "YEBDepth\tLocation\tNofRisks\tNotes\tGMToffset\tEnc Classifier\tVN3 version\tVN3minor version";

// The listing row of the file open in slot FN (21 tab-separated columns). Tabs and line ends in
// the header's texts become blanks so that they keep to their column.
std::string FileListingRow(int FN, bool latLongAsDecimal);

// The open dialog's filter entry for the ticked kind boxes of the listing.
int ListingFilterIndex(bool vn1, bool vn3, bool lk1, bool lk3);

// The developer window's "Tabulate days" (through files::AnalysisServices).
void TF_TabulateDays(platform::Object* Sender);
// "List file times etc." and the Export page's "List file times".
void TF_ListFilesBtnClick(platform::Object* Sender);

// The page controls and the day table's entry in the file layer's analysis services.
void RegisterDayTables();

}  // namespace analysis
