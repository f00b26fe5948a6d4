#pragma once
// The exchange hub (ThirdPartyInfoF, "Third party export/import"): a small window from the Export
// page that explains the two directions of the exchange with third party classifiers and leads to
// the export window and to the import window.

#include <memory>

#include "platform/Platform.h"

namespace exports {

class TThirdPartyInfoF : public platform::Form {
 public:
  TThirdPartyInfoF();
  ~TThirdPartyInfoF() override;
};

// Makes the hub, hidden; the program makes it once the main window exists.
std::unique_ptr<platform::Component> CreateThirdPartyInfoF(const char* name);
// The hub, while it exists.
TThirdPartyInfoF* ThirdPartyInfoF();

// "Access third party analysis tools" on the Export page: shows the hub.
void TF_Export3rdPartyDataBtnClick(platform::Object* Sender);
// Shows the export window over the menu page, tall enough for the longest feature list.
void ThirdPartyInfoExportBtnClick(platform::Object* Sender);
// Shows the import window over the menu page.
void ThirdPartyInfoImportBtnClick(platform::Object* Sender);

}  // namespace exports
