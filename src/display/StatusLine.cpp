#include "display/StatusLine.h"

#include "display/ActivityLabel.h"
#include "display/State.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace display {

using files::Fs;
using platform::Label;

namespace {

// Slot i holds the same file as the slot before it (a file of a set opened twice).
bool RepeatsSlotBefore(int i) { return i >= 2 && Fs[i].ShortName == Fs[i - 1].ShortName; }

bool AnySlotInPlay() {
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (Fs[FN].InPlay) return true;
  return false;
}

bool NoClicksShown() {
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (Fs[FN].ClicksInThisScreen != 0) return false;
  return true;
}

// The count's text in pieces, each one whole (a file's count, a time error, the seek notice), so
// that a shortened text can end between two of them.
using tPieces = std::vector<std::string>;

void AddClickCounts(tPieces& pieces) {
  pieces.push_back("Clicks shown: ");
  if (Fs[1].Open) pieces.push_back("  f1: " + files::IntToStrThousands(Fs[1].ClicksInThisScreen));
  for (int i = 2; i <= files::MaxFileSlots; ++i)
    if (Fs[i].Open && !RepeatsSlotBefore(i))
      pieces.push_back(";  f" + std::to_string(i) + ": " + files::IntToStrThousands(Fs[i].ClicksInThisScreen));
}

// File 1's flag stays for the next screen; the others are reported once.
void AddTimeErrors(tPieces& pieces) {
  if (Fs[1].TimeErrorsPresent) pieces.push_back("; File1 time error");
  for (int i = 2; i <= files::MaxFileSlots; ++i) {
    files::TFileRec& f = Fs[i];
    if (!f.Open || RepeatsSlotBefore(i) || !f.TimeErrorsPresent) continue;
    pieces.push_back("; File" + std::to_string(i) + " time error");
    f.TimeErrorsPresent = false;
  }
}

void WarnOfVn1Mismatch() {
  const files::TFileRec &f1 = Fs[1], &f3 = Fs[3];
  if (IsClickUnit(DisplayTimeUnit) && f1.FileType == files::ftVN1 && f1.ClicksInThisScreen != f3.ClicksInThisScreen &&
      f1.ShortName == f3.ShortName)
    files::ShowTimedMessage(5000,
                            "If there is a mismatch between VN1 and VN3 data,\r\ncheck 'RefreshMaps' on the Filters & "
                            "Files page and reopen the files.");
}

constexpr int kEndGap = 20;   // between the count and the screen's end time
constexpr int kLeftGap = 10;  // between the count and the text left of it

// The counts the status line shows now: their pieces and the caption made of them.
struct tShownCounts {
  tPieces Pieces;
  std::string Caption;
};
tShownCounts gShown;

std::string Joined(const tPieces& pieces, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += pieces[i];
  return text;
}

int WidthOf(const platform::Font& font, std::string_view text) { return CaptionTextWidth(font, text) + 4; }

// The room ends at the pointer's text, or at the screen's start time while the pointer's label is
// empty.
int RoomLeftEdge() {
  const Label& pointer = Ctl<Label>("DataPosnLbl");
  const Label& left = pointer.Caption().empty() ? Ctl<Label>("ScreenStartTimeLbl") : pointer;
  return left.Left() + left.Width() + kLeftGap;
}

// The whole text where it fits; else as many whole pieces as fit, then "...": a number is never
// cut, and the hint holds the whole text.
std::string FittingCaption(const platform::Font& font, const tPieces& pieces, int room) {
  for (size_t n = pieces.size(); n >= 1; --n) {
    const std::string text = Joined(pieces, n) + (n == pieces.size() ? "" : n == 1 ? "..." : ";  ...");
    if (WidthOf(font, text) <= room) return text;
  }
  return WidthOf(font, "...") <= room ? "..." : "";
}

// The count stands left of the screen's end time, as wide as its text. A text too long for its
// room steps its font down from the status line's size, as far as the face stays legible.
void PlaceClickCount(Label& count, const tPieces& pieces) {
  const Label& end = Ctl<Label>("ScreenEndTimeLbl");
  const int room = end.Left() - kEndGap - RoomLeftEdge();
  const std::string whole = Joined(pieces, pieces.size());
  platform::Font font = count.GetFont();
  font.PixelSize = end.GetFont().PixelSize;
  const int smallest = std::min(font.PixelSize, platform::SmallestLegiblePixelSize(font));
  while (font.PixelSize > smallest && WidthOf(font, whole) > room) --font.PixelSize;
  const std::string caption = FittingCaption(font, pieces, room);
  gShown = {pieces, caption};
  count.SetFont(font);
  count.SetCaption(caption);
  count.SetWidth(std::max(1, std::min(WidthOf(font, caption), room)));
  count.SetLeft(end.Left() - count.Width() - kEndGap);
  count.SetHint(whole);
}

// DataPosnLbl is as wide as its text, so that an empty one leaves its room to the count; a text
// longer than the room up to the screen's end time shows shortened from its middle (the name of a
// file that cannot be opened, with what is wrong with it), whole in the hint.
void FitPointerLabel() {
  Label& pointer = Ctl<Label>("DataPosnLbl");
  const std::string& text = pointer.Caption();
  const int room = std::max(0, Ctl<Label>("ScreenEndTimeLbl").Left() - kLeftGap - pointer.Left());
  const int needed = text.empty() ? 0 : CaptionTextWidth(pointer, text);
  pointer.SetWidth(std::min(needed, room));
  pointer.SetHint(needed > room ? text : "");
}

// A new text of the pointer label moves the count's left edge; a text that another job gives the
// count (the file it works on) is placed as the counts are.
class tPointerTextWidth : public platform::Observer {
 public:
  void Watch(Label& pointer, Label& count) {
    pointer_ = &pointer;
    count_ = &count;
    pointer.SetElideMiddle(true);
    pointer.AddObserver(this);
    count.AddObserver(this);
    FitClickCount();
  }
  void PropertyChanged(platform::Component& c, platform::Prop p) override {
    if (&c == pointer_ && (p == platform::Prop::Caption || p == platform::Prop::Font)) FitClickCount();
    if (&c == count_ && p == platform::Prop::Caption && !count_->Caption().empty() && count_->Caption() != gShown.Caption)
      PlaceClickCount(*count_, {count_->Caption()});
  }
  void Destroying(platform::Component& c) override {
    if (&c == pointer_ || &c == count_) pointer_ = count_ = nullptr;
  }

 private:
  Label* pointer_ = nullptr;
  Label* count_ = nullptr;
};

// One main window at a time; each new one is watched afresh.
tPointerTextWidth gPointerTextWidth;

}  // namespace

void ShowScreenStatus() {
  tPieces pieces;
  AddClickCounts(pieces);
  WarnOfVn1Mismatch();
  AddTimeErrors(pieces);
  if (AnySlotInPlay()) {
    Ctl<Label>("DataPosnLbl").SetCaption("");
    if (files::SeekFN == 0 && IsClickUnit(DisplayTimeUnit)) {
      pieces.push_back("    No Seek File selected.");
      if (NoClicksShown())
        Ctl<Label>("MenuLbl").SetCaption(
            " No SEEK File selected - see 'Seek in file' below this. When a SEEK file is selected the display can "
            "automatically move to the next screen that has clicks that pass the current filter setings -          No "
            "SEEK file selected");
    }
  } else {
    Ctl<Label>("DataPosnLbl").SetCaption("END OF DATA  ");
  }
  PlaceClickCount(Ctl<Label>("ClickCountLbl"), pieces);
}

void FitClickCount() {
  FitPointerLabel();
  Label& count = Ctl<Label>("ClickCountLbl");
  if (!count.Caption().empty() && count.Caption() == gShown.Caption)
    PlaceClickCount(count, tPieces(gShown.Pieces));
  else
    count.SetLeft(Ctl<Label>("ScreenEndTimeLbl").Left() - count.Width() - kEndGap);
}

void WatchPointerLabel(platform::Form& f) {
  gPointerTextWidth.Watch(f.Get<Label>("DataPosnLbl"), f.Get<Label>("ClickCountLbl"));
}

void WarnFiltersExcludeAll() {
  bool trainFile = false;
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) trainFile = trainFile || Fs[FN].FileType > files::ftLK2;
  if (trainFile && TrainFiltersBlockAll) files::ShowTimedMessage(1000, "Current filters will exclude all trains");
  if (files::NofOpenFiles > 0 && ClickFiltersBlockAll)
    files::ShowTimedMessage(4000, "Current filters will exclude all clicks");
}

std::string FileDisplayName(int FN) {
  const files::TFileRec& f = Fs[FN];
  // Without the main window (a job run on its own) the name is the short one.
  auto ticked = [](const char* name) {
    const auto* box = F ? F->Find<platform::CheckBox>(name) : nullptr;
    return box && box->Checked();
  };
  if (ticked("UseClippedFileNames")) return f.ShortName.substr(0, 11);
  if (ticked("UseSiteCodeOnly")) return f.YEBset.SiteCodeText;
  if (ticked("FullFileName")) return f.Name;
  return f.ShortName;
}

}  // namespace display
