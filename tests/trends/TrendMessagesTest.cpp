/*
 * Checks LogTrendMessage against a table of trend codes, each passed with an argument to a
 * recording sink whose logged (colour, text) lines and message texts are compared in order with
 * what the case expects. Error codes share a red common line and may add their own message; some
 * codes write only a line, only a message, or nothing at all. A second test checks that an
 * argument is inserted into the text as it stands.
 */
#include "trends/TrendMessages.h"

#include <gtest/gtest.h>

#include "TrendTestSupport.h"

namespace trends {
namespace {

using Line = std::pair<tLogColour, std::string>;

TEST(TrendMessages, CodesWriteTheirLineAndMessage) {
  // The red line expected for each error case in the table, with the same time in every one.
  const std::string failed = "\tData reading failed. Trend analysis stopped at 1/2/2024 10:30. Please restart.";
  // One case: the code and argument given, then the exact log lines and messages expected, empty
  // where nothing should be written.
  const struct {
    const char* code;
    const char* argument;
    std::vector<Line> log;
    std::vector<std::string> messages;
  } cases[] = {
      {"ERVD0003", "17", {{tLogColour::Red, failed}},
       {"Data reading failed. Invalid day number on line 17. Error code: ERVD0003"}},
      {"ERVD0001", "", {{tLogColour::Red, failed}}, {"Data reading stopped by user. Error code: ERVD0001"}},
      {"ERPD0009", "", {{tLogColour::Red, failed}}, {}},  // a number without its own text: the common line
      {"ERPD0003", "12", {{tLogColour::Red, failed}}, {"Too few data lines 12. Error code: ERPD0003"}},
      {"StartAnalysis", "", {{tLogColour::Black, "\r\nStarted trend analysis at 1/2/2024 10:30"}}, {}},
      {"Completed", "", {{tLogColour::Green, "\tTrend analysis completed at 1/2/2024 10:30."}},
       {"View graphs and more results via buttons on trend analysis page."}},
      {"WRVD0002", "Site7  PosnInFrame at 40",
       {{tLogColour::Olive, "\tWARNING: Data duplication in Site7  PosnInFrame at 40. Warning code: WRVD0002"}}, {}},
      {"ERVDH0000", "",
       {{tLogColour::Red,
         "\tFile structure does not match a PYRA data structure. PLease check file or rerun original data."}},
       {"Unknown file structure. Error code: Unknown error"}},
      {"WAD0002", "", {}, {"Data reading stopped by user. Error code: WAD0002"}},
      {"WAD0001", "500", {{tLogColour::Olive, "\tWARNING: Number of resampling runs is low (N = 500). Warning code: WAD0001"}}, {}},
      {"EAD0001", "", {{tLogColour::Olive, "\tOut of range error while marking matched data. Error code: EAD0001"}}, {}},
      {"WRVD0007", "", {}, {}},  // a warning kind has no common line
      {"XYZ0001", "", {}, {}},
      {"WRPD", "", {{tLogColour::Olive, "\tUnknown warning reading data"}}, {}},  // no number reads as 0
  };
  for (const auto& c : cases) {
    // All cases run in one loop, so this names the failing code in the output.
    SCOPED_TRACE(c.code);
    // A new sink for each case keeps the lines and messages of earlier cases out of the
    // comparison.
    test::tRecordingSink sink;
    LogTrendMessage(sink, c.code, c.argument);
    EXPECT_EQ(sink.Log, c.log);
    EXPECT_EQ(sink.Messages, c.messages);
  }
}

TEST(TrendMessages, ArgumentsAreNotScannedForPlaceholders) {
  test::tRecordingSink sink;
  // The path holds "{code}", which must come through unchanged and not be taken as a placeholder
  // after insertion.
  LogTrendMessage(sink, "WRPD0003", "/data/{code}/a.VN3");
  ASSERT_EQ(sink.Log.size(), 1u);
  EXPECT_EQ(sink.Log[0].second, "\tWarning: Could not open /data/{code}/a.VN3");
}

}  // namespace
}  // namespace trends
