#pragma once
// The "Files" page: the range labels and what each slot holds, the site texts typed there written
// into the headers of the open files, and the decimal-degree reading of the latitude and
// longitude typed on the "Read SD" page.

#include <string>
#include <vector>

#include "files/DataFileChanges.h"
#include "platform/Core.h"

namespace files {

// RangeLbl, StartSharedTimeLbl, EndSharedTimeLbl, the main window's hint and ClearSelectionLbl
// from the display range.
void UpdateRangeLabels();
// The range labels and every slot's row of the "Files" page.
void RefreshFileDetailsPage();

// The texts of File 1's row that "Save text" writes into the headers.
struct tSiteTexts {
  std::string Depth, WaterDepth, Lat, Long, Location, Notes, GMT;
};
// The header bytes the texts become in a VN (vorn) or LK header, as patches of the fields only.
// Raises ERangeError for a character above 255 and, for LK headers, a depth outside 0..65535.
std::vector<tBytePatch> SiteTextPatches(const tSiteTexts& texts, bool vorn);

// "Save text in File 1 boxes into all files".
void TF_SaveTextBtnClick(platform::Object* Sender);

// LatEdit and LongEdit of the "Read SD" page: the reading in decimal degrees, or what is wrong.
void TF_LatEditChange(platform::Object* Sender);
void TF_LongEditChange(platform::Object* Sender);

}  // namespace files
