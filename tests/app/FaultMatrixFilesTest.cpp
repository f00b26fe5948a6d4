// The fault matrix of the data-file layer's writers: start-time edits of file sets, rename, delete
// and append of a set, cropped and redacted copies, verify and repair.

#include "FaultMatrix.h"

#include "files/SharedState.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace faultmatrix {
namespace {

using namespace testsupport;

constexpr int32_t S = kDefaultStart;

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

}  // namespace
}  // namespace faultmatrix
