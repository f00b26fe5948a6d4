// The "Files" page's range labels and the header bytes the site texts become.

#include "files/FileDetails.h"

#include <algorithm>

#include "SlotFixture.h"
#include "files/MetadataListing.h"
#include "files/RangeError.h"

namespace files {
namespace {

// The image of a 1024-byte header of 0xEE after the patches.
std::vector<uint8_t> Patched(const std::vector<tBytePatch>& patches) {
  std::vector<uint8_t> header(1024, 0xEE);
  for (const tBytePatch& p : patches) std::copy(p.Bytes.begin(), p.Bytes.end(), header.begin() + p.Offset);
  return header;
}

// Bytes `text` at `at`, then zeros up to `width`.
void Put(std::vector<uint8_t>& image, int at, std::string_view text, int width) {
  for (int i = 0; i < width; ++i) image[static_cast<size_t>(at + i)] = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : 0;
}

std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

// Byte maps worked out by hand from the VN header layout: each field at its offset, the rest of
// the field zero, and every other byte (the social-call byte 234, 236..289, 326 on) as it was.
TEST(SiteTextPatchesTest, VornHeaderBytesOfEachField) {
  const struct {
    int Notes;
  } kCases[] = {{10}, {44}, {60}, {80}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("notes of " + std::to_string(c.Notes));
    const std::string notes = Letters(c.Notes);
    const tSiteTexts texts{"300", "70000", "50N12.345", "4W30.5", "North pier", notes, "UTC"};
    std::vector<uint8_t> expected(1024, 0xEE);
    expected[129] = 0x01;  // 300
    expected[130] = 0x2C;
    expected[131] = 0x11;  // 70000 keeps its low 16 bits: 0x1170
    expected[132] = 0x70;
    Put(expected, 133, "50N12.345", 12);
    Put(expected, 145, "4W30.5", 12);
    Put(expected, 157, "North pier", 31);
    Put(expected, 188, notes.substr(0, 44), 44);
    Put(expected, 232, "UT", 2);  // two of the three characters
    Put(expected, 290, notes.size() > 44 ? notes.substr(44) : "", 36);
    EXPECT_EQ(Patched(SiteTextPatches(texts, true)), expected);
  }
  // A depth that is no number is 0; a negative one keeps its low 16 bits.
  const std::vector<uint8_t> odd = Patched(SiteTextPatches({"deep", "-1", "", "", "", "", ""}, true));
  EXPECT_EQ(std::vector<uint8_t>(odd.begin() + 129, odd.begin() + 133), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
}

// The LK layout: 13..63 and 280..282 only; the notes bytes 211..254 (with the classifier version
// at 239 and the site code at 246) are not touched.
TEST(SiteTextPatchesTest, LiskHeaderBytesOfEachField) {
  const tSiteTexts texts{"513", "65535", "50N12.3456", "004W30.512", "Harbour mouth", Letters(60), "UTC"};
  std::vector<uint8_t> expected(1024, 0xEE);
  Put(expected, 13, "50N12.34", 8);
  Put(expected, 21, "004W30.5", 8);
  expected[29] = 2;  // 513 = 2 x 256 + 1
  expected[30] = 1;
  expected[31] = 255;
  expected[32] = 255;
  Put(expected, 33, "Harbour mouth", 31);
  Put(expected, 280, "UTC", 3);
  EXPECT_EQ(Patched(SiteTextPatches(texts, false)), expected);
}

TEST(SiteTextPatchesTest, TextsNoHeaderCanHoldAreRefused) {
  const tSiteTexts euro{"1", "1", "", "", "Pier \xE2\x82\xAC", "", ""};  // the euro sign is no 8-bit character
  EXPECT_THROW(SiteTextPatches(euro, true), ERangeError);
  EXPECT_THROW(SiteTextPatches(euro, false), ERangeError);
  EXPECT_THROW(SiteTextPatches({"65536", "1", "", "", "", "", ""}, false), ERangeError);
  EXPECT_THROW(SiteTextPatches({"1", "-1", "", "", "", "", ""}, false), ERangeError);
  EXPECT_NO_THROW(SiteTextPatches({"65536", "-1", "", "", "Caf\xC3\xA9", "", ""}, true));
}

TEST(MonthsOffTextTest, MonthNumbersOfTheSetBits) {
  EXPECT_EQ(MonthsOffText(0), "none");
  EXPECT_EQ(MonthsOffText(4095), "1,2,3,4,5,6,7,8,9,10,11,12");
  EXPECT_EQ(MonthsOffText(0x805), "1,3,12");
  EXPECT_EQ(MonthsOffText(0x1000), "none") << "bits past December";
}

class RangeLabelsTest : public SlotTest {
 protected:
  RangeLabelsTest() {
    for (const char* name : {"StartSharedTimeLbl", "EndSharedTimeLbl", "ClearSelectionLbl"})
      window.form.Add<platform::Label>(name);
    FKeyHelpText = "F-keys";
  }
  std::string Caption(const char* name) { return window.Get(name).Caption(); }
};

TEST_F(RangeLabelsTest, TheLabelsFollowTheRangeAndTheSelection) {
  constexpr int32_t kStart = 65'395'440;  // 1/5/2024 12:00
  const struct {
    const char* Case;
    int32_t Open;
    bool Selection;
    int32_t Start, End, Length;
    const char *Range, *From, *To, *Hint;
    bool ClearEnabled;
  } kCases[] = {
      {"nothing open", 0, false, kStart, kStart + 59, 60, "Range", "from:", "to:", "", true},
      {"full range of one minute", 1, false, kStart, kStart, 1, "Range 1m (full range)", "from: 1/5/2024 12:00",
       "to: 1/5/2024 12:00", "F-keys", false},
      {"full range", 2, false, kStart, kStart + 1499, 1500, "Range 1d 1h  (full range)", "from: 1/5/2024 12:00",
       "to: 2/5/2024 12:59", "F-keys", false},
      {"selection", 1, true, kStart + 60, kStart + 119, 59, "Range 1h  (selection)",
       "from: 1/5/2024 13:00 (selection)", "to: 1/5/2024 13:59 (selection)",
       "Selection: 1/5/2024 13:00 to 1/5/2024 13:59", true},
      {"selection with no file open", 0, true, kStart, kStart + 9, 9, "Range 10m (selection)",
       "from: 1/5/2024 12:00 (selection)", "to: 1/5/2024 12:09 (selection)", "Selection: 1/5/2024 12:00 to 1/5/2024 12:09",
       true},
      {"range from minute 1", 1, false, 1, 100, 100, "Range 1h 40m", "old", "old", "old", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Case);
    for (const char* name : {"RangeLbl", "StartSharedTimeLbl", "EndSharedTimeLbl"})
      window.Get(name).SetCaption("old");
    window.form.SetHint("old");
    window.Get("ClearSelectionLbl").SetEnabled(true);
    NofOpenFiles = c.Open;
    SelectionActive = c.Selection;
    RangeStartMin = c.Start;
    RangeEndMin = c.End;
    RangeLengthMins = c.Length;
    UpdateRangeLabels();
    EXPECT_EQ(Caption("RangeLbl"), c.Range);
    EXPECT_EQ(Caption("StartSharedTimeLbl"), c.From);
    EXPECT_EQ(Caption("EndSharedTimeLbl"), c.To);
    EXPECT_EQ(window.form.Hint(), c.Open == 0 && !c.Selection ? "old" : c.Hint);
    EXPECT_EQ(window.Get("ClearSelectionLbl").Enabled(), c.ClearEnabled);
  }
}

}  // namespace
}  // namespace files
