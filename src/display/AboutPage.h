#pragma once
// The links of the "About" page and the buttons that only open other windows: the maker's web
// pages are not known here, so a link turns blue and opens nothing.

#include "platform/Platform.h"

namespace display {

void TF_DownloadsForLisklblClick(platform::Object* Sender);
// "for Vorn" and "Resource Guide".
void TF_DownloadsForVornlblClick(platform::Object* Sender);
void TF_CheckVersionLinkLblClick(platform::Object* Sender);
void TF_MoreVersionInfoLblClick(platform::Object* Sender);
// HomeLbl and Label99.
void TF_HomeLblClick(platform::Object* Sender);
void TF_JoinLblClick(platform::Object* Sender);
// Shows the "Display" page.
void TF_MoreOnLiskreadingLblClick(platform::Object* Sender);

void TF_CreateHydrophoneReportBtnClick(platform::Object* Sender);
// The developer window's notes onto the clipboard.
void TF_CodeTextLblClick(platform::Object* Sender);
void TF_ShowTrendAnalyzerBtnClick(platform::Object* Sender);
// The amplitude table onto the clipboard; then the developer window shows.
void TF_ShowAmpCompressionClick(platform::Object* Sender);

void AddAboutPageControls(platform::Form& f);

}  // namespace display
