// The welcome window: its lines, its colour key on the recording canvas, where it shows, and its
// links; and the links of the About page.

#include "MainWindowFixture.h"

#include "display/AboutPage.h"
#include "display/Colours.h"
#include "display/IntroForm.h"
#include "display/PointerReadout.h"
#include "files/LookupTables.h"

#include <algorithm>
#include <cmath>

using namespace platform;
using namespace display;

namespace displaytest {
namespace {

class IntroFormTest : public DisplayWindowTest {
 protected:
  void SetUp() override {
    DisplayWindowTest::SetUp();
    // Ownership moves from the pointer CreateIntroForm returns into `window`, cast to Form so the
    // fixture can reach the intro's controls by name through Get.
    window.reset(static_cast<Form*>(CreateIntroForm("IntroForm").release()));
    IntroForm = window.get();
  }
  void TearDown() override {
    // IntroForm is cleared before the base teardown runs, so it does not point at the window that
    // `window` frees when the fixture is destroyed.
    IntroForm = nullptr;
    DisplayWindowTest::TearDown();
  }
  RichEdit& Text() { return window->Get<RichEdit>("IntroTextRichEdit"); }
  // The middle of line i of the text, by the control's own line heights.
  Point LinePoint(int line) {
    int y = 0;
    for (int i = 0; i < line; ++i) y += RichEdit::LineHeight(Text().Lines()[i].Points);
    return {100, y + RichEdit::LineHeight(Text().Lines()[line].Points) / 2};
  }

  std::unique_ptr<Form> window;
};

TEST_F(IntroFormTest, TheWelcomeTextHasItsTwentyLinesInTheirColoursAndSizes) {
  // Before any pointer move the intro is still pending and hidden; the next test shows the first
  // move clearing it.
  EXPECT_TRUE(IntroPending);
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->GetBorderStyle(), BorderStyle::Dialog);
  const auto& lines = Text().Lines();
  ASSERT_EQ(lines.size(), 20u);
  const Color green = Rgb(40, 90, 0);
  // Line index, text, colour and point size for the fixed lines; other lines are checked below
  // only if they are link lines.
  const struct {
    int line;
    const char* text;
    Color colour;
    int size;
  } rows[] = {
      {0, "\t ", clBlack, 20},
      {1, "\tWelcome to Quarnell's Vorn app", clRed, 18},
      {3, "\tVorn.exe is a free app to show, analyse, filter and export data from Vorns and Lisks", clNavy, 12},
      {7, "\tText in green is clickable.", clNavy, 12},
      {8, "\t ", clBlack, 25},
      {13, "\tTo keep up to date with news and software/product updates:", clRed, 12},
      {15, "\t\tJoin our mailing list", green, 12},
      {17, "\tWe SERIOUSLY value your feedback. Send any comments or questions to:", clRed, 12},
      {18, "\t ", clBlack, 6},
  };
  // Line equality compares text, colour and size together; the streamed index names the failing
  // row.
  for (const auto& r : rows) EXPECT_EQ(lines[r.line], (RichEdit::Line{r.text, r.colour, r.size})) << r.line;
  // Each link line is indented by two tabs and green, the same green the click test below expects
  // to keep after a click.
  for (int link : kIntroLinkLines) {
    EXPECT_EQ(lines[link].Text.substr(0, 2), "\t\t");
    EXPECT_EQ(lines[link].Colour, green);
  }
}

TEST_F(IntroFormTest, TheFirstPointerMoveShowsItOverThePagesWithTheColourKeyUnderTheText) {
  // The main form is moved to (10, 20), so the expected bounds below carry that offset from its
  // origin.
  tf->SetBounds(10, 20, tf->Width(), tf->Height());
  auto canvas = std::make_unique<RecordingCanvas>(1, 1);
  RecordingCanvas& rec = *canvas;
  window->SetCanvas(std::move(canvas));
  // A move 5 pixels right of and 40 below the display's top-left corner is the first pointer move,
  // which shows the intro and clears IntroPending.
  TF_FormMouseMove(tf.get(), ssNone, DisplayLeft + 5, DisplayTop + 40);
  ASSERT_TRUE(window->Visible());
  EXPECT_FALSE(IntroPending);
  const auto& pp = C<PageControl>("pp");
  const auto& page = C<TabSheet>("UploadSheet");
  const int left = pp.Left() + page.Left();
  // The window covers UploadSheet inside pp. Its width is the page plus the control panel, capped
  // by the main form's client width right of the page; with page 600, panel 200, client 1000 and
  // left 150, that is min(800, 850) = 800.
  EXPECT_EQ(window->BoundsRect(), (Rect{10 + left, 20 + pp.Top() + page.Top(),
                                         10 + left + std::min(page.Width() + C<Panel>("ControlPanel").Width(),
                                                              tf->ClientWidth() - left),
                                         20 + pp.Top() + page.Top() + page.Height()}));
  EXPECT_EQ(Text().Width(), window->ClientWidth() - 2);
  // 205 pixels stay free under the text for the key and its captions.
  EXPECT_EQ(Text().Height(), window->ClientHeight() - 205);

  // The key: 221 columns of w pixels, the kHz colours from 20 kHz, black above 220 kHz, under the text.
  const int w = (window->ClientWidth() - 40) / 220;
  // d is half the room under the text and is each column's height; top lies a quarter of that room
  // below the text. With 205 free pixels, d = 102 and top is 51 pixels below the text.
  const int d = (window->ClientHeight() - Text().Height()) / 2, top = Text().Height() + d / 2;
  // h is 22 pixels at the design scale, rounded after scaling; at factor 1.5 it is 33.
  const int h = static_cast<int>(std::lround(files::DisplayScaleFactor * 22));
  std::vector<std::string> texts;
  std::vector<Rect> columns;
  std::vector<Color> colours;
  for (const auto& p : rec.Primitives()) {
    if (p.Kind == Primitive::Op::Text) texts.push_back(p.Text);
    // Only fills that start at the key's top count as columns; the clearing fill starts at the
    // text's bottom instead.
    if (p.Kind == Primitive::Op::FillRect && p.Box.Top == top) {
      columns.push_back(p.Box);
      colours.push_back(p.Brush.Color);
    }
  }
  ASSERT_EQ(columns.size(), 221u);
  // Columns start at x = 20 and are w wide, so with a client width of 480, w = 2 and the key spans
  // 20 to 462.
  EXPECT_EQ(columns[0], (Rect{20, top, 20 + w, top + d}));
  EXPECT_EQ(columns[220], (Rect{20 + 220 * w, top, 20 + 221 * w, top + d}));
  // Column i shows KhzColours[20 + i], so column 110 is 130 kHz, column 200 is 220 kHz, and column
  // 201 starts the black band.
  EXPECT_EQ(colours[0], files::KhzColours[20]);
  EXPECT_EQ(colours[110], files::KhzColours[130]);
  EXPECT_EQ(colours[200], files::KhzColours[220]);
  EXPECT_EQ(colours[201], clBlack);
  // Two captions come first, then the numbers, from "20" to "220".
  ASSERT_EQ(texts.size(), 23u);
  EXPECT_EQ(texts[0], "Colors of frequencies (kHz):");
  EXPECT_EQ(texts[1], "(text is left aligned)");
  EXPECT_EQ(texts[2], "20");
  EXPECT_EQ(texts[22], "220");
  const auto label220 = std::find_if(rec.Primitives().begin(), rec.Primitives().end(),
                                     [](const auto& p) { return p.Kind == Primitive::Op::Text && p.Text == "220"; });
  // "220" sits one scaled pixel right of column 200's left edge, at the columns' vertical middle,
  // in white on the black band.
  EXPECT_EQ(label220->From, (Point{20 + 200 * w + static_cast<int>(std::lround(files::DisplayScaleFactor)), top + d / 2}));
  EXPECT_EQ(label220->Font.Color, clWhite);
  // h is the cell height of the captions over the key and of the numbers in its black band: their
  // descenders stay above the key and inside the band.
  const Font numbers = label220->Font;
  // The font's pixel size is the one whose cell is h high, and it comes out smaller than h.
  EXPECT_EQ(numbers.PixelSize, PixelSizeForCellHeight(numbers, h));
  EXPECT_LT(numbers.PixelSize, h);
  // Primitive 1 is the first caption, checked below to sit at (20, top - h).
  const Font caption = rec.Primitives()[1].Font;
  EXPECT_EQ(caption.PixelSize, PixelSizeForCellHeight(caption, h));
  // The room under the text cleared first, then the title over the key.
  ASSERT_GE(rec.Primitives().size(), 2u);
  // The first draw clears from the text's bottom to the window's bottom-right in the window
  // colour, so the key is drawn over an empty area.
  EXPECT_EQ(rec.Primitives()[0].Kind, Primitive::Op::FillRect);
  EXPECT_EQ(rec.Primitives()[0].Box, (Rect{0, Text().Height(), window->ClientWidth(), window->ClientHeight()}));
  EXPECT_EQ(rec.Primitives()[0].Brush.Color, window->GetColor());
  // The caption starts h above the key, so its cell ends at the key's top.
  EXPECT_EQ(rec.Primitives()[1].From, (Point{20, top - h}));

  // Shown once: later moves leave it; the menu button hides it.
  window->Hide();
  // IntroPending is already false, so this second move leaves the hidden window hidden.
  TF_FormMouseMove(tf.get(), ssNone, DisplayLeft + 5, DisplayTop + 40);
  EXPECT_FALSE(window->Visible());
}

// The maker's addresses are not known: a link says so for a short time, opens nothing and keeps
// its colour, as no page was visited.
std::string NotKnown(const std::string& page) { return "The address of " + page + " is not known to this program"; }

TEST_F(IntroFormTest, ALinkLineSaysItsAddressIsNotKnownAndOpensNothing) {
  const Color green = Rgb(40, 90, 0);
  // Clearing makes the checks below count only dialogs from these clicks.
  env.dialogs.ClearRecords();
  Text().MouseUp(MouseButton::Right, ssNone, LinePoint(11).X, LinePoint(11).Y);
  EXPECT_TRUE(env.dialogs.Records().empty()) << "only the left button";
  for (int line : {9, 7}) Text().MouseUp(MouseButton::Left, ssNone, LinePoint(line).X, LinePoint(line).Y);
  EXPECT_TRUE(env.dialogs.Records().empty()) << "text lines are not links";
  const std::pair<int, std::string> links[] = {{11, "Quarnell's website"},
                                               {15, "Quarnell's user-group page"},
                                               {19, "Quarnell's feedback e-mail"}};
  for (const auto& [line, page] : links) {
    env.dialogs.ClearRecords();
    Text().MouseUp(MouseButton::Left, ssNone, LinePoint(line).X, LinePoint(line).Y);
    ASSERT_EQ(env.dialogs.Records().size(), 1u) << line;
    EXPECT_EQ(env.dialogs.Records()[0].What, HeadlessDialogs::Kind::Timed) << line;
    EXPECT_EQ(env.dialogs.Records()[0].Text, NotKnown(page));
    // The timed dialog has a positive duration in milliseconds.
    EXPECT_GT(env.dialogs.Records()[0].Ms, 0) << line;
    EXPECT_EQ(Text().Lines()[line].Colour, green) << line;
  }
  // Plain lines keep their red and navy after the clicks.
  EXPECT_EQ(Text().Lines()[9].Colour, clRed);
  EXPECT_EQ(Text().Lines()[7].Colour, clNavy);
  // No address was handed to the shell by any of the clicks.
  EXPECT_TRUE(env.shell.opened.empty());
}

TEST_F(IntroFormTest, TheAboutPageLinksSayTheirAddressIsNotKnownAndOpenNothing) {
  const std::pair<const char*, const char*> links[] = {
      {"DownloadsForLisklbl", "Quarnell's downloads page for Lisk"},
      {"DownloadsForVornlbl", "Quarnell's downloads page for Vorn"},
      {"ResourceGuideLbl", "Quarnell's downloads page for Vorn"},
      {"CheckVersionLinkLbl", "Quarnell's downloads page for Vorn"},
      {"MoreVersionInfoLbl", "Quarnell's downloads page for Vorn"},
      {"HomeLbl", "Quarnell's website"},
      {"Label99", "Quarnell's website"},
      {"JoinLbl", "Quarnell's user-group page"},
  };
  std::vector<Color> colours;
  // Each label's font colour is recorded before any click.
  for (const auto& [name, unused] : links) colours.push_back(C<Label>(name).GetFont().Color);
  for (const auto& [clicked, page] : links) {
    SCOPED_TRACE(clicked);
    env.dialogs.ClearRecords();
    C<Label>(clicked).Click();
    ASSERT_EQ(env.dialogs.Records().size(), 1u);
    EXPECT_EQ(env.dialogs.Records()[0].What, HeadlessDialogs::Kind::Timed);
    EXPECT_EQ(env.dialogs.Records()[0].Text, NotKnown(page));
    EXPECT_GT(env.dialogs.Records()[0].Ms, 0);
    // After each click, every label still has its starting colour, so no click marks any link as
    // visited.
    for (std::size_t i = 0; i < std::size(links); ++i)
      EXPECT_EQ(C<Label>(links[i].first).GetFont().Color, colours[i]) << links[i].first;
  }
  EXPECT_TRUE(env.shell.opened.empty());
  env.dialogs.ClearRecords();
  // This label is not a link: it switches pp to the Display2 page and shows no dialog.
  C<Label>("MoreOnLiskreadingLbl").Click();
  EXPECT_EQ(C<PageControl>("pp").ActivePage()->Name(), "Display2");
  EXPECT_TRUE(env.dialogs.Records().empty());
}

TEST_F(IntroFormTest, TheAboutPageButtonsReachOtherWindowsOrSayTheyAreNotThere) {
  // A form named DevF is found by name by the About-page buttons.
  Form dev;
  dev.SetName("DevF");
  C<Button>("ShowAmpCompression").Click();
  // The clipboard starts with the first line of files::AmpTableLines(), a message reports it, and
  // DevF is shown.
  EXPECT_EQ(env.clipboard.Text().substr(0, files::AmpTableLines()[0].size()), files::AmpTableLines()[0]);
  EXPECT_EQ(env.dialogs.Messages(), std::vector<std::string>{"The table of values is on the clipboard"});
  EXPECT_TRUE(dev.Visible());

  env.dialogs.ClearRecords();
  // Before DevF has a CodeMemo, this click reports that the reference text is missing.
  C<Label>("CodeTextLbl").Click();
  auto* notes = dev.Add<Memo>("CodeMemo");
  notes->SetText("reference\r\n");
  // With CodeMemo present, its text is copied to the clipboard and a message says so.
  C<Label>("CodeTextLbl").Click();
  EXPECT_EQ(env.clipboard.Text(), "reference\r\n");
  int reports = 0;
  // The hook takes the report button's click and checks that the sender is that button.
  Hooks.TF_CreateHydrophoneReportBtnClick = [&](Object* Sender) {
    EXPECT_EQ(Sender, &C<Button>("CreateHydrophoneReportBtn"));
    ++reports;
  };
  C<Button>("CreateHydrophoneReportBtn").Click();
  // With no ShowTrendAnalyzer hook set, this click gives the third message in the list below.
  C<Button>("ShowTrendAnalyzerBtn").Click();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(env.dialogs.Messages(), (std::vector<std::string>{"The developer window's reference text is not part of "
                                                              "this version",
                                                              "Text is now on the Clipboard",
                                                              "The trend analysis tool is not part of this version"}));
  int trendWindows = 0;
  // Once the hook is set, the same button runs it instead of showing a message.
  Hooks.ShowTrendAnalyzer = [&] { ++trendWindows; };
  C<Button>("ShowTrendAnalyzerBtn").Click();
  EXPECT_EQ(trendWindows, 1);
}

}  // namespace
}  // namespace displaytest
