#pragma once
// Conversion of a Vorn logger's SD card into VN1 files. Every series (numbered layout) or set
// (V_DATA layout) of the card starts a VN1 file of its own; a new one also starts at the first
// minute after the size limit was reached (tested between card files) and after card files that
// are missing, unreadable or cut short, since the minute count would not join up across them.
// Each VN1 file begins with a minute record, holds the card records with the changes the VN1
// format needs (a file made from a card file's header keeps that file's first record, header
// bytes 496..511, as the card holds it when it is a minute record), and ends with an end record appended after the last of them; its header's last
// minute is the minute of its last minute record. Files of the V_DATA layout of 12,000,000
// bytes or more get the minute map that the data-file layer's mapper would build.
//
// Files are written under a temporary name and renamed when closed. A read or write failure ends
// the conversion: the log names the file and the reason, the open VN1 file is closed as far as
// possible and the user is told that the conversion is incomplete. So is a stopped conversion,
// whose log names the card file where reading stopped, and one that ends because a VN1 file could
// not be made. A VN1 file that got no minute record holds nothing of the card: it is not made.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sdcard/VornCardFolder.h"
#include "sdcard/VornCardHeader.h"

namespace sdcard {

struct tVornCardProgress {
  tVornLayout Layout = tVornLayout::None;
  std::string CardPath;   // the card file being read
  int64_t BytesDone = 0;  // card bytes read so far
  int64_t BytesTotal = 0;
  int32_t Minutes = 0;     // minute records in the VN1 file being written
  int32_t OddRecords = 0;  // its records of kinds 184..249
};

// What the conversion needs of the window around it.
class tVornCardHost {
 public:
  virtual ~tVornCardHost() = default;
  // A line of the upload log.
  virtual void Log(const std::string& line) = 0;
  // The save dialog for the first VN1 file's name; `path` holds the proposal and receives the
  // choice. False when cancelled.
  virtual bool ChooseVN1Path(const std::string& folder, std::string& path) = 0;
  // At every card file and after every chunk read: show the progress and let the window work
  // (the stop request, files::StopRequested, is read at every minute record).
  virtual void Poll(const tVornCardProgress& progress) = 0;
};

struct tVornCardOptions {
  std::filesystem::path SdFolder;
  std::string OutputFolder;  // where the save dialog starts; later files go beside the first
  int64_t SizeLimitBytes = int64_t{3} << 30;
  tSiteFields Site;
};

struct tVn1Made {
  std::string Path;
  int32_t FirstMinute = 0;
  int32_t LastMinute = 0;
  int64_t Bytes = 0;
};

struct tVornCardResult {
  tVornLayout Layout = tVornLayout::None;
  std::vector<tVn1Made> Files;  // in the order they were closed
  std::string LongestPath;      // most minutes; the first of equals
  int32_t Minutes = 0;          // minute records of all files made
  std::string OutputFolder;     // the folder the files went to
  bool Stopped = false;         // the user stopped it
  bool Complete = true;         // false after a read or write failure
};

tVornCardResult ConvertVornCard(const tVornCardOptions& options, tVornCardHost& host);

// The admin-mode notices of unusual records are shown once per program run and layout; tests
// start afresh.
void ResetVornCardNotices();

}  // namespace sdcard
