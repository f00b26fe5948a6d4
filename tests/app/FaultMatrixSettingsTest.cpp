// The fault matrix of the settings files (filters and display, exports, the classifier, the third
// party feature export and class import, trends) and of the Results memo saved as text, each
// written over an earlier file of its name: the earlier file stays as it was until the new one is
// whole.

#include "FaultMatrix.h"

namespace faultmatrix::settings_rows {
namespace {

// A row that saves through `button` of window `form` into `name`, over an earlier file.
tRow SaveOver(const char* what, const char* name, const char* button, const char* form = "F",
              std::function<void(tWorld&)> prepare = [](tWorld&) {}) {
  return {.Name = std::string(what) + " saved over an earlier " + name,
          .Build = [name](const fs::path& dir) { WriteText(dir / name, "an earlier file\r\n"); },
          .Prepare = std::move(prepare),
          .Act = [name, button, form](tWorld& w) {
            w.Choose({name});
            w.Click(button, form);
          }};
}

TEST(FaultMatrix, SettingsFiles) {
  const tRow rows[] = {
      SaveOver("Filter and display settings", "mine.vnf", "SaveFilterSettingsBtn"),
      SaveOver("Export settings", "mine.vne", "SaveExportINIbtn"),
      SaveOver("Train classifier settings", "mine.vnt", "SaveTrainClassifierSettingsBtn"),
      SaveOver("Feature export settings", "mine.tpe3", "SaveVN3FtrExportINIbtn", "TPexpForm"),
      SaveOver("Class import settings", "mine.tpi3", "TPImportSaveSpClassesBtn", "ThirdPartyImportForm"),
      SaveOver("Trend settings", "mine.pyr", "SavePYRAsettingsBtn", "PyraF"),
      SaveOver("Results memo", "results.txt", "SaveResultsAsFileBtn", "F",
               [](tWorld& w) { w.C<platform::Memo>("DataMemo").Lines().Add("File\tkHz"); }),
  };
  for (const tRow& row : rows) RunRow(row);
}

}  // namespace
}  // namespace faultmatrix::settings_rows
