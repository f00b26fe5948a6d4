/*
 * Exercises the headless platform's controls with Google Test: each test builds controls on a
 * Form, drives them through code setters and user-style entry points, and checks which handlers
 * and observers run and in what order. Code setters are mostly expected to stay silent or to fire
 * only on a real change, while user calls (Click, UserSelect, UserClickCheck and the like) run
 * handlers. Observer subclasses record Prop notifications and are detached before they go out of
 * scope, because the controls they watch outlive them. Table-driven tests run each row under
 * SCOPED_TRACE so a failure names its row.
 */
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "support/WideLetters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  // Declared before form, so the language constructs it first and destroys it last; messages from
  // RunEvent are read back from env.dialogs.
  HeadlessEnvironment env;
  Form form;
};

// One row per setter under the rule: a control, its handler, and a way to set a first and a second value.
struct RuleCase {
  const char* name;
  // Adds the control to the given form and wires the handler that runs on a value change to
  // increment the caller's counter, captured by reference.
  std::function<Control*(Form&, int& fired)> make;
  std::function<void(Control*, int value)> set;  // value 1 and 2 are different, set twice each
};

// Each row maps 1 and 2 to distinct values (text "1"/"2", true/false, index 1/2), so the third set
// in the test is a real change.
const RuleCase kRuleCases[] = {
    {"Edit.Text",
     [](Form& f, int& n) {
       auto* e = f.Add<Edit>("E");
       e->OnChange = [&n](Object*) { ++n; };
       return e;
     },
     [](Control* c, int v) { static_cast<Edit*>(c)->SetText(std::to_string(v)); }},
    {"CheckBox.Checked",
     [](Form& f, int& n) {
       auto* b = f.Add<CheckBox>("C");
       b->OnClick = [&n](Object*) { ++n; };
       return b;
     },
     [](Control* c, int v) { static_cast<CheckBox*>(c)->SetChecked(v == 1); }},
    {"RadioGroup.ItemIndex",
     [](Form& f, int& n) {
       auto* g = f.Add<RadioGroup>("G");
       // Three items keep indices 1 and 2 both in range; with two, index 2 would clamp to 1 and
       // the final set would be an equal value.
       g->Items().SetText("a\r\nb\r\nc\r\n");
       g->OnClick = [&n](Object*) { ++n; };
       return g;
     },
     [](Control* c, int v) { static_cast<RadioGroup*>(c)->SetItemIndex(v); }},
    {"ToggleSwitch.On",
     [](Form& f, int& n) {
       auto* t = f.Add<ToggleSwitch>("T");
       t->OnClick = [&n](Object*) { ++n; };
       return t;
     },
     [](Control* c, int v) { static_cast<ToggleSwitch*>(c)->SetOn(v == 1); }},
};

TEST_F(ControlsTest, SettersFireOnceOnChangeAndNeverOnAnEqualValue) {
  for (const RuleCase& rc : kRuleCases) {
    SCOPED_TRACE(rc.name);
    // A fresh Form per row keeps each control and the counter its handler captures local to the
    // iteration.
    Form f;
    int fired = 0;
    Control* c = rc.make(f, fired);
    rc.set(c, 1);
    EXPECT_EQ(fired, 1);
    rc.set(c, 1);
    EXPECT_EQ(fired, 1) << "an equal value must not run the handler";
    rc.set(c, 2);
    EXPECT_EQ(fired, 2);
  }
}

// What a user types or pastes is one line, cut to the edit's limit (as much of what was put in as
// there is room for; with no limit of its own, as much as the desktop's edit holds); a text that
// code set may be longer, until the user changes it, and is held as code gave it. A change of that
// longer text keeps what the user put in. The limit counts as the desktop's edit does, a letter
// above U+FFFF as two, and the cut keeps whole letters only.
TEST_F(ControlsTest, AnEditHoldsOneLineAndAUsersTextWithinItsLimit) {
  auto* edit = form.Add<Edit>("SpStrEdit");
  // Text set by code keeps its CR LF; only what the user enters is flattened to one line.
  edit->SetText("Notes\r\nline 2");
  EXPECT_EQ(edit->Text(), "Notes\r\nline 2");

  using testsupport::Dolphins;
  // before is the text code sets, limit 0 means no limit of the edit's own, typed is the whole
  // text after the user's edit, and after is what the edit must hold; e.g. "abc", limit 4, typed
  // "aXYZbc" inserts "XYZ" where there is room for one letter, giving "aXbc".
  const struct {
    const char* before;
    bool numbersOnly;
    int limit;
    std::string typed;
    std::string after;
  } cases[] = {
      {"", false, 0, "ab\r\ncd\t", "abcd"},
      {"", false, 6, "Phocoena", "Phocoe"},
      {"abc", false, 4, "aXYZbc", "aXbc"},                        // the insertion is cut, not the text after it
      {"abc", false, 3, "abXc", "abc"},                           // no room
      {"", false, 3, "\u00fc\u00fc\u00fc\u00fc", "\u00fc\u00fc\u00fc"},  // characters, not bytes
      {"\u00e9", false, 2, "\u00e8\u00e9", "\u00e8\u00e9"},
      {"YourSpLabel", false, 6, "YourSpLabelx", "YourSpLabel"},  // code's longer text: no room
      {"YourSpLabel", false, 6, "YourSpLabe", "YourSp"},
      {"YourSpLabel", false, 6, "YouSpLabel", "YouSpL"},
      {"YourSpLabel", false, 6, "Pp", "Pp"},
      {"YourSpLabel", false, 6, "QurSpLabel", "QurSpL"},  // "Yo" selected, then Q typed
      {"YourSpLabel", false, 6, "YourSpLabQ", "YourSQ"},  // "el" selected
      {"YourSpLabel", false, 6, "YourQLabel", "YourQL"},  // "Sp" selected
      {"YourSpLabel", false, 6, "QYourSpLabel", "YourSpLabel"},  // nothing taken away: no room
      {"YourSpLabel", false, 6, "PhocoenaurSpLabel", "Phocoe"},
      {"", false, 0, std::string(Edit::kDesktopLimit + 1, '7'), std::string(Edit::kDesktopLimit, '7')},
      {"", false, 3, "\u20ac\u20ac\u20ac\u20ac", "\u20ac\u20ac\u20ac"},  // three bytes, one place
      {"", false, 0, Dolphins(20'000), Dolphins(16'383)},  // one place left over
      {"", false, 5, "a" + Dolphins(3), "a" + Dolphins(2)},
      {"ab", false, 3, "ab" + Dolphins(1), "ab"},  // one place of room: no dolphin
      {"ab", false, 3, "ab" + Dolphins(1) + "c", "ab"},  // the cut keeps no letter after one that does not fit
      {"YourSpLabel", false, 6, Dolphins(4) + "urSpLabel", Dolphins(3)},  // "Yo" selected
      {"YourSpLabel", false, 6, "Y" + Dolphins(1) + "rSpLabel", "Y" + Dolphins(1) + "rSp"},  // "o" selected
      {"12", true, 3, "1x2", "12"},
      {"12", true, 3, "12\r\n", "12"},
      {"12", true, 3, " 12", "12"},
      {"12", true, 0, "", ""},
  };
  for (const auto& c : cases) {
    // Cut to 40 characters so the kDesktopLimit and 20,000-dolphin rows stay readable in the
    // trace.
    SCOPED_TRACE(std::string(c.before) + " -> " + c.typed.substr(0, 40));
    // Limit and numbers-only are cleared before SetText and applied after it, so a before text
    // longer than the limit (like "YourSpLabel" at 6) is held as code's longer text.
    edit->SetMaxLength(0);
    edit->SetNumbersOnly(false);
    edit->SetText(c.before);
    edit->SetNumbersOnly(c.numbersOnly);
    edit->SetMaxLength(c.limit);
    // UserText predicts the result and UserSetText applies it; both must give the same text.
    EXPECT_EQ(edit->UserText(c.typed), c.after);
    edit->UserSetText(c.typed);
    EXPECT_EQ(edit->Text(), c.after);
  }
}

TEST_F(ControlsTest, CascadesRunInTheOrderCodeSetsTheControls) {
  std::vector<std::string> log;
  auto* chk = form.Add<CheckBox>("IgnoreFilters");
  auto* edit = form.Add<Edit>("MinKHzEdit");
  auto* group = form.Add<RadioGroup>("ExpPeriodRadioGp");
  group->Items().SetText("1 s\r\n15 s\r\n1 min\r\n10 mins\r\n");
  // One handler serves two controls and tells them apart by Sender.
  NotifyEvent shared = [&](Object* Sender) {
    // The group's index is read when the handler runs, so the log shows the value the cascade
    // left.
    log.push_back(Sender == chk ? "chk" : "group:" + std::to_string(group->ItemIndex()));
    if (Sender == chk) edit->SetText("50");
  };
  chk->OnClick = shared;
  group->OnClick = shared;
  edit->OnChange = [&](Object*) {
    log.push_back("edit:" + edit->Text());
    // Setting index 3 runs the shared handler with group as Sender; SetChecked(true) thus logs
    // chk, then edit:50, then group:3, each nested inside the previous handler.
    group->SetItemIndex(3);
  };

  chk->SetChecked(true);
  EXPECT_EQ(log, (std::vector<std::string>{"chk", "edit:50", "group:3"}));

  log.clear();
  chk->SetChecked(false);  // the edit already reads "50": the cascade stops there
  EXPECT_EQ(log, (std::vector<std::string>{"chk"}));
}

TEST_F(ControlsTest, UserClicksGoThroughTheSameSetter) {
  int clicks = 0;
  auto* chk = form.Add<CheckBox>("C");
  chk->OnClick = [&](Object*) { ++clicks; };
  // Click toggles the tick and runs OnClick each time: checked, then unchecked, two handler runs.
  chk->Click();
  EXPECT_TRUE(chk->Checked());
  chk->Click();
  EXPECT_FALSE(chk->Checked());
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, AToggleSwitchShowsTheCaptionOfItsStateAndAClickFlipsIt) {
  auto* t = form.Add<ToggleSwitch>("GraduatedCIsTgl");
  // The first caption belongs to the on state: the switch starts off showing "Solid" and shows
  // "Graduated" once a click turns it on.
  t->SetStateCaptions("Graduated", "Solid");
  EXPECT_EQ(t->StateCaption(), "Solid");
  int clicks = 0;
  t->OnClick = [&](Object*) { ++clicks; };
  t->Click();
  EXPECT_TRUE(t->On());
  EXPECT_EQ(t->StateCaption(), "Graduated");
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ACheckListTicksSilentlyForCodeAndOnlyEnabledItemsForTheUser) {
  auto* list = form.Add<CheckListBox>("SitesToPlotCheckBoxList");
  int clickChecks = 0;
  list->OnClickCheck = [&](Object* Sender) {
    EXPECT_EQ(Sender, list);
    ++clickChecks;
  };
  for (const char* site : {"Overall", "Alpha", "beta", "Gamma"}) list->AddItem(site);
  list->SetChecked(0, true);
  list->SetItemEnabled(2, false);
  EXPECT_EQ(clickChecks, 0) << "code sets ticks silently";

  // A user click ticks item 1, selects it and runs OnClickCheck with the list as Sender, the only
  // run the test counts.
  list->UserClickCheck(1);
  EXPECT_TRUE(list->Checked(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  list->UserClickCheck(2);  // disabled: nothing
  EXPECT_FALSE(list->Checked(2));
  list->SetEnabled(false);
  list->UserClickCheck(3);  // the whole list disabled: nothing
  EXPECT_FALSE(list->Checked(3));
  EXPECT_EQ(clickChecks, 1);

  // With false as the second argument, disabled item 2 stays unticked, so 3 of the 4 items are
  // ticked.
  list->SetAllChecked(true, false);
  EXPECT_FALSE(list->Checked(2)) << "a disabled item keeps its tick";
  EXPECT_EQ(list->CheckedCount(), 3);
  list->SetAllChecked(false, true);
  EXPECT_EQ(list->CheckedCount(), 0);

  // IndexOf matches without regard to case and returns -1 when nothing matches.
  EXPECT_EQ(list->IndexOf("BETA"), 2);
  EXPECT_EQ(list->IndexOf("Delta"), -1);
  list->SetItemIndex(3);
  // Deleting the selected last item moves the selection to the new last item, index 2.
  list->DeleteItem(3);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_THROW(list->Checked(3), std::out_of_range);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(ControlsTest, ARichEditAppendsColouredLinesAndSaysWhatChanged) {
  auto* log = form.Add<RichEdit>("VirtualDataRichEdit");
  int lineChanges = 0;
  struct Counter : Observer {
    int* n;
    // Adds 1 only for Prop::Lines, counting each notification of that kind.
    void PropertyChanged(Component&, Prop p) override { *n += p == Prop::Lines; }
  } counter;
  counter.n = &lineChanges;
  log->AddObserver(&counter);
  log->AddLine("Warnings and errors will be displayed here. ", clBlack, 9);
  log->AddLine("\tTrend analysis completed.", clGreen, 9);
  EXPECT_EQ(log->LastChange(), RichEdit::Change::Appended);
  EXPECT_EQ(log->LastChangeIndex(), 1);
  EXPECT_EQ(log->Lines()[1], (RichEdit::Line{"\tTrend analysis completed.", clGreen, 9}));
  log->Clear();
  log->Clear();  // already empty: no change
  EXPECT_EQ(log->LastChange(), RichEdit::Change::Reset);
  // Two appends and one Clear that empties the log make 3; the second Clear finds nothing to
  // remove and adds none.
  EXPECT_EQ(lineChanges, 3);
  log->RemoveObserver(&counter);
}

TEST_F(ControlsTest, AStringGridKeepsItsCellsWhenResizedAndTellsEachChange) {
  auto* grid = form.Add<StringGrid>("TPImportSpCodeStrGrid");
  std::vector<Prop> changes;
  struct Recorder : Observer {
    std::vector<Prop>* seen;
    void PropertyChanged(Component&, Prop p) override { seen->push_back(p); }
  } recorder;
  recorder.seen = &changes;
  grid->AddObserver(&recorder);
  grid->SetColCount(2);
  grid->SetRowCount(3);
  grid->SetCell(0, 0, "Code");
  grid->SetCell(1, 2, "NBHF");
  // Neither this repeat nor the second SetColWidth adds an entry; the expected list ends with one
  // Columns from the first SetColWidth.
  grid->SetCell(1, 2, "NBHF");  // the same text: no change
  grid->SetColWidth(0, 80);
  grid->SetColWidth(0, 80);
  EXPECT_EQ(changes, (std::vector<Prop>{Prop::Columns, Prop::Items, Prop::Items, Prop::Items, Prop::Items, Prop::Columns}));
  // A new grid has one fixed row without code asking for it.
  EXPECT_EQ(grid->FixedRows(), 1);

  grid->SetRowCount(5);
  grid->SetColCount(3);
  // Growing keeps every cell and column width; new cells read as empty.
  EXPECT_EQ(grid->Cell(0, 0), "Code");
  EXPECT_EQ(grid->Cell(1, 2), "NBHF");
  EXPECT_EQ(grid->Cell(2, 4), "");
  EXPECT_EQ(grid->ColWidth(0), 80);
  grid->SetColCount(1);
  grid->SetRowCount(2);
  EXPECT_EQ(grid->Cell(0, 0), "Code");
  // Cell takes column then row: after shrinking to one column and two rows, column 1 and row 2 are
  // both out of range and throw.
  EXPECT_THROW(grid->Cell(1, 0), std::out_of_range);
  EXPECT_THROW(grid->Cell(0, 2), std::out_of_range);
  EXPECT_THROW(grid->SetColWidth(1, 10), std::out_of_range);
  grid->RemoveObserver(&recorder);
}

TEST_F(ControlsTest, RadioGroupClampsItsIndex) {
  auto* g = form.Add<RadioGroup>("G");
  g->Items().SetText("a\r\nb\r\n");
  // Index 7 with two items clamps to the last index, 1; deleting item 1 then clamps it to 0.
  g->SetItemIndex(7);
  EXPECT_EQ(g->ItemIndex(), 1);
  g->Items().Delete(1);
  EXPECT_EQ(g->ItemIndex(), 0);
}

TEST_F(ControlsTest, RadioButtonsUntickTheirSiblingsSilently) {
  std::vector<std::string> log;
  auto* panel = form.Add<Panel>("P");
  auto* a = panel->Add<RadioButton>("A");
  auto* b = panel->Add<RadioButton>("B");
  auto* other = form.Add<RadioButton>("Elsewhere");  // another parent: not a sibling
  // Each handler logs its sender's name, so the log shows which buttons ran OnClick and in what
  // order.
  for (RadioButton* rb : {a, b, other}) rb->OnClick = [&log](Object* s) { log.push_back(static_cast<Component*>(s)->Name()); };
  a->SetChecked(true);
  other->SetChecked(true);
  // Ticking B unticks A, its sibling under the same panel, without running A's handler; other has
  // a different parent and stays ticked.
  b->Click();
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());
  EXPECT_EQ(log, (std::vector<std::string>{"A", "Elsewhere", "B"}));
  b->SetChecked(false);
  EXPECT_EQ(log.size(), 3u) << "unchecking runs no handler";
}

TEST_F(ControlsTest, ComboBoxIsSilentForCodeAndFiresForTheUser) {
  std::vector<std::string> log;
  auto* combo = form.Add<ComboBox>("File1DisplayOptionsCombo");
  combo->Items().SetText("Frequency\r\nAmplitude\r\nClicks/sec\r\n");
  combo->OnClick = [&](Object*) { log.push_back("click"); };
  combo->OnChange = [&](Object*) { log.push_back("change:" + combo->Text()); };
  combo->SetItemIndex(2);
  // Code's SetText matches an item without regard to case, moving the index to 1 and running no
  // handler.
  combo->SetText("amplitude");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(combo->ItemIndex(), 1);
  combo->UserSelect(0);
  // Selecting the item already selected runs neither OnClick nor OnChange.
  combo->UserSelect(0);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "change:Frequency"}));
  combo->UserEdit("Something else");
  // Text that matches no item leaves no item selected.
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(log.back(), "change:Something else");
}

TEST_F(ControlsTest, MemoRunsOnChangeForEveryChangeOfItsLines) {
  int changes = 0;
  auto* memo = form.Add<Memo>("DataMemo");
  memo->OnChange = [&](Object*) { ++changes; };
  memo->Lines().Clear();  // already empty
  EXPECT_EQ(changes, 0);
  memo->Lines().Add("first");
  memo->Lines().Add("second");
  // The same lines as before are no change, so the count stays at the two Adds.
  memo->SetText("first\r\nsecond\r\n");  // the same lines
  EXPECT_EQ(changes, 2);
  memo->Lines().BeginUpdate();
  for (int i = 0; i < 5; ++i) memo->Lines().Add("x");
  // The five Adds between BeginUpdate and EndUpdate run OnChange once in all.
  memo->Lines().EndUpdate();
  EXPECT_EQ(changes, 3);
  // Text ends every line, the last included, with CR LF.
  EXPECT_EQ(memo->Text(), "first\r\nsecond\r\nx\r\nx\r\nx\r\nx\r\nx\r\n");
}

TEST_F(ControlsTest, ARichEditKeepsItsLinesAndFindsTheLineUnderAPoint) {
  struct Counter : Observer {
    std::vector<RichEdit::Change> changes;
    void PropertyChanged(Component& c, Prop p) override {
      if (p == Prop::Lines) changes.push_back(static_cast<RichEdit&>(c).LastChange());
    }
  } counter;
  auto* rich = form.Add<RichEdit>("IntroTextRichEdit");
  rich->SetBounds(0, 0, 400, 300);
  rich->AddObserver(&counter);
  rich->AddLine("\t ", clBlack, 20);
  rich->AddLine("\tWelcome", clRed, 18);
  rich->AddLine("\t ", clBlack, 6);
  // An equal colour and a line index past the end both leave the lines unchanged and send no
  // notification.
  rich->SetLineColour(1, clRed);    // the same colour: no change
  rich->SetLineColour(7, clNavy);   // no such line
  rich->SetLineColour(1, clNavy);
  EXPECT_EQ(rich->Lines()[1], (RichEdit::Line{"\tWelcome", clNavy, 18}));
  using C = RichEdit::Change;
  EXPECT_EQ(counter.changes, (std::vector<C>{C::Appended, C::Appended, C::Appended, C::Recoloured}));

  // Lines stack from the top: 20 points are 27 pixels, a line 34 high; 18 points 24 + 6; 6 points 8 + 2.
  EXPECT_EQ(RichEdit::LineHeight(20), 34);
  EXPECT_EQ(RichEdit::LineHeight(18), 30);
  EXPECT_EQ(RichEdit::LineHeight(6), 10);
  const struct {
    int x, y, line;
  } points[] = {{5, 0, 0}, {5, 33, 0}, {5, 34, 1}, {399, 63, 1}, {5, 64, 2}, {5, 73, 2}, {5, 74, -1}, {400, 40, -1}, {5, -1, -1}};
  for (const auto& p : points) EXPECT_EQ(rich->LineAt(p.x, p.y), p.line) << p.x << "," << p.y;
  // Once set, Locator decides the result: y 74 gives 7 although the edit holds three lines.
  rich->Locator = [](int, int y) { return y / 10; };  // a backend's own layout decides
  EXPECT_EQ(rich->LineAt(5, 74), 7);
  rich->Clear();
  EXPECT_EQ(rich->LineCount(), 0);
  EXPECT_EQ(counter.changes.back(), C::Reset);
  rich->RemoveObserver(&counter);
}

TEST_F(ControlsTest, FormFindsItsControlsByNameAndOwnsThem) {
  auto* panel = form.Add<Panel>("ControlPanel");
  auto* btn = panel->Add<Button>("StartBtn");
  // Lookup ignores case and searches nested children; Find with the wrong type gives nullptr,
  // while Get throws logic_error.
  EXPECT_EQ(form.Find<Button>("startbtn"), btn);
  EXPECT_EQ(&form.Get<Panel>("ControlPanel"), panel);
  EXPECT_EQ(form.Find<Edit>("StartBtn"), nullptr);
  EXPECT_THROW(form.Get<Edit>("StartBtn"), std::logic_error);
  // A name that differs only in case from an existing one is refused.
  EXPECT_THROW(form.Add<Label>("STARTBTN"), std::logic_error);
  btn->SetName("GoOnBtn");
  EXPECT_EQ(form.Find("StartBtn"), nullptr);
  EXPECT_EQ(form.Find<Button>("GoOnBtn"), btn);
  // Destroying the panel also removes its child, so neither name is found afterwards.
  form.Destroy(panel);
  EXPECT_EQ(form.Find("GoOnBtn"), nullptr);
  EXPECT_EQ(form.Find("ControlPanel"), nullptr);
}

struct PropLog : Observer {
  std::vector<Prop> props;
  std::vector<std::string> added;
  void PropertyChanged(Component&, Prop p) override { props.push_back(p); }
  // Only ChildAdded records names, so props and added show property and child notifications apart.
  void ChildAdded(Component&, Component& child) override { added.push_back(child.Name()); }
};

TEST_F(ControlsTest, ObserversHearChangesButNotEqualValues) {
  PropLog log;
  auto* label = form.Add<Label>("BigLbl");
  label->AddObserver(&log);
  form.AddObserver(&log);
  label->SetCaption("completed");
  label->SetCaption("completed");
  label->SetFontColor(Rgb(40, 90, 0));
  label->SetBounds(1, 2, 3, 4);
  label->SetBounds(1, 2, 3, 4);
  // Adding to the form reports ChildAdded only; the expected props hold just the label's three
  // changes, equal captions and bounds dropped.
  form.Add<Edit>("NewEdit");
  EXPECT_EQ(log.props, (std::vector<Prop>{Prop::Caption, Prop::Font, Prop::Bounds}));
  EXPECT_EQ(log.added, (std::vector<std::string>{"NewEdit"}));
  // The label and form outlive log, so both must drop it before it is destroyed.
  label->RemoveObserver(&log);
  form.RemoveObserver(&log);
}

TEST_F(ControlsTest, ReparentMovesAControlWithItsChildrenWithinItsWindow) {
  PropLog log;
  auto* from = form.Add<Panel>("Placeholders");
  auto* to = form.Add<Panel>("SettingsPanel");
  auto* group = from->Add<Panel>("Group");
  auto* edit = group->Add<Edit>("MonthsOFFedit");
  to->AddObserver(&log);
  // The observer on the new parent hears Group arrive; the form still finds the grandchild edit.
  group->Reparent(*to);
  EXPECT_EQ(group->Parent(), to);
  EXPECT_TRUE(from->Children().empty());
  ASSERT_EQ(to->Children().size(), 1u);
  EXPECT_EQ(form.Find<Edit>("MonthsOFFedit"), edit);
  EXPECT_EQ(log.added, (std::vector<std::string>{"Group"}));
  to->Hide();
  EXPECT_FALSE(edit->Showing()) << "it shows only where its new parent shows";
  // Moving a control under its own descendant throws logic_error.
  EXPECT_THROW(to->Reparent(*group), std::logic_error);
  Form other;
  auto* elsewhere = other.Add<Panel>("Elsewhere");
  // A parent in another Form throws logic_error, and the control keeps its parent.
  EXPECT_THROW(group->Reparent(*elsewhere), std::logic_error);
  EXPECT_EQ(group->Parent(), to);
  to->RemoveObserver(&log);
}

TEST_F(ControlsTest, TheControlThatLosesTheFocusRunsOnExit) {
  auto* level = form.Add<Edit>("BatterySwitchLevelEdit");
  auto* write = form.Add<Button>("WriteBtn");
  std::vector<std::string> exits;
  level->OnExit = [&](Object* s) { exits.push_back(s == level ? "level" : "?"); };
  write->OnExit = [&](Object*) { exits.push_back("write"); };
  EXPECT_FALSE(level->Focused());
  level->SetFocus();
  EXPECT_TRUE(level->Focused());
  level->SetFocus();
  EXPECT_TRUE(exits.empty()) << "focus that stays where it is leaves nothing";
  // Focus moving from level runs level's OnExit with level as Sender.
  write->SetFocus();
  EXPECT_FALSE(level->Focused());
  EXPECT_TRUE(write->Focused());
  form.Destroy(write);
  // Destroying the focused control clears the form's active control, so the next SetFocus runs no
  // OnExit for it and exits holds only "level".
  EXPECT_EQ(form.ActiveControl(), nullptr) << "a destroyed control takes its focus with it";
  level->SetFocus();
  EXPECT_EQ(exits, (std::vector<std::string>{"level"}));
}

TEST_F(ControlsTest, AnUpDownStepsItsOwnPositionOnAUsersClickOnly) {
  auto* up = form.Add<UpDown>("UpDown1");
  std::vector<int> clicks;
  up->OnClick = [&](Object* s) { clicks.push_back(static_cast<UpDown*>(s)->Position()); };
  up->SetRange(0, 215);
  up->SetIncrement(5);
  // 300 is above the range 0..215, so the position clamps to 215.
  up->SetPosition(300);
  EXPECT_EQ(up->Position(), 215) << "kept inside its range";
  up->SetPosition(0);
  EXPECT_TRUE(clicks.empty()) << "code sets the position silently";
  up->UserClick(UpDown::Btn::Up);
  up->UserClick(UpDown::Btn::Up);
  up->UserClick(UpDown::Btn::Down);
  up->SetPosition(213);
  // From 213 one step of 5 stops at 215 rather than 218.
  up->UserClick(UpDown::Btn::Up);
  up->UserClick(UpDown::Btn::Up);  // at the end of the range: stays, and still runs OnClick
  EXPECT_EQ(clicks, (std::vector<int>{5, 10, 5, 215, 215}));
  EXPECT_EQ(up->LastButton(), UpDown::Btn::Up);
  // Narrowing the range pulls the position of 215 down to the new maximum.
  up->SetRange(0, 100);
  EXPECT_EQ(up->Position(), 100);
}

TEST_F(ControlsTest, PageControlKeepsPagesInOrderAndCodeChoosesSilently) {
  int changes = 0;
  auto* pp = form.Add<PageControl>("pp");
  pp->OnChange = [&](Object*) { ++changes; };
  pp->AddPage("UploadSheet", "Read SD");
  auto* files = pp->AddPage("FilesAndDisplay", "Files");
  pp->AddPage("Results", "Results");
  EXPECT_EQ(pp->PageCount(), 3);
  // The first page added becomes active without a call.
  EXPECT_EQ(pp->ActivePageIndex(), 0);
  pp->SetActivePage(files);
  EXPECT_EQ(files->PageIndex(), 1);
  EXPECT_EQ(changes, 0);
  pp->UserSelectPage(2);
  EXPECT_EQ(pp->ActivePage()->Caption(), "Results");
  EXPECT_EQ(changes, 1);
  // Destroying the active page (Results, index 2) leaves UploadSheet, index 0, active.
  pp->Destroy(pp->ActivePage());
  EXPECT_EQ(pp->PageCount(), 2);
  EXPECT_EQ(pp->ActivePage()->Name(), "UploadSheet");
}

TEST_F(ControlsTest, PagesFillThePageAreaUnderTheTabsWhateverTheirOwnBoundsSay) {
  auto* pp = form.Add<PageControl>("pp");
  pp->SetBounds(300, 70, 1000, 600);
  auto* page = pp->AddPage("UploadSheet", "Read SD");
  const Rect area = pp->PageRect();
  EXPECT_EQ(page->BoundsRect(), area);
  EXPECT_GT(area.Top, pp->GetFont().PixelSize);  // the tabs' row lies above it
  EXPECT_LT(area.Right, 1000);
  EXPECT_LT(area.Bottom, 600);

  // Bounds set on a page are overridden by the page area.
  page->SetBounds(0, 0, 5000, 5000);
  EXPECT_EQ(page->BoundsRect(), area);
  pp->SetHeight(400);
  // Cutting the control's height from 600 to 400 cuts the page by the same 200.
  EXPECT_EQ(page->Height(), area.Height() - 200);

  // A larger font makes the tabs' row higher; scaling scales the page control once, not the page twice.
  Font big = pp->GetFont();
  big.PixelSize *= 2;
  pp->SetFont(big);
  EXPECT_EQ(page->BoundsRect(), pp->PageRect());
  EXPECT_GT(pp->PageRect().Top, area.Top);
  form.ScaleBy(1, 2);
  // ScaleBy(1, 2) halves the width 1000 to 500, and the page keeps matching PageRect.
  EXPECT_EQ(pp->Width(), 500);
  EXPECT_EQ(page->BoundsRect(), pp->PageRect());
}

TEST_F(ControlsTest, KeyPreviewLetsTheWindowConsumeKeysFirst) {
  std::vector<std::string> log;
  auto* edit = form.Add<Edit>("DropTimeTextEdit");
  form.SetKeyPreview(true);
  form.OnKeyUp = [&](Object* s, int& key, ShiftState shift) {
    log.push_back(std::string(s == &form ? "form " : "? ") + std::to_string(key) + (shift == ssCtrl ? " ctrl" : ""));
    if (key == vkF1) key = 0;
  };
  edit->OnKeyUp = [&](Object*, int& key, ShiftState) { log.push_back("edit " + std::to_string(key)); };
  // With key preview on, the form's handler runs first; setting the key to 0 consumes it, the
  // edit's handler is skipped and KeyUp returns true.
  EXPECT_TRUE(form.KeyUp(vkF1, ssNone, edit));
  // 'A' is left unconsumed, so the edit's handler runs after the form's and KeyUp returns false.
  EXPECT_FALSE(form.KeyUp('A', ssCtrl, edit));
  EXPECT_EQ(log, (std::vector<std::string>{"form 112", "form 65 ctrl", "edit 65"}));
}

TEST_F(ControlsTest, AnExceptionEscapingAnEventBecomesAMessageAndAbortIsSilent) {
  auto* btn = form.Add<Button>("VerifyBtn");
  btn->OnClick = [](Object*) { throw std::range_error("Range check error"); };
  // The range_error escaping OnClick makes RunEvent return false and its message is shown; Abort
  // also returns false but shows nothing.
  EXPECT_FALSE(RunEvent([&] { btn->Click(); }));
  EXPECT_FALSE(RunEvent([] { throw Abort(); }));
  EXPECT_TRUE(RunEvent([] {}));
  EXPECT_EQ(env.dialogs.Messages(), (std::vector<std::string>{"Range check error"}));
}

TEST_F(ControlsTest, ClosingAsksTheWindowAndTheMainWindowEndsTheRun) {
  bool allow = false;
  form.OnCloseQuery = [&](Object*, bool& canClose) { canClose = allow; };
  form.Show();
  // The first form shown becomes the application's main form.
  EXPECT_EQ(app().MainForm(), &form);
  // OnCloseQuery sets canClose false, so the form stays visible and the run continues.
  form.Close();
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(app().Terminated());
  allow = true;
  form.Close();
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(app().Terminated());
}

TEST_F(ControlsTest, ScaleByScalesChildrenAndFonts) {
  auto* panel = form.Add<Panel>("P");
  panel->SetBounds(100, 50, 200, 80);
  auto* lbl = panel->Add<Label>("L");
  lbl->SetBounds(10, 10, 40, 20);
  Font f;
  f.PixelSize = 20;
  lbl->SetFont(f);
  form.ScaleBy(1, 2);
  // SetBounds takes left, top, width and height, while Rect holds edges: (100, 50, 200, 80) halves
  // to edges 50, 25, 150, 65.
  EXPECT_EQ(panel->BoundsRect(), (Rect{50, 25, 150, 65}));
  EXPECT_EQ(lbl->BoundsRect(), (Rect{5, 5, 25, 15}));
  EXPECT_EQ(lbl->GetFont().PixelSize, 10);

  // Labels that meet still meet after rounding, where scaled heights would make them overlap.
  auto* seek = form.Add<Label>("Seek");
  seek->SetBounds(8, 222, 60, 20);
  auto* inFile = form.Add<Label>("InFile");
  inFile->SetBounds(8, 242, 60, 20);
  // Edges are scaled and rounded, not heights: Seek's bottom 242 and InFile's top 242 both become
  // 153, whereas scaling Seek's top 222 to 141 and its height 20 to 13 would end at 154.
  form.ScaleBy(437, 690);
  EXPECT_EQ(seek->Top() + seek->Height(), inFile->Top());
  EXPECT_EQ(inFile->BoundsRect(), (Rect{5, 153, 43, 166}));
}

TEST_F(ControlsTest, ResizingTheWindowResizesItsBackingImageAndRunsOnResize) {
  int resized = 0;
  form.OnResize = [&](Object*) { ++resized; };
  form.SetClientSize(300, 200);
  // Same size as the client size just set, so only the position changes and OnResize does not run
  // again.
  form.SetBounds(10, 10, 300, 200);  // moved only
  ASSERT_NE(form.BackingImage(), nullptr);
  EXPECT_EQ(form.BackingImage()->Width(), 300);
  EXPECT_EQ(form.BackingImage()->Height(), 200);
  EXPECT_EQ(resized, 1);
}

}  // namespace
