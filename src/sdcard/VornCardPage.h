#pragma once
// The Vorn conversion on the "Read SD" page: the button that starts it, the VN1 size limit label,
// and the window side of a running conversion.

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "sdcard/ReadSdPage.h"
#include "sdcard/VornCardConvert.h"

namespace sdcard {

// Whole gibibytes at which a conversion starts the next VN1 file.
inline int32_t VN1SizeLimitGiB = 3;
// Where the save dialog of the first VN1 file starts: the folder last chosen in it, kept for the
// program run.
inline std::string VornOutputFolder;

// The button "Vorn: read  SD card", the size limit label and the two file dialogs.
void AddVornCardControls(platform::Form& f);

// Asks for any card file, converts the series of its folder inside the long-job frame and, when
// "open file after reading" is ticked, opens the file with the most minutes into slot 1 at 100 ms
// per screen.
void TF_ReadVorn_SDClick(platform::Object* Sender);
// Steps the size limit through 3, 2, 1, 4, 6, 8, 16 and 32 GB and back to 3.
void TF_VN1sizeLimitLblClick(platform::Object* Sender);

// The window side of a running conversion: the upload log, the save dialog, and the labels, the
// progress bar and the message pump, which are served at most once per `intervalMs` so that the
// window never costs more time than the conversion.
class tVornCardPageHost : public tVornCardHost {
 public:
  explicit tVornCardPageHost(int intervalMs = 200) : labels_(intervalMs) {}
  void Log(const std::string& line) override;
  bool ChooseVN1Path(const std::string& folder, std::string& path) override;
  void Poll(const tVornCardProgress& progress) override;

 private:
  tThrottle labels_;
  std::string shownCard_;
  int32_t shownOdd_ = 0;
  int steps_ = 0;
};

}  // namespace sdcard
