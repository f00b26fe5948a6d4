/*
 * Headless implementations of the platform services for running without a backend and for tests.
 * HeadlessDialogs appends a Record for every dialog and answers from a first-in-first-out script;
 * Take checks that the next step fits the dialog shown and throws otherwise, and with an empty
 * script questions get a default answer while the other dialogs are cancelled. HeadlessLoop runs
 * the scheduler's pending work and, instead of sleeping, moves a fake clock forward to the next
 * due timer. HeadlessEnvironment resets the scheduler and application, installs a fresh set of
 * these services, and reinstalls the previous services when it is destroyed.
 */
#include "platform/Headless.h"

#include "platform/Controls.h"

#include <algorithm>

namespace platform {
namespace {

// Names used only in the script-mismatch error text; "?" covers a value outside the enum.
const char* KindName(HeadlessDialogs::Kind k) {
  using K = HeadlessDialogs::Kind;
  switch (k) {
    case K::Message: return "message";
    case K::Question: return "question";
    case K::Timed: return "timed message";
    case K::OpenFile: return "open dialog";
    case K::SaveFile: return "save dialog";
    case K::Folder: return "folder dialog";
    case K::Input: return "input box";
    case K::Popup: return "pop-up menu";
  }
  return "?";
}

// Open and save dialogs share script steps, so one ChooseFiles entry serves either.
bool IsFileKind(HeadlessDialogs::Kind k) {
  return k == HeadlessDialogs::Kind::OpenFile || k == HeadlessDialogs::Kind::SaveFile;
}

}  // namespace

// ---- HeadlessDialogs

void HeadlessDialogs::Answer(int modalResult) { script_.push_back({Kind::Question, modalResult, {}, 0, false}); }

void HeadlessDialogs::ChooseFiles(std::vector<std::string> files, int filterIndex) {
  // Stored as OpenFile, but Take also hands it to a save dialog.
  script_.push_back({Kind::OpenFile, mrOk, std::move(files), filterIndex, false});
}

void HeadlessDialogs::ChooseFolder(std::string folder) { script_.push_back({Kind::Folder, mrOk, {std::move(folder)}, 0, false}); }
void HeadlessDialogs::EnterText(std::string text) { script_.push_back({Kind::Input, mrOk, {std::move(text)}, 0, false}); }
void HeadlessDialogs::ChooseMenuItem(std::string itemName) {
  script_.push_back({Kind::Popup, mrOk, {std::move(itemName)}, 0, false});
}
// The kind is only a placeholder: Cancel makes Take accept this step for any kind but Question,
// and Values stays empty.
void HeadlessDialogs::CancelNext() { script_.push_back({Kind::Input, mrCancel, {}, 0, true}); }

bool HeadlessDialogs::Take(Kind k, Step& step) {
  // An empty script returns false and the caller falls back to its default.
  if (script_.empty()) return false;
  const Step& next = script_.front();
  // Example: after CancelNext, a MessageDlg does not fit and throws, while an input box, file
  // dialog or pop-up menu takes the step.
  const bool fits = next.Cancel ? k != Kind::Question : (next.What == k || (IsFileKind(next.What) && IsFileKind(k)));
  if (!fits)
    throw std::logic_error(std::string("The dialog script's next answer is for a ") +
                           (next.Cancel ? "cancelled dialog" : KindName(next.What)) + ", but the program shows a " +
                           KindName(k));
  // Copied out before pop_front, which would leave next dangling.
  step = next;
  script_.pop_front();
  return true;
}

std::vector<std::string> HeadlessDialogs::Messages() const {
  std::vector<std::string> out;
  for (const auto& r : records_)
    if (r.What == Kind::Message || r.What == Kind::Question || r.What == Kind::Timed) out.push_back(r.Text);
  return out;
}

void HeadlessDialogs::ShowMessage(const std::string& text) {
  Record r;
  r.What = Kind::Message;
  r.Text = text;
  r.Buttons = mbOK;
  r.Result = mrOk;
  records_.push_back(std::move(r));
}

int HeadlessDialogs::MessageHeight(const std::string& text) {
  // Lines are newlines plus one: "a\nb" gives 100 + 2 * 17 = 134, and a trailing newline adds an
  // empty line.
  const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
  return kMessageFrameHeight + static_cast<int>(lines) * kMessageLineHeight;
}

int HeadlessDialogs::MessageDlg(const std::string& text, MsgDlgType, MsgDlgButtons buttons, DialogPlace place) {
  Record r;
  r.What = Kind::Question;
  r.Text = text;
  r.Buttons = buttons;
  r.Place = place;
  Step step;
  if (Take(Kind::Question, step)) {
    r.Result = step.Result;
  } else {
    // Preference order for unscripted answers. Example: DefaultAnswer mrYes with buttons mbOK |
    // mbCancel; Yes is not offered, so the first offered in this order, OK, gives mrOk.
    static const std::pair<MsgDlgButtons, int> kOrder[] = {{mbYes, mrYes}, {mbOK, mrOk}, {mbNo, mrNo}, {mbCancel, mrCancel}};
    // Maps a result back to its button bit; a result missing from kOrder, such as mrAbort, never
    // counts as offered.
    const auto offered = [&](int result) {
      for (auto [b, res] : kOrder)
        if (res == result) return (buttons & b) != 0;
      return false;
    };
    r.Result = mrNone;
    if (offered(DefaultAnswer)) r.Result = DefaultAnswer;
    for (auto [b, res] : kOrder)
      if (r.Result == mrNone && (buttons & b)) r.Result = res;
    // A button set with none of the four buttons still answers mrOk.
    if (r.Result == mrNone) r.Result = mrOk;
  }
  records_.push_back(r);
  return r.Result;
}

void HeadlessDialogs::TimedMessage(int ms, const std::string& text) {
  Record r;
  r.What = Kind::Timed;
  r.Text = text;
  r.Ms = ms;
  r.Result = mrOk;
  records_.push_back(std::move(r));
  // A time of 0 or less returns without waiting.
  if (ms > 0) WaitMs(ms);
}

bool HeadlessDialogs::Execute(FileDialog& dialog) {
  Record r;
  r.What = dialog.DialogMode() == FileDialog::Mode::Open ? Kind::OpenFile : Kind::SaveFile;
  r.Text = dialog.Title;
  Step step;
  // A step with no values is treated like a cancel, and so is an empty script.
  const bool chosen = Take(r.What, step) && !step.Cancel && !step.Values.empty();
  if (chosen) {
    dialog.FileName = step.Values.front();
    // Without MultiSelect only the first scripted file is kept.
    dialog.Files = dialog.MultiSelect ? step.Values : std::vector<std::string>{step.Values.front()};
    // A step FilterIndex of 0 leaves the dialog's own index.
    if (step.FilterIndex > 0) dialog.FilterIndex = step.FilterIndex;
    r.Files = dialog.Files;
  }
  r.Result = chosen ? mrOk : mrCancel;
  records_.push_back(std::move(r));
  return chosen;
}

bool HeadlessDialogs::SelectFolder(const std::string& prompt, std::string& folder) {
  Record r;
  r.What = Kind::Folder;
  r.Text = prompt;
  Step step;
  const bool chosen = Take(Kind::Folder, step) && !step.Cancel;
  // Take only returns a non-cancel Folder step here, and ChooseFolder always stores exactly one
  // value.
  if (chosen) folder = step.Values.front();
  r.Result = chosen ? mrOk : mrCancel;
  if (chosen) r.Files = {folder};
  records_.push_back(std::move(r));
  return chosen;
}

bool HeadlessDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  Record r;
  r.What = Kind::Input;
  // Example: caption "Rename" and prompt "New name" record "Rename: New name"; with no caption
  // only the prompt is kept.
  r.Text = caption.empty() ? prompt : caption + ": " + prompt;
  Step step;
  const bool entered = Take(Kind::Input, step) && !step.Cancel;
  // Only EnterText makes a non-cancel Input step, and it always stores exactly one value.
  if (entered) value = step.Values.front();
  r.Result = entered ? mrOk : mrCancel;
  if (entered) r.Files = {value};
  records_.push_back(std::move(r));
  return entered;
}

MenuItem* HeadlessDialogs::TrackPopup(PopupMenu& menu, Point screen) {
  Record r;
  r.What = Kind::Popup;
  r.Text = menu.Name();
  r.Place = {DialogPlace::Kind::At, screen};
  r.Result = mrCancel;
  MenuItem* chosen = nullptr;
  Step step;
  // Cancel is tested before Values.front() because a cancel step has no values; an empty name
  // picks nothing and leaves mrCancel.
  if (Take(Kind::Popup, step) && !step.Cancel && !step.Values.front().empty()) {
    for (MenuItem* item : menu.Items())
      if (item->Name() == step.Values.front()) chosen = item;
    // A scripted name that the menu lacks is a script error, not a cancel.
    if (!chosen) throw std::logic_error("Pop-up menu \"" + menu.Name() + "\" has no item \"" + step.Values.front() + "\"");
    if (!chosen->Enabled || !chosen->Visible) chosen = nullptr;  // a user cannot pick it either
    if (chosen) r.Result = mrOk, r.Files = {chosen->Name()};
  }
  records_.push_back(std::move(r));
  return chosen;
}

// ---- the rest

void HeadlessClipboard::SetBitmap(const RasterCanvas& picture) { bitmap_ = std::make_unique<RasterCanvas>(picture); }

// Runs the scheduler's pending work; the clock does not move.
void HeadlessLoop::ProcessMessages() { scheduler().RunPending(); }

bool HeadlessLoop::WaitForEvents(int64_t maxMs) {
  // Work already posted means an event is there, so the clock stays put.
  if (scheduler().HasPosted()) return true;
  const std::optional<int64_t> next = scheduler().NextDue();
  if (maxMs < 0) {
    // An unlimited wait with no timer can never end; false tells ShowModal to throw and Run to
    // return.
    if (!next) return false;
    // max keeps the clock from going back when a due time has already passed.
    now_ = std::max(now_, *next);
    return true;
  }
  // Example: at now 100 with maxMs 50, a timer due at 120 moves the clock to 120; with no timer it
  // moves to 150.
  int64_t target = now_ + maxMs;
  if (next && *next < target) target = *next;
  now_ = std::max(now_, target);
  return true;
}

namespace {
Services MakeHeadless() {
  Services s;
  s.dialogs = std::make_unique<HeadlessDialogs>();
  s.clipboard = std::make_unique<HeadlessClipboard>();
  s.shell = std::make_unique<HeadlessShell>();
  s.sound = std::make_unique<HeadlessSound>();
  s.keepAwake = std::make_unique<HeadlessKeepAwake>();
  s.desktop = std::make_unique<HeadlessDesktop>();
  s.loop = std::make_unique<HeadlessLoop>();
  return s;
}
}  // namespace

// Delegates so the references can bind to the new objects before the Services value is moved away.
HeadlessEnvironment::HeadlessEnvironment() : HeadlessEnvironment(MakeHeadless()) {}

// The references bind to the objects behind the unique_ptrs, which stay where they are when fresh
// is moved on.
HeadlessEnvironment::HeadlessEnvironment(Services fresh)
    : dialogs(static_cast<HeadlessDialogs&>(*fresh.dialogs)),
      clipboard(static_cast<HeadlessClipboard&>(*fresh.clipboard)),
      shell(static_cast<HeadlessShell&>(*fresh.shell)),
      sound(static_cast<HeadlessSound&>(*fresh.sound)),
      keepAwake(static_cast<HeadlessKeepAwake&>(*fresh.keepAwake)),
      desktop(static_cast<HeadlessDesktop&>(*fresh.desktop)),
      loop(static_cast<HeadlessLoop&>(*fresh.loop)) {
  // Reset before installing so each environment starts without leftover scheduler work, main form,
  // hint or handlers.
  scheduler().Reset();
  app().Reset();
  // previous_ keeps the services that were installed before, for the destructor.
  previous_ = InstallServices(std::move(fresh));
}

HeadlessEnvironment::~HeadlessEnvironment() {
  // Reset again so nothing scheduled during the test outlives it.
  scheduler().Reset();
  app().Reset();
  InstallServices(std::move(previous_));
}

}  // namespace platform
