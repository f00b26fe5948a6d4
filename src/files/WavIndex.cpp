/*
 * Finds the wav index beside a slot's data file, keeps it open in the slot and fills WavFileTimes
 * with one minute and second pair per line.
 */
#include "files/WavIndex.h"

#include <filesystem>
#include <string>

#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/DiskFiles.h"
#include "files/TextHelpers.h"

namespace files {

void ReadWavIndexFile(int FN) {
  TFileRec& f = Fs[FN];
  f.WavIndexFileOpen = false;
  const std::filesystem::path index = FindFileAnyCase(std::filesystem::path(f.Name).replace_extension(".txt"));
  if (index.empty()) return;
  // Resets a stream left open by an earlier read of this slot before reopening it.
  f.WavIndexFile.close();
  f.WavIndexFile.clear();
  f.WavIndexFile.open(index);
  if (!f.WavIndexFile.is_open()) {
    ShowMsg("Index of source .wav files " + std::filesystem::path(f.ShortName).replace_extension(".txt").string() +
            " not found in same directory as " + f.ShortName);
    return;
  }
  f.WavIndexFileOpen = true;
  f.WavFileTimes.assign(1, tWavFileTimesRecord{});
  std::string line;
  while (std::getline(f.WavIndexFile, line)) {
    // Dropping a trailing carriage return lets lines with Windows endings parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string minute = line.substr(0, 8);
    const std::string second = line.size() > 3 ? line.substr(3, 2) : std::string();
    // Fields that StrToIntDef cannot read take 2,147,483,647 and 60.
    f.WavFileTimes.push_back({StrToIntDef(minute, 2'147'483'647), StrToIntDef(second, 60)});
  }
  // Clears the end-of-file state left by reading, so the kept stream can be used again.
  f.WavIndexFile.clear();
}

}  // namespace files
