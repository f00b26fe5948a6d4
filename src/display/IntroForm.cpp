#include "display/IntroForm.h"

#include "display/AboutPage.h"
#include "display/MenuPage.h"
#include "display/State.h"
#include "files/Rounding.h"
#include "files/SharedState.h"

#include <algorithm>

namespace display {

using namespace platform;

namespace {

constexpr int kDesignWidth = 963, kDesignHeight = 742;
constexpr int kRichWidth = 961, kRichHeight = 537;
constexpr Color kLinkGreen = Rgb(40, 90, 0);

struct tIntroLine {
  const char* Text;
  Color Colour;
  int Size;
};

// The welcome text; a blank line is a tab and a blank. The maker's addresses are not known here,
// so the first and third links name what they stand for.
constexpr tIntroLine kIntroLines[20] = {
    {"\t ", clBlack, 20},
    {"\tWelcome to Quarnell's Vorn app", clRed, 18},
    {"\t ", clBlack, 20},
    {"\tVorn.exe is a free app to show, analyse, filter and export data from Vorns and Lisks", clNavy, 12},
    {"\t ", clBlack, 6},
    {"\tA brief description of the function of a button/item under the pointer is shown in red in the bar at the "
     "screen top.",
     clNavy, 12},
    {"\t ", clBlack, 6},
    {"\tText in green is clickable.", clNavy, 12},
    {"\t ", clBlack, 25},
    {"\tTo get more information on our products, useful documentation and the research projects we are involved "
     "in, visit our new website:",
     clRed, 12},
    {"\t ", clBlack, 6},
    {"\t\tQuarnell's website", kLinkGreen, 12},
    {"\t ", clBlack, 12},
    {"\tTo keep up to date with news and software/product updates:", clRed, 12},
    {"\t ", clBlack, 6},
    {"\t\tJoin our mailing list", kLinkGreen, 12},
    {"\t ", clBlack, 12},
    {"\tWe SERIOUSLY value your feedback. Send any comments or questions to:", clRed, 12},
    {"\t ", clBlack, 6},
    {"\t\tQuarnell's feedback e-mail address", kLinkGreen, 12},
};

Form& FormOf(Object* Sender) {
  auto* form = dynamic_cast<Form*>(Sender);
  if (!form) throw std::logic_error("The welcome window's handler needs the window");
  return *form;
}

// The text fills the window's width and all but the room of the colour key under it.
void AnchorText(Form& form) {
  form.Get<RichEdit>("IntroTextRichEdit")
      .SetBounds(0, 0, std::max(0, form.ClientWidth() - (kDesignWidth - kRichWidth)),
                 std::max(0, form.ClientHeight() - (kDesignHeight - kRichHeight)));
}

}  // namespace

std::unique_ptr<Component> CreateIntroForm(const char* name) {
  auto form = std::make_unique<TIntroForm>();
  form->SetName(name);
  form->SetCaption("Vorn.exe");
  form->SetClientSize(kDesignWidth, kDesignHeight);
  auto* rich = form->Add<RichEdit>("IntroTextRichEdit");
  rich->SetBounds(0, 0, kRichWidth, kRichHeight);
  Font font = rich->GetFont();
  font.Name = "Segoe UI";
  rich->SetFont(font);
  rich->OnMouseUp = TIntroForm_RichEdit1MouseUp;
  form->OnShow = TIntroForm_FormShow;
  form->OnPaint = TIntroForm_FormPaint;
  // A resized window is painted again when the desktop asks for it (OnPaint).
  form->OnResize = [](Object* Sender) { AnchorText(FormOf(Sender)); };
  TIntroForm_FormCreate(form.get());
  return form;
}

void AddIntroLine(RichEdit& Rich, const std::string& Text, Color Colour, int Size) { Rich.AddLine(Text, Colour, Size); }

void TIntroForm_FormCreate(Object* Sender) {
  IntroPending = true;
  FormOf(Sender).SetBorderStyle(BorderStyle::Dialog);
  auto* rich = FormOf(Sender).Find<RichEdit>("IntroTextRichEdit");
  if (!rich) return;
  for (const tIntroLine& line : kIntroLines) AddIntroLine(*rich, line.Text, line.Colour, line.Size);
}

void TIntroForm_FormShow(Object* Sender) {
  Form& form = FormOf(Sender);
  if (F) {
    // Over the menu's pages. The control panel's width is added as on the designed window; on a
    // narrower one the window ends at the main window's right edge.
    const auto& page = Ctl<TabSheet>("UploadSheet");
    const Point corner = MenuPagesScreenCorner();
    const int right = F->Left() + F->ClientWidth();
    const int width = std::min(page.Width() + Ctl<Panel>("ControlPanel").Width(), right - corner.X);
    form.SetBounds(corner.X, corner.Y, width, page.Height());
  }
  IntroPending = false;
  TIntroForm_FormPaint(Sender);
}

void TIntroForm_FormPaint(Object* Sender) {
  Form& form = FormOf(Sender);
  Canvas& c = form.GetCanvas();
  const int richHeight = form.Get<RichEdit>("IntroTextRichEdit").Height();
  const int w = std::max(0, (form.ClientWidth() - 40) / 220);
  const int d = std::max(0, (form.ClientHeight() - richHeight) / 2);
  const int top = richHeight + d / 2;
  const int scale = static_cast<int>(files::RoundHalfEven(files::DisplayScaleFactor));
  const int h = static_cast<int>(files::RoundHalfEven(files::DisplayScaleFactor * 22));
  c.Brush.Style = BrushStyle::Solid;
  c.Brush.Color = form.GetColor();
  // The room under the text is cleared first: a window that grew keeps what its smaller backing
  // image held there.
  c.FillRect({0, richHeight, form.ClientWidth(), form.ClientHeight()});
  c.Font.Color = clBlack;
  // h is the cell height: the captions' descenders stay above the key and the numbers in its black band.
  c.Font.SetHeight(h);
  c.TextOut(20, top - h, "Colors of frequencies (kHz):");
  c.TextOut(160 * w + 20, top - h, "(text is left aligned)");
  for (int i = 0; i <= 220; ++i) {
    c.Brush.Color = i <= 200 ? files::KhzColours[i + 20] : clBlack;
    c.FillRect({20 + i * w, top, 20 + (i + 1) * w, top + d});
  }
  c.Brush.Color = clBlack;
  c.FillRect({20, top + d / 2, 20 + 220 * w, top + d / 2 + h});
  c.Font.Color = clWhite;
  for (int i = 0; i <= 200; ++i)
    if ((i + 20) % 10 == 0) c.TextOut(20 + i * w + scale, top + d / 2, std::to_string(i + 20));
  c.Brush.Color = clBtnFace;
}

void TIntroForm_RichEdit1MouseUp(Object* Sender, MouseButton Button, ShiftState, int X, int Y) {
  auto* rich = dynamic_cast<RichEdit*>(Sender);
  if (!rich || Button != MouseButton::Left) return;
  const int line = rich->LineAt(X, Y);
  const char* const pages[] = {kHomePage, kUserGroupPage, kFeedbackAddress};
  const auto* link = std::find(std::begin(kIntroLinkLines), std::end(kIntroLinkLines), line);
  if (link != std::end(kIntroLinkLines)) SayAddressNotKnown(pages[link - std::begin(kIntroLinkLines)]);
}

}  // namespace display
