#pragma once
// "Make array file": condenses the LK3 files of a logger grid into one array file (.arr), with
// the list of the files that went into it beside it (" file names.txt"). The user names the array
// file, then picks the LK3 files; files whose names do not give a grid position, that do not open
// or are not LK3 files are listed and left out. Both outputs take their names only when complete:
// a cancelled, stopped or failed run leaves no file behind.

#include "platform/Platform.h"

#include <filesystem>

namespace analysis {

void TF_CreateGridFileClick(platform::Object* Sender);

// The companion list of an array file: its name with the extension replaced by " file names.txt".
std::filesystem::path ArrayFileNamesPath(const std::filesystem::path& arrayFile);

}  // namespace analysis
