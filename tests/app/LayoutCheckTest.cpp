// The layout check itself, on small windows: what it reports and what it lets pass.

#include "support/LayoutFits.h"

#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// A page control with one page of 400 x 300 and, on the page, a label beside its edit.
struct tSmallWindow {
  // The page control's height takes the page's top offset and 2 more, so that its page's client
  // area is the 400 x 300 named in the expected faults.
  tSmallWindow() {
    form.SetName("F");
    form.SetClientSize(600, 500);
    pp = form.Add<PageControl>("pp");
    pp->SetBounds(10, 10, 404, 300 + pp->PageRect().Top + 2);
    page = pp->AddPage("Trains", "Trains");
    // Left unnamed, so a fault names the label by its caption.
    label = page->Add<Label>("");
    label->SetCaption("min kHz");
    // The label runs from x = 10 to 110 and the edit starts at 110: the edges touch without
    // overlapping, and a label one pixel wider reaches into the edit.
    label->SetBounds(10, 10, 100, 20);
    edit = page->Add<Edit>("MinKHzEdit");
    edit->SetBounds(110, 10, 60, 24);
  }
  // Declared before the form, so the headless environment is built before it and destroyed after
  // it.
  HeadlessEnvironment env;
  Form form;
  PageControl* pp;
  TabSheet* page;
  Label* label;
  Edit* edit;
};

struct tLayoutCase {
  const char* What;
  std::function<void(tSmallWindow&)> Change;
  std::vector<std::string> Faults;  // each must appear in its fault, one fault per entry
};

// An edit 60 wide at left 340 ends exactly on the page's right edge at 400 and passes; at 341 it
// ends at 401 and fails. The frame shape at 5..205, 5..45 holds both controls (10..170, 10..34),
// while the shape from x = 150 covers only part of the edit.
const tLayoutCase kCases[] = {
    {"as built", [](tSmallWindow&) {}, {}},
    {"an edge on the page's edge", [](tSmallWindow& w) { w.edit->SetLeft(400 - 60); }, {}},
    {"one pixel past the right edge",
     [](tSmallWindow& w) { w.edit->SetLeft(400 - 59); },
     {"Edit MinKHzEdit [341,10 .. 401,34] leaves the client area [0,0 .. 400,300] of its parent TabSheet Trains"}},
    {"above the page", [](tSmallWindow& w) { w.edit->SetTop(-1); }, {"Edit MinKHzEdit [110,-1 .. 170,23] leaves"}},
    {"an unnamed label below the page",
     [](tSmallWindow& w) { w.label->SetTop(290); },
     {"Label \"min kHz\" [10,290 .. 110,310] leaves the client area [0,0 .. 400,300] of its parent TabSheet Trains"}},
    {"a label reaching into its edit",
     [](tSmallWindow& w) { w.label->SetWidth(101); },
     {"Label \"min kHz\" [10,10 .. 111,30] overlaps Edit MinKHzEdit [110,10 .. 170,34] in TabSheet Trains"}},
    {"a hidden control is passed over",
     [](tSmallWindow& w) {
       // At left 390 the edit would end at 450, past the page, but once hidden it raises no fault.
       w.edit->SetLeft(390);
       w.edit->Hide();
     },
     {}},
    {"a frame shape enclosing its controls",
     [](tSmallWindow& w) { w.page->Add<Shape>("FrameShape")->SetBounds(5, 5, 200, 40); },
     {}},
    {"a shape that covers half a control",
     [](tSmallWindow& w) { w.page->Add<Shape>("NBHFshape")->SetBounds(150, 5, 100, 40); },
     {"Edit MinKHzEdit [110,10 .. 170,34] overlaps Shape NBHFshape [150,5 .. 250,45]"}},
    {"pages share their area", [](tSmallWindow& w) { w.pp->AddPage("Results", "Results"); }, {}},
    {"a page control too large for the window",
     [](tSmallWindow& w) { w.pp->SetWidth(600); },
     {"PageControl pp [10,10 .. 610,"}},  // its page grew with it: the controls still fit the page
};

// Each case builds a fresh window, so no change carries over to the next case; each expected text
// must appear in the fault at its own position.
TEST(LayoutCheckTest, FaultsNameTheControlItsParentAndBothRectangles) {
  for (const tLayoutCase& c : kCases) {
    SCOPED_TRACE(c.What);
    tSmallWindow w;
    c.Change(w);
    const std::vector<std::string> faults = testsupport::LayoutFaults(w.form);
    // An assertion rather than an expectation, so the loop below never indexes past c.Faults when
    // the counts differ.
    ASSERT_EQ(faults.size(), c.Faults.size()) << ::testing::PrintToString(faults);
    for (size_t i = 0; i < faults.size(); ++i) EXPECT_NE(faults[i].find(c.Faults[i]), std::string::npos) << faults[i];
  }
}

TEST(LayoutCheckTest, ACheckedPanelNeedNotBeShownButItsHiddenChildrenAreSkipped) {
  HeadlessEnvironment env;
  Form form;
  form.SetClientSize(300, 200);
  auto* panel = form.Add<Panel>("ReadLiskpanel");
  panel->SetBounds(10, 10, 200, 100);
  panel->Hide();
  auto* button = panel->Add<Button>("ReadSDdataBtn");
  button->SetBounds(150, 10, 100, 26);
  // The button ends at 150 + 100 = 250, past the panel's width of 200; only a check of the panel
  // itself reports it.
  EXPECT_TRUE(testsupport::LayoutFits(form));  // the window as shown: the panel is hidden
  const ::testing::AssertionResult result = testsupport::LayoutFits(*panel);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("Button ReadSDdataBtn [150,10 .. 250,36] leaves the client area "
                                                "[0,0 .. 200,100] of its parent Panel ReadLiskpanel"),
            std::string::npos)
      << result.message();
  // The panel now ends at 350, past the form's 300, and the check of the panel reports the panel
  // against its own parent.
  panel->SetLeft(150);
  EXPECT_NE(std::string(testsupport::LayoutFits(*panel).message()).find("Panel ReadLiskpanel [150,10 .. 350,110] leaves"),
            std::string::npos);
}

}  // namespace
