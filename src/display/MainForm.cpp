#include "display/Controls.h"
#include "display/FilesBridge.h"
#include "display/Hooks.h"
#include "display/Keys.h"
#include "display/Layout.h"
#include "display/LongJob.h"
#include "display/MenuPage.h"
#include "display/Pointer.h"
#include "display/PointerReadout.h"
#include "display/Registry.h"
#include "display/Startup.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/FileWarnings.h"
#include "files/Messages.h"
#include "files/SharedState.h"

namespace display {

using namespace platform;

namespace {

// The client area of a maximised window lies under the window's title bar.
constexpr int kTitleBarHeight = 30;

// Controls that kept the desktop layer's default face and size take the window's, as controls
// take their parent's font on the desktop; colour and style stay their own.
void TakeWindowFont(Control& parent, const Font& windowFont) {
  const Font standard;
  for (const auto& child : parent.Children())
    if (auto* c = dynamic_cast<Control*>(child.get())) {
      Font font = c->GetFont();
      if (font.Name == standard.Name && font.PixelSize == standard.PixelSize) {
        font.Name = windowFont.Name;
        font.PixelSize = windowFont.PixelSize;
        c->SetFont(font);
      }
      TakeWindowFont(*c, windowFont);
    }
}

}  // namespace

TF::~TF() {
  if (F != this) return;
  RemoveFileLayerCallbacks();
  MIF = nullptr;
  // The control arrays point into this window.
  UnitLabels = {};
  DisplayOptionCombos = {};
  GraphCombos = {};
  ExportFileBoxes = {};
  EncSpBoxes = {};
  F = nullptr;
}

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& a : args) {
    if (!joined.empty()) joined += ' ';
    joined += a;
  }
  return joined;
}

std::unique_ptr<TF> CreateMainForm(const std::vector<std::string>& args) {
  auto tf = std::make_unique<TF>();
  tf->SetName("F");
  F = tf.get();
  app().SetMainForm(tf.get());  // the first window made is the main one
  CommandLineArgs = args;
  // Opened maximised: start-up scales the design to the client area the window will have.
  const Rect area = desktop().WorkArea();
  tf->SetBounds(area.Left, area.Top, area.Width(), area.Height() - kTitleBarHeight);
  tf->SetWindowState(WindowState::Maximized);

  BuildFrame(*tf);
  for (int set = 0; set < kControlSetCount; ++set)
    for (const ControlBuilder& build : ControlBuilders(static_cast<ControlSet>(set))) build(*tf);
  TakeWindowFont(*tf, tf->GetFont());

  tf->OnResize = TF_OnResizeMainForm;
  tf->OnPaint = TF_FormPaint;
  tf->OnCloseQuery = TF_FormCloseQuery;
  tf->OnClose = TF_FormClose;
  tf->OnKeyUp = TF_FormKeyUp;
  tf->OnMouseMove = TF_FormMouseMove;
  tf->OnMouseDown = TF_FormMouseDown;
  tf->OnMouseUp = TF_FormMouseUp;
  tf->OnMouseWheel = TF_FormMouseWheel;
  TF_FormCreate(tf.get());
  TMIF_FormCreate();
  return tf;
}

void TF_FormCloseQuery(Object*, bool& CanClose) {
  // Closing under a running job would close the slots it reads: stop it first.
  if (LongJobRunning()) {
    files::StopRequested = true;
    CanClose = false;
    return;
  }
  if (!ResultsMemoChanged) return;
  const int answer = files::MsgDlgAt("Do you wish to save the text in the Results memo?", MsgDlgType::Confirmation,
                              mbYesNoCancel);
  if (answer == mrNo) return;
  CanClose = false;
  if (answer != mrYes) return;
  auto& pp = Ctl<PageControl>("pp");
  pp.SetActivePage(&Ctl<TabSheet>("Results"));
  if (!pp.Visible()) TF_MenuBtnClick(F);
}

void TF_FormClose(Object*, CloseAction&) {
  app().Minimize();
  files::FastForwardOn = false;
  if (Hooks.ReleaseWorkArrays) Hooks.ReleaseWorkArrays();
  files::CloseAllFileSlots();
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN) {
    files::TFileRec& slot = files::Fs[FN];
    std::vector<int64_t>().swap(slot.MinStarts);
    std::vector<uint8_t>().swap(slot.FBuf);
  }
}

void TF_FormPaint(Object*) { files::ScalesNeedRedraw = true; }

void TF_DataMemoChange(Object*) { ResultsMemoChanged = true; }

void TF_ClearListBoxBtnClick(Object*) { Ctl<Memo>("SDMemo").Lines().Clear(); }

void TF_WarningsFileNumberGpClick(Object* Sender) { files::TF_ShowWarningsFromOpenFileBtnClick(Sender); }

}  // namespace display
