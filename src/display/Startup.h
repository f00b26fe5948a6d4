#pragma once
// Start-up and shut-down of the main window.

#include "display/HookTable.h"
#include "platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace display {

// The main window "F". Only one exists at a time; `display::F` points to it while it lives.
class TF : public platform::Form {
 public:
  ~TF() override;
};

// Builds the main window (frame, then the controls of every subsystem in the registry's order),
// binds its events and runs TF_FormCreate. `args` are the program's command-line arguments.
std::unique_ptr<TF> CreateMainForm(const std::vector<std::string>& args);
std::string JoinArguments(const std::vector<std::string>& args);

// The main window's OnCreate: runs FormCreateSteps().
void TF_FormCreate(platform::Object* Sender);
void BuildControlArrays();
void InitGlobalsAndTables();
// Runs DefaultEditSteps(): every setting's handler once, so that the globals take the design texts.
void ApplyDefaultEditValues();
void SetTitleAndVersionLabels();
void TF_ChangeLabelColours(platform::Object* Sender);

// Closing asks to save the Results memo when it changed since it was last saved.
void TF_FormCloseQuery(platform::Object* Sender, bool& CanClose);
void TF_FormClose(platform::Object* Sender, platform::CloseAction& Action);
void TF_FormPaint(platform::Object* Sender);
void TF_DataMemoChange(platform::Object* Sender);
void TF_ClearListBoxBtnClick(platform::Object* Sender);
void TF_WarningsFileNumberGpClick(platform::Object* Sender);

// The program's own rows of the two start-up tables (Registry.h).
HookTable MakeFormCreateSteps();
HookTable MakeDefaultEditSteps();

}  // namespace display
