/*
 * Exercises the dialog service through a headless environment whose dialogs are scripted before
 * the code under test calls dialogs(). Scripted answers are used first in, first out; once they
 * run out, a default answer applies. A script of the wrong kind for the dialog that comes next
 * throws. Records() lists every dialog shown, in order, with its kind, text, buttons, result and
 * place. The Form owns the timers, file dialogs and popup menus that the tests add.
 */
#include "platform/Headless.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class DialogsTest : public ::testing::Test {
 protected:
  // Declared before form, so the environment is built before the form and outlives it.
  HeadlessEnvironment env;
  Form form;
};

TEST_F(DialogsTest, QuestionsTakeScriptedAnswersInOrderThenTheDefault) {
  // Two answers are queued; the first two asks below take them in queue order.
  env.dialogs.Answer(mrCancel);
  env.dialogs.Answer(mrNo);
  const auto ask = [] {
    return dialogs().MessageDlg("Do you wish to save the text in the Results memo?", MsgDlgType::Confirmation,
                                mbYesNoCancel);
  };
  EXPECT_EQ(ask(), mrCancel);
  EXPECT_EQ(ask(), mrNo);
  EXPECT_EQ(ask(), mrYes);  // script used up: the default
  EXPECT_EQ(dialogs().MessageDlg("Continue?", MsgDlgType::Confirmation, mbOKCancel), mrOk)
      << "a default that is not offered falls back to the first button offered";
  // A new default affects only the asks that come after it.
  env.dialogs.DefaultAnswer = mrNo;
  EXPECT_EQ(ask(), mrNo);

  // Five asks in all: three through ask(), the "Continue?" one, and the one after the default
  // changed. So index 3 is "Continue?".
  ASSERT_EQ(env.dialogs.Records().size(), 5u);
  EXPECT_EQ(env.dialogs.Records()[0].Buttons, mbYesNoCancel);
  EXPECT_EQ(env.dialogs.Records()[0].Result, mrCancel);
  EXPECT_EQ(env.dialogs.Records()[3].Text, "Continue?");
}

TEST_F(DialogsTest, AScriptThatDoesNotFitTheDialogFailsLoudly) {
  // A folder answer is queued but a message box comes first, and the test expects std::logic_error
  // rather than a skipped or misused answer.
  env.dialogs.ChooseFolder("/data");
  EXPECT_THROW(dialogs().MessageDlg("Delete?", MsgDlgType::Confirmation, mbYesNo), std::logic_error);
}

TEST_F(DialogsTest, EveryMessageIsRecorded) {
  // A plain message and a timed one both land in Messages(), in call order; a zero time is still
  // recorded as Kind::Timed.
  dialogs().ShowMessage("File 1 not opened");
  dialogs().TimedMessage(0, "No wave data found");
  EXPECT_EQ(env.dialogs.Messages(), (std::vector<std::string>{"File 1 not opened", "No wave data found"}));
  EXPECT_EQ(env.dialogs.Records()[1].What, HeadlessDialogs::Kind::Timed);
}

TEST_F(DialogsTest, ATimedMessageLastsItsTimeAndTimersRunMeanwhile) {
  // With a 1000 ms timer and a 3000 ms message, the fake clock reaches 3000 while the message
  // shows, and the timer fires at 1000, 2000 and 3000, so ticks is 3.
  int ticks = 0;
  auto* t = form.Add<Timer>("WaitForTimer");
  t->SetInterval(1000);
  t->OnTimer = [&](Object*) { ++ticks; };
  dialogs().TimedMessage(3000, "Map file written");
  EXPECT_EQ(NowMs(), 3000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(env.dialogs.Records().back().Ms, 3000);
}

TEST_F(DialogsTest, OpenDialogReturnsFilesInPickOrderAndKeepsThePresetWhenCancelled) {
  auto* open = form.Add<OpenDialog>("OpenDialog");
  open->Filter = "Vorn files|*.VN1;*.VN3|All files|*.*";
  open->FileName = "preset.VN1";
  open->MultiSelect = true;

  // A cancel makes Execute return false and leaves FileName at its preset.
  env.dialogs.CancelNext();
  EXPECT_FALSE(open->Execute());
  EXPECT_EQ(open->FileName, "preset.VN1");
  EXPECT_FALSE(open->Execute()) << "unscripted: cancelled";

  // The second argument is the filter index that FilterIndex must report. Files keeps the pick
  // order rather than sorting, and FileName is the first pick.
  env.dialogs.ChooseFiles({"/d/c.VN1", "/d/a.VN1", "/d/b.VN3"}, 2);
  ASSERT_TRUE(open->Execute());
  EXPECT_EQ(open->Files, (std::vector<std::string>{"/d/c.VN1", "/d/a.VN1", "/d/b.VN3"}));
  EXPECT_EQ(open->FileName, "/d/c.VN1");
  EXPECT_EQ(open->FilterIndex, 2);

  // A SaveDialog that is not on the form takes the same kind of scripted files.
  SaveDialog save;
  env.dialogs.ChooseFiles({"/d/out.txt"});
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.Files, (std::vector<std::string>{"/d/out.txt"}));
}

TEST_F(DialogsTest, FolderAndInputBoxes) {
  // Three answers queued in order: a folder, a text, then a cancel. The second InputBox meets the
  // cancel and gives back its default, "none".
  env.dialogs.ChooseFolder("/cards/2024");
  env.dialogs.EnterText("secret");
  env.dialogs.CancelNext();
  std::string folder = "/start";
  // SelectFolder writes the chosen folder into its in/out argument, replacing the start value.
  EXPECT_TRUE(dialogs().SelectFolder("Choose the SD card folder", folder));
  EXPECT_EQ(folder, "/cards/2024");
  EXPECT_EQ(InputBox("Admin", "Password", ""), "secret");
  EXPECT_EQ(InputBox("Note", "Add a note", "none"), "none");
}

TEST_F(DialogsTest, APopupMenuItemMovesToAPlaceAmongTheItems) {
  auto* menu = form.Add<PopupMenu>("ZoomMenu");
  for (const char* name : {"A", "B", "C", "D"}) menu->AddItem(name, name);
  const auto order = [menu] {
    std::string names;
    for (MenuItem* item : menu->Items()) names += item->Name();
    return names;
  };
  const struct {
    const char* Item;
    int Index;
    const char* Order;
  } moves[] = {{"D", 0, "DABC"}, {"D", 2, "ABDC"}, {"A", 99, "BDCA"}, {"C", 2, "BDCA"}, {"B", 1, "DBCA"}};
  for (const auto& m : moves) {
    menu->MoveItem(form.Get<MenuItem>(m.Item), m.Index);
    EXPECT_EQ(order(), m.Order) << m.Item << " to " << m.Index;
  }
}

TEST_F(DialogsTest, PopupMenuItemClickRunsAtTheNextPump) {
  std::vector<std::string> log;
  auto* menu = form.Add<PopupMenu>("ZoomMenu");
  // The handler's sender is the clicked item, so the log names SelectFile.
  menu->AddItem("SelectFile", "Select this file for action", [&](Object* s) {
    log.push_back("select:" + static_cast<Component*>(s)->Name());
  });
  auto* off = menu->AddItem("AdjustYscales1", "Adjust Y scales", [&](Object*) { log.push_back("adjust"); });
  off->Enabled = false;

  env.dialogs.ChooseMenuItem("SelectFile");
  // Popup returns before the click handler runs; the click waits for ProcessMessages, which is why
  // "after popup" is logged first.
  menu->Popup(300, 200);
  log.push_back("after popup");
  ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"after popup", "select:SelectFile"}));
  // The record keeps the screen point that the menu was popped up at.
  EXPECT_EQ(env.dialogs.Records().back().Place.At, (Point{300, 200}));

  env.dialogs.ChooseMenuItem("AdjustYscales1");  // disabled: nothing to pick
  menu->Popup(0, 0);
  ProcessMessages();
  // Still two entries: the disabled item's handler did not run.
  EXPECT_EQ(log.size(), 2u);

  menu->OnPopup = [](Object*) { throw Abort(); };  // a busy flag refuses the menu
  // RunEvent reports false when the event throws Abort, and an Abort shows no message.
  EXPECT_FALSE(RunEvent([&] { menu->Popup(0, 0); }));
  EXPECT_TRUE(env.dialogs.Messages().empty());
}

}  // namespace
