#pragma once
// The file list of the batch runs that the Export page starts (the period export, the click
// details export) and of the batch upgrade of VN3 files: chosen in the open dialog, or every file
// of the ticked types in a folder and its sub-folders.

#include <string>
#include <vector>

namespace files {

// Full paths, in the order chosen (dialog order, or folder by folder in name order); emptied at
// the end of a batch.
inline std::vector<std::string> BatchFileList;
// The extensions of the last folder search (".VN3", ...), from the Export page's type boxes.
inline std::vector<std::string> AcceptedFileTypeList;

// Fills BatchFileList; true when it holds a path. With `searchDirectories` the folder dialog asks
// for the top folder and the Export page's type boxes ExpVN1Chk, ExpVN3Chk, ExpLK1Chk, ExpLK3Chk
// give the types (the raw types only while the period export's data group is "N of clicks": the
// other groups refuse raw files, so their boxes are unticked first). Otherwise the main open
// dialog, several files allowed, starts on filter entry `filterIndex` (FileDialogs.h).
bool ChooseBatchFiles(bool searchDirectories, int filterIndex);

}  // namespace files
