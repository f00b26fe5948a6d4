// Which minute a record closes, and whose features and ON state belong to it, in both generations.

#include "files/MinuteWalk.h"

#include <gtest/gtest.h>

#include <functional>

#include "files/FileOpen.h"
#include "files/LookupTables.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/SlotFixture.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files {
namespace {

namespace ts = testsupport;
constexpr int32_t S = ts::kDefaultStart;

struct Closed {
  int32_t mn, degC;
  bool on;
  bool operator==(const Closed&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Closed& c) {
  return o << "{" << c.mn << ", " << c.degC << ", " << c.on << "}";
}

class ClosedMinuteTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }

  // Every minute that a record of the file closes, read from its first minute.
  std::vector<Closed> Walk(const std::filesystem::path& path) {
    std::vector<Closed> out;
    EXPECT_TRUE(OpenFileInSlot(path.string(), 1, false));
    GoToTimeInFile(1, S, 0);
    while (Fs[1].InPlay) {
      ReadNextRecord(1);
      if (const auto c = ClosedMinute(Fs[1])) out.push_back({c->Mn, c->Features.DegC, c->ON});
    }
    return out;
  }
};

// Three minutes at 10, 11 and 12 degrees; the second minute's record says the first was off.
TEST_F(ClosedMinuteTest, EachMinuteKeepsItsOwnFeaturesAndTheOnStateTheNextRecordGivesIt) {
  Filters.IgnoreFilters = true;
  ts::VnFile vn{.Type = ts::VnType::VN3, .Header = {.FollowingMinValsSet = true}};
  for (int i = 0; i < 3; ++i) {
    ts::VnMinute m;
    m.Record.DegC = static_cast<int8_t>(10 + i);
    m.Record.Flags = i == 1 ? 0 : ts::VnMinuteFlag::PriorMinON;
    if (i == 2) m.Record.Flags |= ts::VnMinuteFlag::FollowingMinON;  // the last minute says it is on
    m.Items = ts::Items(ts::VnClick{.Tick = 5000});
    vn.Minutes.push_back(m);
  }
  ts::LkFile lk{.Type = ts::LkType::LK1, .Header = {.Settings = {.SwitchNmin = 10, .SwitchNmax = 100}}};
  for (int i = 0; i < 3; ++i)
    lk.Minutes.push_back({.Record = {.TempByte = static_cast<uint8_t>(50 + 5 * i), .AngleN = uint8_t(i == 1 ? 5 : 40)},
                          .Items = {ts::LkClick{.Tick = 5000}}});
  const std::vector<Closed> expected = {{S, 10, false}, {S + 1, 11, true}, {S + 2, 12, true}};
  EXPECT_EQ(Walk(ts::WriteVnFile(dir / "c.VN3", vn).DataPath), expected);
  EXPECT_EQ(Walk(ts::WriteLkFile(dir / "c.LK1", lk).DataPath), expected);
}

}  // namespace
}  // namespace files
