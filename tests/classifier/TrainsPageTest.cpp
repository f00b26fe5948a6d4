// The Trains page after the program's start-up: its controls with their captions, hints and design
// texts, the values their change handlers keep, the double-clicks and the "defaults" button.

#include <cmath>
#include <functional>
#include <string>

#include "PageFixture.h"
#include "classifier/TrainsPage.h"

namespace classifier {
namespace {

using namespace platform;

// The caption of the label in the control's row, left of it: the control's caption on the page.
std::string LabelBeside(const Control& c) {
  // Only labels that start left of the control and whose vertical middle falls within its
  // top-to-bottom span count, and the one with the greatest Left, the nearest, wins. For a control
  // at Top 100 and Height 21, a label at Top 102 and Height 13 has its middle at 108 and
  // qualifies.
  const Control* best = nullptr;
  for (const auto& child : c.Parent()->Children()) {
    const auto* label = dynamic_cast<const Label*>(child.get());
    // A label at or right of the control's left edge is skipped, so a label after the edit in its
    // row is never taken.
    if (!label || label->Left() >= c.Left()) continue;
    const int middle = label->Top() + label->Height() / 2;
    if (middle < c.Top() || middle > c.Top() + c.Height()) continue;
    if (!best || label->Left() > best->Left()) best = label;
  }
  // An empty string means no label qualified, and a row expecting a caption then reports a
  // mismatch.
  return best ? best->Caption() : "";
}

TEST(TrainsPageStartTest, StartUpLeavesTheDesignValuesInTheGlobals) {
  // The settings are first spoiled to -7 and the NBHF description to other numbers, so each
  // expectation below passes only if the start-up writes the design value itself.
  Settings.TdaSPLmin = Settings.MinDOLkHz = Settings.UpperTrnAvAmpForWUTS = Settings.NBHFboost = -7;
  files::NBHFsettings = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0};
  {
    ts::tHeadlessProgram program(1280, 720);
    EXPECT_EQ(Settings.TdaSPLmin, 10);
    EXPECT_EQ(Settings.MinDOLkHz, 25);
    EXPECT_EQ(Settings.UpperTrnAvAmpForWUTS, 180);
    EXPECT_EQ(Settings.NBHFboost, 1);
    const files::tNBHFsettings& n = files::NBHFsettings;
    // The last six numbers follow from the first five. With target 120, minus 18 and plus 15: lo =
    // 120 - 18/2 = 111, hi = 120 + 15/2 = 127 (integer halving), min = 120 - 18 = 102, max = 120 +
    // 15 = 135, train min = 120 - 2×18 = 84 and train max = 120 + 2×15 = 150.
    EXPECT_EQ((std::vector<int32_t>{n.NBHFtargetKHZ, n.NBHFminusRange, n.NBHFplusRange, n.NBHFtargetPkAt,
                                    n.NBHFtargetNcyc, n.NBHFloKHZ, n.NBHFhiKHZ, n.NBHFminKHZ, n.NBHFmaxKHZ,
                                    n.NBHFtrainMinKHZ, n.NBHFtrainMaxKHZ}),
              (std::vector<int32_t>{120, 18, 15, 4, 8, 111, 127, 102, 135, 84, 150}));
  }
  // Restores default-constructed settings so later tests do not start from what the start-up
  // wrote.
  Settings = tClassifierSettings{};
}

using TrainsPageTest = PageTest;

TEST_F(TrainsPageTest, EveryControlShowsItsCaptionHintAndDesignText) {
  struct Row {
    const char* name;
    const char* caption;  // a box's or button's own; the label beside an edit
    const char* text;     // an edit's design text
    // Defaults to empty, so a row without a hint also asserts that the control has none.
    const char* hint = "";
  };
  // Check boxes and buttons keep an empty text in their rows; it is never compared, because only
  // edits check Text.
  const Row rows[] = {
      {"TNsensitivityEdit", "sensitivity level", "0"},
      {"GoodRateThresholdEdit", "good rate level", "0"},
      {"TDAMinLimEdit", "limit clicks in 1m to", "0",
       "For no limit set this to 0 - this is the normal default. Double-click for standard steps"},
      {"TNMinsOFFedit", "MinsOFF", "0", "minutes skipped between processed minutes, 0..9"},
      {"TdaNcycMinEdit", "duration of n cycles", "0"},
      {"TdaSPLminEdit", "Min amplitude", "10"},
      {"TDAExcludeAboveEdit", "exclude frequencies above", "0"},
      {"TDAExcludeBelowEdit", "exclude frequencies below", "18"},
      {"TDAmaxKHZEdit", "include only frequencies below", "221"},
      {"TDAMinKHZEdit", "include only frequencies above", "22"},
      {"MinDOLkHzEdit", "No cetaceans at         <", "25"},
      {"TargetNBHFkHZedit", "modal frequency", "120", "the value here must be at least 106kHz"},
      {"NBHFminusRangeEdit", "minus range", "18",
       "target KHZ - 2x this value sets the lower limit for NBHF classfification of a train"},
      {"NBHFplusRangeEdit", "plus range", "15",
       "target KHZ + 2x this value sets the upper limit for NBHF classfification of a train"},
      {"NBHFpkAtEdit", "peak at cycle number", "4", "The wave number of the loudest wave in a typical click"},
      {"NBHFnCycEdit", "duration as modal n of cycle", "8", "The number of waves in a typical click"},
      {"UpperTrnAvAmpForWUTSedit", "WUTS below amplitude", "180"},
      {"WUTSclstrLimitEdit", "WUTS cluster limit", "3"},
      {"NBHFboostEdit", "NBHF boost", "1"},
      {"NoDOL", "No dolphins", ""},
      {"NoNBHF", "No NBHF", ""},
      {"NoSON", "No sonars", ""},
      {"BlockFeedback", "block feedback", ""},
      {"SkipIfVN3Exists", "skip if VN3 file exists", ""},
      {"FindTrainsInBatchBtn", "Detect click trains in VN1 files - runs TALVO-F classifier", ""},
      {"ApplyV2errorBtn", "Generate version 2 file warnings", ""},
      {"SaveTrainClassifierSettingsBtn", "Save current train classifier settings to a .vnt file", ""},
      {"LoadTrainClassifierSettingsBtn", "Load saved train classifier settings from a .vnt file", ""},
      {"RestoreDefaultNBHFsettingsBtn", "defaults", "", "restores the default description of a typical NBHF click"},
  };
  const Control& page = C<TabSheet>("Trains");
  for (const Row& r : rows) {
    const Control& c = C(r.name);
    // Each control must sit directly on the Trains sheet, not inside another container on it.
    EXPECT_EQ(c.Parent(), &page) << r.name;
    EXPECT_TRUE(c.Visible()) << r.name;
    EXPECT_EQ(c.Hint(), r.hint) << r.name;
    // An edit's caption is the label found beside it by position, while other controls carry their
    // caption themselves.
    if (const auto* edit = dynamic_cast<const Edit*>(&c)) {
      EXPECT_EQ(edit->Text(), r.text) << r.name;
      EXPECT_EQ(LabelBeside(c), r.caption) << r.name;
    } else {
      EXPECT_EQ(c.Caption(), r.caption) << r.name;
    }
    // Every check box starts unchecked.
    if (const auto* box = dynamic_cast<const CheckBox*>(&c)) { EXPECT_FALSE(box->Checked()) << r.name; }
  }
}

TEST_F(TrainsPageTest, ChangeHandlersKeepTheirValuesWithTheirFallbacks) {
  struct Case {
    const char* edit;
    const char* text;
    // Read after the change, so a case can look at a Settings field or at a field of the NBHF
    // description that the handler derives.
    std::function<int32_t()> value;
    int32_t expected;
  };
  const auto& n = files::NBHFsettings;
  // The cases run in order against shared globals, so later ones rest on earlier ones. An empty
  // text restores the design value (TdaSPLmin 10), or 0 for NBHFboost, while '15a' leaves the 150
  // set by the case before it.
  const Case cases[] = {
      {"TdaSPLminEdit", "12", [] { return Settings.TdaSPLmin; }, 12},
      {"TdaSPLminEdit", "", [] { return Settings.TdaSPLmin; }, 10},
      {"MinDOLkHzEdit", "x", [] { return Settings.MinDOLkHz; }, 25},
      {"NBHFboostEdit", "3", [] { return Settings.NBHFboost; }, 3},
      {"NBHFboostEdit", "", [] { return Settings.NBHFboost; }, 0},
      {"UpperTrnAvAmpForWUTSedit", "150", [] { return Settings.UpperTrnAvAmpForWUTS; }, 150},
      {"UpperTrnAvAmpForWUTSedit", "15a", [] { return Settings.UpperTrnAvAmpForWUTS; }, 150},
      {"NBHFpkAtEdit", "6", [&n] { return n.NBHFtargetPkAt; }, 6},
      {"NBHFpkAtEdit", "", [&n] { return n.NBHFtargetPkAt; }, 4},
      {"NBHFnCycEdit", "", [&n] { return n.NBHFtargetNcyc; }, 8},
      {"TargetNBHFkHZedit", "130", [&n] { return n.NBHFtrainMaxKHZ; }, 130 + 30},
      {"NBHFminusRangeEdit", "20", [&n] { return n.NBHFtrainMinKHZ; }, 130 - 40},
      {"NBHFplusRangeEdit", "", [&n] { return n.NBHFmaxKHZ; }, 130 + 15},
      {"TargetNBHFkHZedit", "", [&n] { return n.NBHFloKHZ; }, 120 - 10},
  };
  for (const Case& c : cases) {
    E(c.edit).SetText(c.text);
    EXPECT_EQ(c.value(), c.expected) << c.edit << " '" << c.text << "'";
  }
}

TEST_F(TrainsPageTest, StartUpSendersLeaveTheBandsToTheirOwnStep) {
  // Marks the band with -1 so that any write to it shows.
  files::NBHFsettings.NBHFtrainMinKHZ = -1;
  // Clearing OnChange keeps SetText from running the handler, so only the explicit calls below run
  // it.
  E("TargetNBHFkHZedit").OnChange = {};
  E("TargetNBHFkHZedit").SetText("130");
  // Called with the form as sender, the handler stores the target but leaves the bands alone.
  TF_TargetNBHFkHZeditChange(&program->F());
  EXPECT_EQ(files::NBHFsettings.NBHFtargetKHZ, 130);
  EXPECT_EQ(files::NBHFsettings.NBHFtrainMinKHZ, -1) << "start-up sets the bands once, after all five edits";
  // With the edit itself as sender the bands are recomputed: 130 - 2×18, from the design minus
  // range of 18.
  TF_TargetNBHFkHZeditChange(&E("TargetNBHFkHZedit"));
  EXPECT_EQ(files::NBHFsettings.NBHFtrainMinKHZ, 130 - 36);
}

TEST_F(TrainsPageTest, DoubleClicksStepTheLimitAndRestoreDesignTexts) {
  Edit& limit = E("TDAMinLimEdit");
  std::vector<std::string> steps;
  // Starting from the design 0, each double-click moves the limit to the next step: 1024, 4096,
  // 65536, then back to 0.
  for (int i = 0; i < 5; ++i) {
    limit.DblClick();
    steps.push_back(limit.Text());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"1024", "4096", "65536", "0", "1024"}));
  // MinsOFF is set to 3 first to show that its double-click leaves its own text, while the limit
  // moves on from 1024 to 4096.
  E("TNMinsOFFedit").SetText("3");
  E("TNMinsOFFedit").DblClick();
  EXPECT_EQ(limit.Text(), "4096");
  EXPECT_EQ(E("TNMinsOFFedit").Text(), "3") << "its double-click steps the limit, not itself";
  limit.SetText("5000");
  limit.DblClick();
  EXPECT_EQ(limit.Text(), "5000") << "a text that is no step stays";

  const std::pair<const char*, const char*> restored[] = {
      {"TNsensitivityEdit", "0"},   {"GoodRateThresholdEdit", "0"},   {"TdaNcycMinEdit", "0"},
      {"TdaSPLminEdit", "10"},      {"TDAExcludeAboveEdit", "0"},      {"TDAExcludeBelowEdit", "18"},
      {"TDAmaxKHZEdit", "221"},     {"TDAMinKHZEdit", "22"},           {"MinDOLkHzEdit", "25"},
      {"UpperTrnAvAmpForWUTSedit", "180"}, {"WUTSclstrLimitEdit", "3"}, {"NBHFboostEdit", "1"},
  };
  // Each edit is spoiled to 77 so that a restore to its design text is visible.
  for (const auto& [name, text] : restored) {
    E(name).SetText("77");
    E(name).DblClick();
    EXPECT_EQ(E(name).Text(), text) << name;
  }
  E("TargetNBHFkHZedit").SetText("130");
  E("TargetNBHFkHZedit").DblClick();
  EXPECT_EQ(E("TargetNBHFkHZedit").Text(), "130") << "the NBHF description has its own defaults button";
}

TEST_F(TrainsPageTest, TheDefaultsButtonRestoresTheTypicalNBHFClick) {
  // Setting all five edits to 9 means each restored value, and the two train bands derived from
  // them, must come from the button.
  for (const char* name : {"TargetNBHFkHZedit", "NBHFminusRangeEdit", "NBHFplusRangeEdit", "NBHFpkAtEdit", "NBHFnCycEdit"})
    E(name).SetText("9");
  C<Button>("RestoreDefaultNBHFsettingsBtn").Click();
  const auto& n = files::NBHFsettings;
  EXPECT_EQ((std::vector<int32_t>{n.NBHFtargetKHZ, n.NBHFminusRange, n.NBHFplusRange, n.NBHFtargetPkAt,
                                  n.NBHFtargetNcyc, n.NBHFtrainMinKHZ, n.NBHFtrainMaxKHZ}),
            (std::vector<int32_t>{120, 18, 15, 4, 8, 84, 150}));
}

}  // namespace
}  // namespace classifier
