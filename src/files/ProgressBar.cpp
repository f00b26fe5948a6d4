#include "files/ProgressBar.h"

#include <algorithm>

#include "files/MainWindowControls.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "platform/Controls.h"
#include "platform/Services.h"

namespace files {

namespace {

constexpr int kSteps = 120;

int gStepCount = 0;
double gStepWidth = 0;

struct tBarParts {
  platform::Form* form = nullptr;
  platform::Shape* shape = nullptr;
  platform::Label* value = nullptr;
  int a = 0;  // inset of the bar inside the shape
  int b = 0;
};

// Null members when the main window, or a part of it, does not exist.
tBarParts Parts() {
  tBarParts p;
  p.form = platform::app().MainForm();
  p.shape = MainWindowControl<platform::Shape>("PbarShape");
  p.value = MainWindowControl<platform::Label>("PbarValueLbl");
  p.a = static_cast<int>(RoundHalfEven(2 * DisplayScaleFactor));
  p.b = static_cast<int>(RoundHalfEven(4 * DisplayScaleFactor));
  return p;
}

// The bar from the shape's left edge up to `steps` steps, in `colour`.
void FillBar(const tBarParts& p, int steps, platform::Color colour) {
  const platform::Rect s = p.shape->BoundsRect();
  const int reach = static_cast<int>(std::min<int64_t>(s.Width(), RoundHalfEven(steps * gStepWidth)));
  platform::Canvas& c = p.form->GetCanvas();
  c.Brush.Color = colour;
  c.Brush.Style = platform::BrushStyle::Solid;
  // The first steps reach no further than the inset: they fill nothing (a canvas fills a reversed
  // rectangle as its mirror, left of the inset, where no erase would reach it).
  c.FillRect({s.Left + p.a, s.Top + p.a, std::max(s.Left + p.a, s.Left + reach - p.a), s.Bottom - p.a});
}

}  // namespace

void StartProgressBar(const std::string& caption) {
  const tBarParts p = Parts();
  if (p.form && p.shape && p.value) {
    p.shape->Show();
    const platform::Rect s = p.shape->BoundsRect();
    p.value->SetLeft(s.Left + p.a);
    p.value->SetTop(s.Top + p.a);
    platform::Font font = p.value->GetFont();
    font.SetHeight(s.Height() - p.b);
    font.Color = p.form->GetColor();
    p.value->SetFont(font);
    FillBar(p, gStepCount, p.form->GetColor());  // the bar of the previous run
  }
  gStepCount = 0;
  gStepWidth = p.shape ? p.shape->Width() / static_cast<double>(kSteps) : 0;
  if (auto* big = MainWindowControl<platform::Label>("BigLbl")) {
    if (!caption.empty()) big->SetCaption(caption);
    big->Invalidate();
  }
}

void StepProgressBar() {
  if (gStepCount > kSteps) {
    EndProgressBar("");
    return;
  }
  ++gStepCount;
  const tBarParts p = Parts();
  if (p.form && p.shape && p.value) {
    // The whole bar takes the colour of the kHz value the step count stands for.
    const int kHz = gStepCount + 20;
    const platform::Color colour = KhzColours[kHz];
    FillBar(p, gStepCount, colour);
    p.value->SetColor(colour);
    p.value->SetFontColor(gStepCount >= 40 && gStepCount <= 85 ? platform::clBlack : platform::clWhite);
    p.value->SetCaption(std::to_string(kHz));
  }
  platform::ProcessMessages();
}

void EndProgressBar(const std::string& text) {
  const tBarParts p = Parts();
  // The bar is painted on the window, not on the shape: hiding the shape leaves it standing.
  if (p.form && p.shape) FillBar(p, gStepCount, p.form->GetColor());
  if (p.value) {
    p.value->SetCaption("");
    if (p.form) {
      p.value->SetColor(p.form->GetColor());
      p.value->SetFontColor(p.form->GetColor());
    }
  }
  if (p.shape) p.shape->Hide();
  if (auto* big = MainWindowControl<platform::Label>("BigLbl")) big->SetCaption(text);
}

}  // namespace files
