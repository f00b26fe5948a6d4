// Header edits of the open files: start times, the stored selection and the date boxes, on files
// in a scratch folder. Each edit is checked byte by byte against the file before it.

#include "files/StartTimeEdits.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "SlotFixture.h"
#include "files/FileOpen.h"
#include "files/HeaderInts.h"
#include "files/LookupTables.h"
#include "files/PartFile.h"
#include "files/RangeError.h"
#include "files/TimeTexts.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using Bytes = std::vector<uint8_t>;

// The file's bytes with the minutes at the given header offsets.
Bytes WithMinutes(Bytes b, std::initializer_list<std::pair<int, int32_t>> fields) {
  for (const auto& [offset, minute] : fields) WriteBigEndian(b, offset, minute, 4);
  return b;
}

class StartTimeTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }
  StartTimeTest() {
    for (const char* name : {"AddMinsToStartBtn", "AddYrsToStartBtn"}) window.form.Add<platform::Button>(name);
    for (const char* name : {"MinsToAddToStartEdit", "YrsToAddToStartEdit", "FileYearEdit", "FileMonthEdit",
                             "FileDayEdit", "FileHrEdit", "FileMnEdit"})
      window.form.Add<platform::Edit>(name);
    for (const char* name : {"MinInBoxesLbl", "TimeInBoxesLbl"}) window.form.Add<platform::Label>(name);
  }

  fs::path Vn(const std::string& name, int32_t start, int minutes, std::optional<int32_t> storedFirst = {},
              VnType type = VnType::VN1) {
    VnFile f{.Type = type, .Start = start, .Header = {.FollowingMinValsSet = true}};
    f.Header.StoredFirstProcessMin = storedFirst;
    f.Minutes.resize(static_cast<size_t>(minutes));
    return WriteVnFile(dir / name, f).DataPath;
  }
  fs::path Lk(const std::string& name, int32_t start, int minutes, LkType type = LkType::LK1) {
    LkFile f{.Type = type, .Start = start};
    f.Minutes.resize(static_cast<size_t>(minutes));
    return WriteLkFile(dir / name, f).DataPath;
  }
  void Open(int FN, const fs::path& path) {
    ASSERT_TRUE(OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(Fs[FN].Open) << path;
  }
  void Type(const char* edit, const std::string& text) { window.Get<platform::Edit>(edit).SetText(text); }
  platform::Object* Button(const char* name) { return &window.Get(name); }

  enum class Edit { Boxes, Minutes, Years, Other };
  // One start-time command; `value` is the boxes' minute or the edit's text.
  void Shift(Edit how, const std::string& value) {
    switch (how) {
      case Edit::Boxes:
        BoxesStartMin = std::stoi(value);
        TF_ChangeFileTimeBtnClick(nullptr);
        break;
      case Edit::Minutes:
        Type("MinsToAddToStartEdit", value);
        TF_AddMinsToStartBtnClick(Button("AddMinsToStartBtn"));
        break;
      case Edit::Years:
        Type("YrsToAddToStartEdit", value);
        TF_AddMinsToStartBtnClick(Button("AddYrsToStartBtn"));
        break;
      case Edit::Other:
        TF_AddMinsToStartBtnClick(nullptr);
        break;
    }
  }
};

// Each shift keeps the span of every open file; a shift back stops at minute 1. The logged span
// and the stored selection are written, the minute maps (any letter case) removed, and each file
// opened again in its slot; no other byte changes.
TEST_F(StartTimeTest, StartTimeEditsMoveEveryOpenFile) {
  struct Case {
    const char* Name;
    int32_t Start;
    Edit How;
    const char* Value;  // the boxes' minute or the edit's text
    int32_t NewStart;
  };
  const Case cases[] = {
      {"boxes at 0 give minute 1", 70'000'000, Edit::Boxes, "0", 1},
      {"boxes", 70'000'000, Edit::Boxes, "65000123", 65'000'123},
      {"a year is 525,600 minutes", 70'000'000, Edit::Years, "1", 70'525'600},
      {"minutes", 70'000'000, Edit::Minutes, "-90", 69'999'910},
      {"a shift back stops at minute 1", 40, Edit::Minutes, "-100", 1},
      {"any other sender adds a minute", 70'000'000, Edit::Other, "", 70'000'001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CloseAllFileSlots();
    for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
    const fs::path vn = Vn("a.VN1", c.Start, 20, c.Start + 5);
    const fs::path lk = Lk("b.LK1", c.Start, 30);
    WriteBytes(dir / "a.V3M", Bytes(16, 0));  // a train file's map, in capitals
    Open(1, vn);
    Open(4, lk);
    const Bytes vnBefore = ReadBytes(vn), lkBefore = ReadBytes(lk);
    env.dialogs.ClearRecords();
    Shift(c.How, c.Value);

    EXPECT_EQ(ReadBytes(vn), WithMinutes(vnBefore, {{256, c.NewStart}, {260, c.NewStart + 19}, {272, c.NewStart},
                                                    {276, c.NewStart + 19}}));
    EXPECT_EQ(ReadBytes(lk), WithMinutes(lkBefore, {{256, c.NewStart}, {260, c.NewStart + 29}, {272, c.NewStart},
                                                    {276, c.NewStart + 29}}));
    for (const char* map : {"a.v1m", "a.V3M", "b.l1m"}) EXPECT_FALSE(fs::exists(dir / map)) << map;
    ASSERT_TRUE(Fs[1].Open && Fs[4].Open);
    EXPECT_EQ(Fs[1].FirstLoggedMin, c.NewStart);
    EXPECT_EQ(Fs[4].LastLoggedMin, c.NewStart + 29);
    EXPECT_EQ(NofOpenFiles, 2);
  }
}

// Each open file's set, open or closed members, moves by the open file's shift, so that raw and
// train files of different spans stay in step. A file held by two slots, or in the set of two open
// files, moves once; another stem stays as it was. The Results name each file moved once.
TEST_F(StartTimeTest, EachOpenFileMovesItsWholeSetByOneShift) {
  constexpr int32_t S = 70'000'000, T = 71'000'000;
  struct Case {
    const char* Name;
    Edit How;
    const char* Value;
    int32_t AShift, BShift;  // of the sets of a.VN1 and b.LK3
  };
  const Case cases[] = {
      {"boxes: each set by its open file's shift", Edit::Boxes, "65000123", 65'000'123 - S, 65'000'123 - T},
      {"minutes", Edit::Minutes, "-90", -90, -90},
      {"years", Edit::Years, "1", MinutesPerYear, MinutesPerYear},
  };
  struct Member {
    const char* Name;
    int32_t First, Last;
    bool InSetA;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CloseAllFileSlots();
    for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
    const Member members[] = {{"a.VN1", S, S + 19, true},      {"a.VN2", S, S + 19, true},
                              {"a.vn3", S + 3, S + 12, true},  {"b.LK3", T, T + 29, false},
                              {"b.LK1", T - 2, T + 37, false}};
    Vn("a.VN1", S, 20, S + 5);
    Vn("a.VN2", S, 20, {}, VnType::VN2);
    Vn("a.vn3", S + 3, 10, S + 4, VnType::VN3);
    Lk("b.LK3", T, 30, LkType::LK3);
    Lk("b.LK1", T - 2, 40);
    const fs::path other = Vn("c.VN1", S, 20);
    Open(1, dir / "a.VN1");
    Open(2, dir / "a.VN1");
    Open(3, dir / "a.vn3");
    Open(4, dir / "b.LK3");
    std::map<std::string, Bytes> before;
    for (const Member& m : members) before[m.Name] = ReadBytes(dir / m.Name);
    const Bytes otherBefore = ReadBytes(other);
    window.dataMemo->Lines().Clear();
    env.dialogs.ClearRecords();

    Shift(c.How, c.Value);

    std::vector<std::string> moved;
    for (const Member& m : members) {
      const int32_t shift = m.InSetA ? c.AShift : c.BShift;
      EXPECT_EQ(ReadBytes(dir / m.Name), WithMinutes(before[m.Name], {{256, m.First + shift}, {260, m.Last + shift},
                                                                     {272, m.First + shift}, {276, m.Last + shift}}))
          << m.Name;
      moved.push_back("Start time moved\t" + (dir / m.Name).string() + "\t" + MinuteToDateTimeText(m.First + shift) +
                      "\t" + MinuteToDateTimeText(m.Last + shift));
    }
    EXPECT_EQ(ReadBytes(other), otherBefore);
    EXPECT_EQ(Lines(window.dataMemo), moved);
    for (const char* map : {"a.v1m", "a.v2m", "a.v3m", "b.l1m", "b.l3m"}) EXPECT_FALSE(fs::exists(dir / map)) << map;
    EXPECT_TRUE(fs::exists(dir / "c.v1m"));
    for (int FN : {1, 2, 3, 4}) ASSERT_TRUE(Fs[FN].Open) << FN;
    EXPECT_EQ(Fs[2].FirstLoggedMin, S + c.AShift);
    EXPECT_EQ(Fs[3].FirstLoggedMin, S + 3 + c.AShift);
    EXPECT_EQ(Fs[4].FirstLoggedMin, T + c.BShift);
  }
}

// A shift back that would take a file of the set before minute 1 stops where the set's earliest
// file starts at minute 1, for the whole set: k.VN1 and k.VN3 stay ten minutes apart, whichever of
// them is open.
TEST_F(StartTimeTest, AShiftBackStopsForTheWholeSet) {
  constexpr int32_t S = 70'000'000;
  struct Case {
    const char* Name;
    const char* Open;
    Edit How;
    std::string Value;
  };
  const Case cases[] = {
      {"minutes, the later file open", "k.VN3", Edit::Minutes, std::to_string(-(S + 10))},
      {"minutes, the earlier file open", "k.VN1", Edit::Minutes, std::to_string(-(S + 10))},
      {"boxes at 0, the later file open", "k.VN3", Edit::Boxes, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CloseAllFileSlots();
    for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove(e.path());
    const fs::path vn1 = Vn("k.VN1", S, 30);
    const fs::path vn3 = Vn("k.VN3", S + 10, 12, {}, VnType::VN3);
    const Bytes vn1Before = ReadBytes(vn1), vn3Before = ReadBytes(vn3);
    Open(1, dir / c.Open);
    Shift(c.How, c.Value);
    EXPECT_EQ(ReadBytes(vn1), WithMinutes(vn1Before, {{256, 1}, {260, 30}, {272, 1}, {276, 30}}));
    EXPECT_EQ(ReadBytes(vn3), WithMinutes(vn3Before, {{256, 11}, {260, 22}, {272, 11}, {276, 22}}));
  }
}

// A member of a set that cannot be rewritten, open or not, stops the edit before its first write:
// one message names every such file and no file, map or slot changes. A write that fails after the
// check is reported by name and leaves the files as they were.
TEST_F(StartTimeTest, AFileOfASetThatCannotBeRewrittenMovesNothing) {
  const fs::path vn1 = Vn("a.VN1", 70'000'000, 20);
  const fs::path vn2 = Vn("a.VN2", 70'000'000, 20, {}, VnType::VN2);
  const fs::path vn3 = Vn("a.VN3", 70'000'000, 10, {}, VnType::VN3);
  Open(1, vn1);
  fs::permissions(vn3, fs::perms::owner_write, fs::perm_options::remove);
  fs::resize_file(vn2, 270);
  const Bytes vn1Before = ReadBytes(vn1), vn2Before = ReadBytes(vn2), vn3Before = ReadBytes(vn3);
  auto unchanged = [&] {
    EXPECT_EQ(ReadBytes(vn1), vn1Before);
    if (fs::exists(vn2)) {
      EXPECT_EQ(ReadBytes(vn2), vn2Before);
    }
    EXPECT_EQ(ReadBytes(vn3), vn3Before);
    for (const char* map : {"a.v1m", "a.v3m"}) EXPECT_TRUE(fs::exists(dir / map)) << map;
    EXPECT_TRUE(Fs[1].Open);
    EXPECT_EQ(Fs[1].FirstLoggedMin, 70'000'000);
    EXPECT_EQ(Lines(window.dataMemo), std::vector<std::string>{});
  };
  env.dialogs.ClearRecords();
  Shift(Edit::Minutes, "5");
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Start time not changed: no file was moved. These files cannot be rewritten:\r\n" +
                            vn2.string() + ": a change at byte 272 lies outside the file\r\n" + vn3.string() +
                            ": the file is read-only"});
  unchanged();

  fs::permissions(vn3, fs::perms::owner_write, fs::perm_options::add);
  fs::remove(vn2);
  env.dialogs.ClearRecords();
  {
    const FileSizeLimit disk(200);
    Shift(Edit::Minutes, "5");
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"Start time not changed\r\n" + vn1.string() + ": " + ErrnoText(EFBIG)});
  unchanged();
}

// A shift that would carry a file past the last minute number, or a shift that is no number,
// changes no file.
TEST_F(StartTimeTest, ShiftsThatCannotBeStoredChangeNothing) {
  const fs::path vn = Vn("a.VN1", 70'000'000, 20);
  Open(1, vn);
  const Bytes before = ReadBytes(vn);
  Type("YrsToAddToStartEdit", "5000");
  EXPECT_THROW(TF_AddMinsToStartBtnClick(Button("AddYrsToStartBtn")), ERangeError);
  Type("MinsToAddToStartEdit", "ten");
  EXPECT_THROW(TF_AddMinsToStartBtnClick(Button("AddMinsToStartBtn")), std::invalid_argument);
  EXPECT_EQ(ReadBytes(vn), before);
  EXPECT_TRUE(fs::exists(dir / "a.v1m"));

  env.dialogs.Answer(platform::mrNo);
  TF_ChangeFileTimeBtnClick(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "The start time on the Read SD page will be applied to all Open files and the rest of "
                            "their sets. OK?"});
  EXPECT_EQ(ReadBytes(vn), before);
}

// The stored selection: saved only into files that hold it whole, reset to the whole file; eight
// bytes each, nothing else.
TEST_F(StartTimeTest, SavedSelectionsTouchOnlyTheirEightBytes) {
  const fs::path a = Vn("a.VN1", 1000, 100, 1010);
  const fs::path b = Vn("b.VN1", 1050, 100);
  Open(1, a);
  Open(2, b);
  const Bytes aBefore = ReadBytes(a), bBefore = ReadBytes(b);

  TF_SaveEndPoints();
  EXPECT_EQ(Messages(), std::vector<std::string>{"No time selection exists at present"});
  SelectionActive = true;
  RangeStartMin = 1020;
  RangeEndMin = 1060;
  env.dialogs.ClearRecords();
  TF_SaveEndPointsBtnClick(nullptr);
  EXPECT_EQ(ReadBytes(a), WithMinutes(aBefore, {{272, 1020}, {276, 1060}}));
  EXPECT_EQ(ReadBytes(b), bBefore);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Time range goes beyond time limits of this file. \r\nNo change made."});
  EXPECT_EQ(window.Get("SaveEndpointsLbl").Caption(), "save endpoints");

  TF_DeleteSavedEndpointsClick(nullptr);
  EXPECT_EQ(ReadBytes(a), WithMinutes(aBefore, {{272, 1000}, {276, 1099}}));
  EXPECT_EQ(ReadBytes(b), bBefore) << "b's stored selection was its whole span already";
  EXPECT_EQ(window.Get("DeleteEndPointsLbl").Caption(), "Delete saved endpoints");
}

// A patch is refused whole when part of it lies outside the file, and a write that fails is
// reported with the file's name and the system's reason.
TEST_F(StartTimeTest, FailedHeaderWritesAreReportedAndWriteNothing) {
  const fs::path a = Vn("a.VN1", 1000, 100, 1010);
  Open(1, a);
  fs::resize_file(a, 276);  // 272..275 inside the file, 276..279 not
  const Bytes cut = ReadBytes(a);
  TF_DeleteSavedEndpointsClick(nullptr);
  EXPECT_EQ(ReadBytes(a), cut);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error clearing endpoints\r\n" + a.string() +
                                                 ": a change at byte 276 lies outside the file"});

  const fs::path b = Vn("b.VN1", 1000, 100);
  Open(1, b);
  const Bytes before = ReadBytes(b);
  SelectionActive = true;
  RangeStartMin = 1020;
  RangeEndMin = 1060;
  env.dialogs.ClearRecords();
  {
    const FileSizeLimit disk(200);
    TF_SaveEndPoints();
  }
  EXPECT_EQ(ReadBytes(b), before);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Selection end times not saved\r\n" + b.string() + ": " +
                                                 ErrnoText(EFBIG)});
  EXPECT_EQ(Lines(window.errorsMemo).back(), "Selection end times not saved: " + b.string() + ": " + ErrnoText(EFBIG));
}

TEST_F(StartTimeTest, DateBoxesGiveTheStartMinute) {
  struct Case {
    const char *Year, *Month, *Day, *Hour, *Minute;
    const char* Message;  // "" for none
    const char* Time;
    platform::Color Colour;
    std::optional<int32_t> Start;  // none: BoxesStartMin is kept
    const char* MinuteText;        // MinInBoxesLbl when the start is kept
  };
  const Case cases[] = {
      {"2000", "1", "1", "9", "0", "", "1/1/2000 09:00", platform::clBlack, 52'597'980, ""},
      {"2024", "3", "5", "14", "7", "", "5/3/2024 14:07", platform::clBlack, MinuteOf(2024, 3, 5, 14, 7), ""},
      {"", "3", "5", "14", "7", "Year or day values are out of range", "", platform::clGreen, {}, ""},
      {"2024", "3", "0", "14", "7", "Year or day values are out of range", "", platform::clGreen, {}, ""},
      {"2024", "2", "30", "14", "7", "", "error", platform::clRed, {}, "..."},
      {"2024", "3", "5", "24", "0", "", "error", platform::clRed, {}, "..."},
      {"2024", "x", "5", "14", "7", "", "error", platform::clRed, {}, ""},
  };
  auto& time = window.Get<platform::Label>("TimeInBoxesLbl");
  auto& minute = window.Get<platform::Label>("MinInBoxesLbl");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Year) + "/" + c.Month + "/" + c.Day + " " + c.Hour + ":" + c.Minute);
    BoxesStartMin = 7;
    env.dialogs.ClearRecords();
    time.SetCaption("");
    time.SetFontColor(platform::clGreen);
    minute.SetCaption("");
    for (const auto& [edit, text] : {std::pair{"FileYearEdit", c.Year}, {"FileMonthEdit", c.Month},
                                     {"FileDayEdit", c.Day}, {"FileHrEdit", c.Hour}, {"FileMnEdit", c.Minute}})
      Type(edit, text);
    TF_FileYearEditChange(nullptr);

    EXPECT_EQ(Messages(), *c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
    EXPECT_EQ(time.Caption(), c.Time);
    EXPECT_EQ(time.GetFont().Color, c.Colour);
    EXPECT_EQ(BoxesStartMin, c.Start.value_or(7));
    EXPECT_EQ(minute.Caption(), c.Start ? std::to_string(*c.Start) : c.MinuteText);
  }
}

}  // namespace
}  // namespace files
