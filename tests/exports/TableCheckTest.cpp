// The table check that every export test runs: typed columns pass only with fields that parse as
// their kind, and a wrongly named column fails rather than going unchecked.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "support/TableCheck.h"

namespace {

namespace ts = testsupport;

// Twelve tables go through a single TablesRead call, so the overall result must fail; the test
// then splits its message into lines and finds which case names fail. Each case must be named
// exactly when it is not sound.
TEST(TableCheck, TypedColumnsParseAsTheirKind) {
  // The column "Rate " ends in a space. The misspelt case asks for "Rate", which names no column,
  // and that table must fail rather than leave the column unchecked.
  const std::vector<std::string> header = {"File", "N", "Rate ", "Start", "StartYMD", "Tag"};
  // The "sound" case puts dates in Start, StartYMD and Tag, and text in File, and still passes. So
  // the named kinds take those columns over from the "*" number rule.
  const ts::tColumnKinds kinds{.Numbers = {"*"}, .DatesDMY = {"Start"}, .DatesYMD = {"StartYMD"},
                               .DatesYMDhm = {"Tag"}, .Texts = {"File"}};
  // The copy adds the "not opened" marker and allows short rows. The two cases that use it pass
  // only because of these settings.
  ts::tColumnKinds marked = kinds;
  marked.Markers = {"not opened"};
  marked.RowsMayEndEarly = true;
  const auto row = [](const std::string& n, const std::string& rate, const std::string& start,
                      const std::string& ymd, const std::string& tag) {
    return "a.VN3\t" + n + "\t" + rate + "\t" + start + "\t" + ymd + "\t" + tag + "\r\n";
  };
  // The header line uses the same tab separators and "\r\n" endings as each row.
  const std::string top = "File\tN\tRate \tStart\tStartYMD\tTag\r\n";
  struct Case {
    const char* what;
    std::string rows;
    bool sound;
    ts::tColumnKinds kinds;
  };
  // The sound rows show what passes: empty fields in every column, an exponent, a negative number,
  // and a Tag in y/m/d h:m with one-digit hour and minute. StartYMD, by contrast, needs a
  // two-digit hour.
  const std::vector<Case> cases = {
      {"sound", row("12", "-4.5", "1/2/2024 03:05", "2024/2/1 03:05", "2024/2/1 3:5") +
                    row("0", "1.5E-5", "31/12/1999 23:59", "1999/12/31 23:59", "1999/12/31 23:59") + row("", "", "", "", ""),
       true, kinds},
      {"text in a number column", row("12a", "1", "", "", ""), false, kinds},
      {"a blank before a number", row(" 12", "1", "", "", ""), false, kinds},
      {"not a number", row("1", "NAN", "", "", ""), false, kinds},
      {"a day that does not exist", row("1", "1", "31/2/2024 10:00", "", ""), false, kinds},
      {"y-m-d in a d/m/y column", row("1", "1", "2024/2/1 03:05", "", ""), false, kinds},
      {"a two-digit year", row("1", "1", "", "24/2/1 03:05", ""), false, kinds},
      {"an hour of one digit where two are due", row("1", "1", "", "2024/2/1 3:05", ""), false, kinds},
      {"a misspelt column", row("1", "1", "", "", ""), false, {.Numbers = {"Rate"}}},
      {"a short row", "a.VN3\t1\r\n", false, kinds},
      {"a marker and a short row where the table has them", row("not opened", "1", "", "", "") + "a.VN3\t1\r\n",
       true, marked},
      {"a text that is no marker", row("not found", "1", "", "", ""), false, marked},
  };
  std::vector<ts::tTable> tables;
  for (const Case& c : cases) tables.push_back({c.what, top + c.rows, header, c.kinds});
  const ::testing::AssertionResult r = ts::TablesRead(tables);
  ASSERT_FALSE(r);
  std::set<std::string> failed;
  std::string message = r.message();
  // The text up to and including the first ": " is removed, so each remaining failure line starts
  // with a case name followed by ": ".
  message.erase(0, message.find(": ") + 2);  // the check's name
  std::istringstream out(message);
  for (std::string line; std::getline(out, line);)
    for (const Case& c : cases)
      if (line.rfind(std::string(c.what) + ": ", 0) == 0) failed.insert(c.what);
  // A case is right when it is absent from the failures exactly when it is sound. The full message
  // is printed to show why.
  for (const Case& c : cases) EXPECT_EQ(failed.count(c.what) == 0, c.sound) << c.what << "\n" << r.message();
}

}  // namespace
