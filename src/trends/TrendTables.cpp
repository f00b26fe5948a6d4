/*
 * Builds the clipboard tables from the finished results using tTable, which joins the cells of a
 * line with tabs and ends every line with CR LF. Each table writes a header line and then one line
 * per site, file or trend value; trend values without matched days get #N/A cells so that the
 * columns stay aligned. Sums are shown with Ballast added. At reads a vector by index and returns
 * a zero value outside it, so a short array gives zero cells rather than an exception.
 */
#include "trends/TrendTables.h"

#include <algorithm>
#include <vector>

#include "files/DateSerial.h"
#include "files/Rounding.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"

namespace trends {

namespace {

constexpr const char* kNA = "#N/A";

// Lines of tab-separated cells, CR LF after every line.
class tTable {
 public:
  // The first cell of a line replaces what Line held and later cells get a leading tab, so
  // Cells({"a", "b"}).End() adds "a\tb\r\n".
  tTable& Cell(const std::string& text) {
    if (!Open) Line.clear();
    else Line += '\t';
    Line += text;
    Open = true;
    return *this;
  }
  tTable& Cells(std::initializer_list<std::string> texts) {
    for (const std::string& t : texts) Cell(t);
    return *this;
  }
  // Appends `text` as it stands: it may hold tabs of its own.
  tTable& Raw(const std::string& text) {
    // No tab is put in front, so text that follows cells must start with its own "\t".
    Line += text;
    Open = true;
    return *this;
  }
  tTable& End() {
    // An End with no cells writes an empty line, CR LF alone.
    Text += Line + "\r\n";
    Line.clear();
    Open = false;
    return *this;
  }
  std::string Text;

 private:
  std::string Line;
  bool Open = false;
};

std::string Int(int64_t v) { return std::to_string(v); }

// A change in per cent of a ratio (1.5 is 50.000).
std::string Pct(float ratio) { return PercentCell((static_cast<double>(ratio) - 1) * 100); }

std::string MidPoint(const tTrendState& s, int32_t t) {
  // Trend value t stands at day FirstDay + t, converted to minutes; t 0 is the first day at
  // midnight.
  return files::MinuteToDateTimeText((s.FirstDay + t) * files::MinutesPerDay);
}

// The header's tail of both trend series.
std::string RunsTail(const tTrendState& s, const char* dataCaption) {
  return "N of runs=\t" + Int(s.NRuns) + "\t" + dataCaption + "\tBallast Value=\t" + FloatCell(s.Ballast);
}

std::vector<const tSiteRec*> SelectedSites(const tTrendState& s) {
  std::vector<const tSiteRec*> sites;
  for (const tSiteRec& site : s.SiteArr)
    if (site.UserSelectedForAnalysis) sites.push_back(&site);
  return sites;
}

template <class T>
T At(const std::vector<T>& v, int32_t i) {
  // An index below 0 or past the end gives T{}, 0 for numbers.
  return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : T{};
}

}  // namespace

std::string FloatCell(double v) { return files::FormatGeneral(v); }
std::string PercentCell(double v) { return files::FormatFixed(v, 3, 3); }
std::string Percent2Cell(double v) { return files::FormatFixed(v, 3, 2); }
std::string DateCell(int32_t day) { return files::MinuteToDMYText(day * files::MinutesPerDay); }

std::string SiteListTable(const tTrendState& s) {
  tTable t;
  // The header names six columns; a virtual site's line fills four of them.
  t.Cells({"Site name", "Site valid Days", "File valid days", "read from file", "Site file name", "File site code"}).End();
  for (size_t i = 0; i < s.SiteArr.size(); ++i) {
    const tSiteRec& site = s.SiteArr[i];
    // A virtual site gets one line without file cells; any other site gets one line per file.
    if (site.VirtualSite) {
      t.Cells({site.SiteCode, Int(site.NvalidDays), "", "FALSE"}).End();
    } else {
      for (size_t j = 0; j < site.FileList.size(); ++j) {
        t.Cells({site.SiteCode, Int(site.NvalidDays), Int(At(site.FileNValidDays, static_cast<int32_t>(j))), "TRUE",
                 site.FileList[j], j < site.FileSiteCode.size() ? site.FileSiteCode[j] : std::string()})
            .End();
      }
    }
    // The rejected paths each end in a tab of their own; an empty cell follows them.
    if (!site.RejectedFileStr.empty()) t.Cells({site.SiteCode, "", "", "Excluded"}).Raw("\t" + site.RejectedFileStr + "\t").End();
    // Site numbers in the closing line count from 1.
    t.Cell("end of data from site " + Int(static_cast<int64_t>(i) + 1)).End();
  }
  return t.Text;
}

std::string OverallTrendTable(const tTrendState& s) {
  const tGlobalRec& g = s.GlobalResults;
  tTable t;
  // The header is written as one raw text because it carries the data start and the run settings
  // after the column names.
  t.Raw("YrN\tYr/Yr mid point\tSumYr1\tSumYr2\tSumYr2/SumYr1\t5thCentile\t95thCentile\tN matched days\tData start = \t" +
        DateCell(s.FirstDay) + "\t" + RunsTail(s, "Data: Sum of all resampling runs"))
      .End();
  const double ballast = s.Ballast;
  for (int32_t i = 0; i < s.NTrend; ++i) {
    const tGlobalYearVals y = At(g.YearVals, i);
    t.Cells({Int(i), MidPoint(s, i)});
    if (y.NofMatchedDays > 0) {
      // Year 1 is held at 1 or more before the ballast is added and Year 2 is not: sums of 0 with
      // ballast 2.5 show as 3.5 and 2.5.
      t.Cells({FloatCell(static_cast<double>(std::max<int64_t>(1, y.AllRunsYr1Sum)) + ballast),
               FloatCell(static_cast<double>(y.AllRunsYr2Sum) + ballast), FloatCell(y.PyraVal)});
      // The centiles are only computed for more than 100 runs.
      if (s.NRuns <= 100) t.Cells({kNA, kNA});
      else t.Cells({FloatCell(y.RelativeCentile5), FloatCell(y.RelativeCentile95)});
      t.Cell(Int(y.NofMatchedDays));
    } else {
      // Six #N/A cells stand for the sums, the ratio, both centiles and the matched days.
      t.Cells({kNA, kNA, kNA, kNA, kNA, kNA});
    }
    t.End();
  }
  return t.Text;
}

std::string SiteTrendsTable(const tTrendState& s) {
  // Only selected sites get columns, four each, in SiteArr order.
  const std::vector<const tSiteRec*> sites = SelectedSites(s);
  tTable t;
  t.Cells({"YrN", "Yr/Yr mid point"});
  for (const tSiteRec* site : sites) {
    t.Cells({site->SiteCode + " Yr1 resampled sum", site->SiteCode + " Yr2 resampled sum", site->SiteCode + " Yr2/Yr1",
             site->SiteCode + " Nof Matched days"});
  }
  // The header's last cell is still open, so the tail starts with a tab.
  t.Raw("\tData start = \t" + DateCell(s.FirstDay) + "\t" + RunsTail(s, "Data: Sum of all resampliong runs")).End();
  const double ballast = s.Ballast;
  for (int32_t i = 0; i < s.NTrend; ++i) {
    t.Cells({Int(i), MidPoint(s, i)});
    for (const tSiteRec* site : sites) {
      const int32_t matched = At(site->NofMatchedDaysInPyraYear, i);
      if (matched >= 1) {
        t.Cells({FloatCell(static_cast<double>(At(site->AllRunsYrs1Sum, i)) + ballast),
                 FloatCell(static_cast<double>(At(site->AllRunsYrs2Sum, i)) + ballast),
                 FloatCell(At(site->SitePYRAarr, i)), Int(matched)});
      } else {
        t.Cells({kNA, kNA, kNA, kNA});
      }
    }
    t.End();
  }
  return t.Text;
}

std::string TrendReportText(const tTrendState& s, const tReportSettings& settings) {
  const tGlobalRec& g = s.GlobalResults;
  const tTimeFrameEdits& in = settings.Frame;
  tTable t;
  t.Cells({"Trend analysis version ", "1.0", "Detection metric=", s.MetricName}).End();
  t.Cells({"Trend from", files::MinuteToDateTimeTextYMD(s.FirstMinute), "to",
           files::MinuteToDateTimeTextYMD(s.LastMinute)})
      .End();
  if (in.ApplyExclude1) {
    t.Cells({"Exclusion1 from", " " + in.ExcludeFromM1 + "/" + in.ExcludeFromD1, "to",
             " " + in.ExcludeToM1 + "/" + in.ExcludeToD1})
        .End();
  }
  if (in.ApplyExclude2) {
    t.Cells({"Exclusion2 from", in.ExcludeFromM2 + "/" + in.ExcludeFromD2, "to", in.ExcludeToM2 + "/" + in.ExcludeToD2})
        .End();
  }
  t.Cells({"Resampling runs", Int(s.NRuns), "Ballast Intensity", FloatCell(s.BallastIntensity)}).End();
  t.Cells({"", "Overall"}).End();
  // The same 100-run limit as in CalcOverallCentiles.
  if (s.NRuns < 101) {
    t.Cells({"Median %change pa", "NA"}).End();
    t.Cells({"5thCentile ", "NA"}).End();
    t.Cells({"95thCentile ", "NA"}).End();
  } else {
    t.Cells({"Median %change pa", Pct(g.MedianTrend) + "%"}).End();
    t.Cells({"5thCentile ", Pct(g.Mean5thCentile) + "%"}).End();
    t.Cells({"95thCentile ", Pct(g.Mean95thCentile) + "%"}).End();
  }
  // The header lists every site, selected or not, and each perSite line follows the same order.
  t.Cells({"", "Overall"});
  for (const tSiteRec& site : s.SiteArr) t.Cell(site.SiteCode);
  t.End();
  // `first` holds the label and the overall value split by a tab, so the overall value lands under
  // "Overall".
  const auto perSite = [&](const std::string& first, auto cellOf) {
    t.Cell(first);
    for (const tSiteRec& site : s.SiteArr) t.Cell(cellOf(site));
    t.End();
  };
  perSite("Mean %change pa\t" + Pct(g.MeanResampledTrend), [](const tSiteRec& site) -> std::string {
    if (!site.UserSelectedForAnalysis) return "Omitted";
    // An empty cell when the site has no matched share or no valid year.
    return site.FracOfMatchedData > 0 && site.NValidYrs >= 1 ? Pct(site.MeanResampledTrend) : "";
  });
  perSite("Start Date\t" + DateCell(g.FirstValidDay),
          [&](const tSiteRec& site) { return DateCell(std::max(s.FirstDay, site.FirstValidDay)); });
  perSite("End Date\t" + DateCell(g.LastValidDay), [&](const tSiteRec& site) {
    return DateCell(site.LastValidDay < s.LastDay ? site.LastValidDay : s.LastDay);
  });
  perSite("Site % of overall matched" + s.MetricName + "\t#N/A",
          [](const tSiteRec& site) { return Percent2Cell(static_cast<double>(site.FracOfMatchedData) * 100); });
  perSite("Nof trend vals\t" + Int(g.PYRACount), [](const tSiteRec& site) { return Int(site.PYRACount); });
  perSite("Nof trend vals with Min detections\t" + Int(g.PYRACountWithMinDetections),
          [](const tSiteRec& site) { return Int(site.PyraCountWithMinDetections); });
  perSite("Nof days with data\t#N/A", [](const tSiteRec& site) { return Int(site.NvalidDays); });
  perSite("Nof Matched days\t#N/A", [](const tSiteRec& site) { return Int(site.NmatchedDays); });
  // Without a trend value there is no mean to give.
  const auto meanSum = [&](int64_t sum) {
    if (g.PYRACount == 0 || s.NRuns == 0) return std::string("NA");
    // Example: a sum of 1,000,000 over 10 trend values and 1000 runs gives 100.
    return Int(files::RoundHalfEven(static_cast<double>(sum) / g.PYRACount / s.NRuns));
  };
  t.Cells({"Mean Yr1sum", meanSum(g.AllRunsYr1Sums)}).End();
  t.Cells({"Mean Yr2sum", meanSum(g.AllRunsYr2Sums)}).End();
  if (settings.InputIsLK3) {
    // A line holding one tab, then "Filters", then one line for each of the three filter texts.
    t.Raw("\t").End();
    t.Cell("Filters").End();
    for (const std::string& f : s.FilterTexts) t.Cell(f).End();
  }
  return t.Text;
}

}  // namespace trends
