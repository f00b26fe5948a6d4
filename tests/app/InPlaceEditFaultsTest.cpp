// In-place edits on a failing disk: the patches of one call go in together or are put back, also
// after a failed flush or close, a file set whose edit could not be put back is told file by file,
// and a repair's header fields go in together.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>

#include "FaultMatrix.h"
#include "files/DataFileChanges.h"
#include "files/FileSlot.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "files/TimeTexts.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace faultmatrix::in_place {
namespace {

using namespace testsupport;

TEST(InPlaceEditFaults, ThePatchesOfOneCallGoInTogetherOrNotAtAll) {
  ScratchDir dir;
  const fs::path file = dir / "f.bin";
  const Bytes before(64, 7);
  const files::tBytePatch patches[] = {{4, {1, 2}}, {20, {3}}, {40, {4, 5, 6}}};
  Bytes after = before;
  for (const auto& p : patches) std::copy(p.Bytes.begin(), p.Bytes.end(), after.begin() + p.Offset);
  // The first two patches in, the third not; the second alone.
  Bytes firstTwo = after;
  std::copy_n(before.begin() + 40, 3, firstTwo.begin() + 40);
  Bytes second = before;
  second[20] = 3;
  const std::string reason = files::ErrnoText(EIO);
  struct Case {
    const char* Name;
    std::vector<tFault> Faults;
    files::tPatchUnit Unit;
    Bytes Left;
    bool AsBefore;
    int Syncs, Opens;  // the flush and the second opening of a put back
    std::string Error;
  };
  const Case cases[] = {
      {"the second write", {{tCall::Write, 2, EIO}}, files::tPatchUnit::Call, before, true, 1, 1, reason},
      {"the last write", {{tCall::Write, 3, EIO}}, files::tPatchUnit::Call, before, true, 1, 1, reason},
      {"the flush", {{tCall::Sync, 1, EIO}}, files::tPatchUnit::Call, before, true, 2, 1, reason},
      {"the close", {{tCall::Close, 1, EIO}}, files::tPatchUnit::Call, before, true, 2, 2, reason},
      {"the last write and its put back",
       {{tCall::Write, 3, EIO}, {tCall::Write, 4, ENOSPC}},
       files::tPatchUnit::Call,
       second,  // the second patch could not be put back, the first could
       false,
       1,
       1,
       reason + "; the bytes it held before could not be put back: " + files::ErrnoText(ENOSPC)},
      {"a repair keeps its whole patches", {{tCall::Write, 3, EIO}}, files::tPatchUnit::EachPatch, firstTwo, false, 0,
       1, reason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(file, before);
    files::tPatchResult r;
    int syncs = 0, opens = 0;
    {
      tFaultScope scope(dir.Path(), c.Faults);
      r = files::PatchDataFile(file, patches, c.Unit);
      EXPECT_TRUE(scope.Fired());
      syncs = scope.Count(tCall::Sync);
      opens = scope.Count(tCall::Open);
    }
    EXPECT_EQ(ReadBytes(file), c.Left);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.AsBefore, c.AsBefore);
    EXPECT_EQ(r.BytesWritten == 0, c.AsBefore);
    EXPECT_EQ(r.Error, file.string() + ": " + c.Error);
    EXPECT_EQ(syncs, c.Syncs);
    EXPECT_EQ(opens, c.Opens);
  }
}

// The VN1 of a set took its new start, the VN3's write failed and the VN1's could not be put back:
// the message says what each file holds, the VN1 loses its map and opens again at its new start.
TEST(InPlaceEditFaults, ASetEditThatCannotBePutBackIsToldFileByFile) {
  ScratchDir dir;
  constexpr int32_t S = kDefaultStart;
  for (const auto& [name, type] : {std::pair{"k.VN1", VnType::VN1}, {"k.VN3", VnType::VN3}}) {
    VnFile f{.Type = type, .Start = S, .Header = {.FollowingMinValsSet = true}};
    f.Minutes.resize(3);
    WriteVnFile(dir / name, f);
  }
  const Bytes vn3Before = ReadBytes(dir / "k.VN3");
  tWorld world(dir.Path());
  world.BeginRun();
  world.Open(1, "k.VN1");
  world.Type("MinsToAddToStartEdit", "60");
  {
    // Writes 1 to 4 move the VN1's four fields; write 5 is the VN3's first, write 6 the VN1's put back.
    tFaultScope scope(dir.Path(), {{tCall::Write, 5, EIO}, {tCall::Write, 6, EIO}});
    world.Click("AddMinsToStartBtn");
    EXPECT_TRUE(scope.Fired());
  }
  const std::string vn1 = world.Path("k.VN1"), vn3 = world.Path("k.VN3");
  const std::string reason = files::ErrnoText(EIO);
  EXPECT_EQ(world.Dialogs().Messages(),
            std::vector<std::string>{"Start time changed in part of the set only\r\n" + vn3 + ": " + reason + "\r\n" +
                                     vn1 + ": start time moved to " + files::MinuteToDateTimeText(S + 60) + "\r\n" +
                                     vn3 + ": start time as it was"});
  EXPECT_EQ(ReadBytes(dir / "k.VN3"), vn3Before);
  EXPECT_FALSE(fs::exists(dir / "k.v1m"));
  EXPECT_TRUE(fs::exists(dir / "k.v3m"));
  ASSERT_TRUE(files::Fs[1].Open);
  EXPECT_EQ(files::Fs[1].FirstLoggedMin, S + 60);
  world.EndRun();
}

// The header's end minute and saved selection end of one repair move together: after verify and
// repair has put back two minutes of a VN1, and after the mapper has found an LK1 three minutes
// shorter than its header says. A failed write, flush or close of them leaves both as they were,
// says so, and the next open moves both; when the first cannot be put back either, the message
// says that instead.
TEST(InPlaceEditFaults, ARepairsHeaderFieldsGoInTogether) {
  constexpr int32_t S = kDefaultStart;
  struct Road {
    std::string File;
    std::function<void(const fs::path&)> Build;
    // With the file open in slot 1.
    std::function<void(tWorld&)> Act;
    int32_t Old, New;
  };
  // A seek past the first minute maps a file that its open did not map.
  const auto seek = [](tWorld&) { files::GoToTimeInFile(1, S + 1, 0); };
  const Road roads[] = {
      {"site.VN1", WriteFileToRepair,
       [](tWorld& w) {
         w.C<platform::CheckBox>("RepairChk").SetChecked(true);
         w.Type("NewTimeStampAfter", "2");
         w.Click("VerifyBtn");
       },
       S + 2, S + 4},
      {"b.LK1",
       [](const fs::path& path) {
         LkFile f{.Start = S, .Header = {.LastLoggedMin = S + 5}};
         f.Minutes.resize(3);
         WriteLkFile(path, f);
       },
       seek, S + 5, S + 2},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.File);
    ScratchDir dir;
    road.Build(dir / road.File);
    const Bytes before = ReadBytes(dir / road.File);
    const Bytes newEnd = BigEndian(road.New, 4), oldEnd = BigEndian(road.Old, 4);
    const Bytes bothOld = Concat<uint8_t>(oldEnd, oldEnd), bothNew = Concat<uint8_t>(newEnd, newEnd),
                newAndOld = Concat<uint8_t>(newEnd, oldEnd);
    ASSERT_EQ(HeaderEndFields(before), bothOld);
    tWorld world(dir.Path());
    const auto run = [&](const std::vector<tFault>& faults) {
      WriteBytes(dir / road.File, before);
      world.BeginRun();
      world.Open(1, road.File);
      tFaultScope scope(dir.Path(), faults);
      road.Act(world);
      EXPECT_TRUE(scope.Fired()) << scope.FiredAt();
      return std::array{scope.Count(tCall::Write), scope.Count(tCall::Sync), scope.Count(tCall::Close)};
    };
    // The header's two writes, its flush and its close are the run's last.
    const auto [writes, syncs, closes] = run({});
    ASSERT_EQ(HeaderEndFields(ReadBytes(dir / road.File)), bothNew);

    const std::string failed = "Repair not written to " + road.File + ": " + files::ErrnoText(EIO);
    const std::string asItWas = failed + "; the header is as it was";
    struct Case {
      const char* Name;
      std::vector<tFault> Faults;
      Bytes Left;
      std::string Told;
    };
    const Case cases[] = {
        {"the end minute's write", {{tCall::Write, writes - 1, EIO}}, bothOld, asItWas},
        {"the selection end's write", {{tCall::Write, writes, EIO}}, bothOld, asItWas},
        {"the flush", {{tCall::Sync, syncs, EIO}}, bothOld, asItWas},
        {"the close", {{tCall::Close, closes, EIO}}, bothOld, asItWas},
        {"the selection end's write and the put back",
         {{tCall::Write, writes, EIO}, {tCall::Write, writes + 1, ENOSPC}},
         newAndOld,
         failed + "; the bytes it held before could not be put back: " + files::ErrnoText(ENOSPC)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      run(c.Faults);
      EXPECT_EQ(HeaderEndFields(ReadBytes(dir / road.File)), c.Left);
      const std::vector<std::string> told = world.Dialogs().Messages();
      EXPECT_NE(std::find(told.begin(), told.end(), c.Told), told.end()) << world.Told();
      if (c.Left != bothOld) continue;
      // The next open finds the file's true end and moves both.
      world.BeginRun();
      world.Open(1, road.File);
      seek(world);
      EXPECT_EQ(files::Fs[1].LastLoggedMin, road.New);
      EXPECT_EQ(HeaderEndFields(ReadBytes(dir / road.File)), bothNew);
    }
    world.EndRun();
  }
}

}  // namespace
}  // namespace faultmatrix::in_place
