// The fault matrix of the data-file layer's writers: start-time edits of file sets, rename, delete
// and append of a set, cropped and redacted copies, verify and repair.

#include "FaultMatrix.h"

#include "files/FileSlot.h"
#include "files/SharedState.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace faultmatrix::file_rows {
namespace {

using namespace testsupport;

// S is the start minute that every file here starts at or is offset from; offsets such as S + 1
// and the range and start values set below count in minutes from it.
constexpr int32_t S = kDefaultStart;

// Writes a VN file of the given type and start with `minutes` default minutes. Lk below does the
// same for an LK file, without the header flag.
void Vn(const fs::path& dir, const std::string& name, VnType type, int32_t start, int minutes) {
  VnFile f{.Type = type, .Start = start, .Header = {.FollowingMinValsSet = true}};
  f.Minutes.resize(static_cast<size_t>(minutes));
  WriteVnFile(dir / name, f);
}

void Lk(const fs::path& dir, const std::string& name, LkType type, int32_t start, int minutes) {
  LkFile f{.Type = type, .Start = start};
  f.Minutes.resize(static_cast<size_t>(minutes));
  WriteLkFile(dir / name, f);
}

// A VN set (its VN3 starting later) and an LK set, each with its maps.
void TwoSets(const fs::path& dir) {
  // The VN3 starts a minute after its VN1 and holds two minutes to the VN1's four, while the LK
  // pair agree, so an edit of one file's start has to carry across a set whose files differ.
  Vn(dir, "a.VN1", VnType::VN1, S, 4);
  Vn(dir, "a.VN3", VnType::VN3, S + 1, 2);
  Lk(dir, "b.LK1", LkType::LK1, S, 3);
  Lk(dir, "b.LK3", LkType::LK3, S, 3);
}

TEST(FaultMatrix, StartTimeEdits) {
  const tRow rows[] = {
      {.Name = "Change start time",
       .Build = TwoSets,
       .Prepare = [](tWorld& w) {
         w.Open(1, "a.VN1");
         w.Open(2, "b.LK3");
         files::BoxesStartMin = S + 500;
       },
       .Act = [](tWorld& w) { w.Click("ChangeFileTimeBtn"); },
       .Keep = tKeep::OneChange},
      {.Name = "Add m to start",
       .Build = TwoSets,
       .Prepare = [](tWorld& w) {
         w.Open(1, "a.VN3");
         w.Open(2, "b.LK1");
         // A negative count moves the start earlier: the VN3 at S + 1 would go to S - 89 and the
         // LK1 at S to S - 90.
         w.Type("MinsToAddToStartEdit", "-90");
       },
       .Act = [](tWorld& w) { w.Click("AddMinsToStartBtn"); },
       .Keep = tKeep::OneChange},
      {.Name = "Add yr to start",
       .Build = TwoSets,
       .Prepare = [](tWorld& w) { w.Open(1, "b.LK3"); },
       .Act = [](tWorld& w) { w.Click("AddYrsToStartBtn"); },
       .Keep = tKeep::OneChange},
  };
  for (const tRow& row : rows) RunRow(row);
}

// A set moved under a new name: each file stands once, under its old name or its new one.
void EachFileOnce(const tFolder& before, const tFolder&, const tFolder& faulted) {
  // The new name swaps the first character for "y", as "x.VN1" becomes "y.VN1", so a rename cut
  // short may leave each file under either name but never under both or neither.
  for (const auto& [name, bytes] : before) {
    const std::string renamed = "y" + name.substr(1);
    const int copies = (faulted.count(name) ? 1 : 0) + (faulted.count(renamed) ? 1 : 0);
    EXPECT_EQ(copies, 1) << name << " stands " << copies << " times";
  }
}

// Named "x" so that the rename to "y.VN1" lines up with the names EachFileOnce derives.
void VnSet(const fs::path& dir) {
  Vn(dir, "x.VN1", VnType::VN1, S, 3);
  Vn(dir, "x.VN3", VnType::VN3, S, 2);
}

// Minutes with a click each, and flags of a logging minute.
std::vector<VnMinute> Clicks(int n, int32_t tick) {
  // Minute i holds one click at tick + i, so Clicks(2, 1000) gives ticks 1000 and 1001.
  std::vector<VnMinute> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    out[static_cast<size_t>(i)] = {.Record = {.Flags = 5}, .Items = Items(VnClick{.Tick = tick + i})};
  return out;
}

void ClickFile(const fs::path& path, int32_t start, std::vector<VnMinute> minutes) {
  WriteVnFile(path, {.Start = start, .Header = {.FollowingMinValsSet = true}, .Minutes = std::move(minutes)});
}

TEST(FaultMatrix, FileSetActions) {
  const tRow rows[] = {
      {.Name = "Rename file set",
       .Build = VnSet,
       .Prepare = [](tWorld& w) { w.Open(1, "x.VN1"); },
       .Act = [](tWorld& w) {
         w.Choose({"y.VN1"});
         w.Click("RenameBtn");
       },
       .Check = EachFileOnce},
      {.Name = "Delete file set",
       .Build = VnSet,
       .Prepare = [](tWorld& w) {
         w.Open(2, "x.VN3");
         // Points the delete at slot 2, where x.VN3 was opened.
         files::FileForAction = 2;
       },
       .Act = [](tWorld& w) { w.Click("DeleteFileBtn"); }},
      {.Name = "Append Files",
       .Build = [](const fs::path& dir) {
         // one.VN1 covers two minutes from S and two.VN1 starts at S + 4, so the appended file
         // begins after a gap.
         ClickFile(dir / "one.VN1", S, Clicks(2, 1000));
         ClickFile(dir / "two.VN1", S + 4, Clicks(2, 2000));
       },
       .Prepare = [](tWorld& w) { w.Open(1, "one.VN1"); },
       .Act = [](tWorld& w) {
         // Answers are queued before the click so the dialogs it raises find them in order: No to
         // the first, Yes to the second.
         w.Dialogs().Answer(platform::mrNo);
         w.Dialogs().Answer(platform::mrYes);
         w.Choose({"two.VN1"});
         w.Click("AppendFilesBtn");
       }},
  };
  for (const tRow& row : rows) RunRow(row);
}

TEST(FaultMatrix, CopiesAndRepairs) {
  // pier.VN1 starts at T0 with twelve minutes, so the span in the memo's second line lies inside
  // the file.
  const int32_t T0 = MinuteOf(2024, 3, 5, 12, 0);
  const tRow rows[] = {
      {.Name = "Create new cropped copies of all open files",
       .Build = [](const fs::path& dir) {
         ClickFile(dir / "a.VN1", S, Clicks(5, 1000));
         Lk(dir, "b.LK1", LkType::LK1, S, 5);
       },
       .Prepare = [](tWorld& w) {
         w.Open(1, "a.VN1");
         w.Open(2, "b.LK1");
         // A range inside both five-minute files, S to S + 4, so each copy is cut at both ends.
         files::RangeStartMin = S + 1;
         files::RangeEndMin = S + 3;
       },
       .Act = [](tWorld& w) { w.Click("CreateCroppedCopyBtn"); }},
      {.Name = "Redact open VN1s",
       .Build = [T0](const fs::path& dir) {
         ClickFile(dir / "pier.VN1", T0, Clicks(12, 1000));
       },
       .Prepare = [](tWorld& w) {
         w.Open(1, "pier.VN1");
         // Cleared first so the memo holds only the site line and its time span.
         w.C<platform::Memo>("DataMemo").Lines().Clear();
         for (const char* line : {"pier", "05/03/24 1203Z-1208Z"})
           w.C<platform::Memo>("DataMemo").Lines().Add(line);
       },
       .Act = [](tWorld& w) { w.Click("RedactFileBtn"); }},
      {.Name = "Verify and repair",
       .Build = [](const fs::path& dir) { WriteFileToRepair(dir / "site.VN1"); },
       .Prepare = [](tWorld& w) {
         w.Open(1, "site.VN1");
         w.C<platform::CheckBox>("RepairChk").SetChecked(true);
         w.Type("NewTimeStampAfter", "2");
       },
       .Act = [](tWorld& w) { w.Click("VerifyBtn"); },
       .Keep = tKeep::Records,
       // The header's end minute and saved selection end are one change.
       .Check = [](const tFolder& before, const tFolder& clean, const tFolder& faulted) {
         // The faulted file must match the file before the run or after a clean run, never one
         // field from each.
         const Bytes now = HeaderEndFields(faulted.at("site.VN1"));
         EXPECT_TRUE(now == HeaderEndFields(before.at("site.VN1")) || now == HeaderEndFields(clean.at("site.VN1")))
             << "the end minute and the saved selection end are out of step";
       }},
  };
  for (const tRow& row : rows) RunRow(row);
}

}  // namespace
}  // namespace faultmatrix::file_rows
