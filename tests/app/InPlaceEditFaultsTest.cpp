// In-place edits on a failing disk: the patches of one call go in together or are put back, also
// after a failed flush or close, and a file set whose edit could not be put back is told file by
// file.

#include <gtest/gtest.h>

#include <cerrno>

#include "FaultMatrix.h"
#include "files/DataFileChanges.h"
#include "files/FileSlot.h"
#include "files/PartFile.h"
#include "files/TimeTexts.h"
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

}  // namespace
}  // namespace faultmatrix::in_place
