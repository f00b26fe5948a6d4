#pragma once
// The links of the "About" page and the buttons that only open other windows. The maker's web
// pages and feedback address are not known here: a link opens nothing and says so in a timed
// message, and its label keeps its colour, as no page was visited.

#include "platform/Platform.h"

#include <string>

namespace display {

// What the links stand for, as their messages name them.
inline constexpr const char* kHomePage = "Quarnell's website";
inline constexpr const char* kUserGroupPage = "Quarnell's user-group page";
inline constexpr const char* kVornDownloadsPage = "Quarnell's downloads page for Vorn";
inline constexpr const char* kLiskDownloadsPage = "Quarnell's downloads page for Lisk";
inline constexpr const char* kFeedbackAddress = "Quarnell's feedback e-mail";

// The timed message of a link: "The address of <page> is not known to this program".
void SayAddressNotKnown(const std::string& page);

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
