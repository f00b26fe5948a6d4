#pragma once
// Lists of the data files in a folder and all its sub-folders, for the batch runs of every
// subsystem. An accepted-type list holds extension texts, each matched at the end of a file name
// without regard to letter case; a type ending in "*" takes any one character in that place
// (".LK*" accepts ".LK1" and ".lk3", not ".LK"). An empty list accepts every file.
//
// Every real sub-folder is entered, read-only ones too; a symbolic link to a folder is not (it
// may lead back up the tree), nor a hidden folder (a name starting with "."). Folders and files
// come in name order, so that a run over a tree always takes its files in the same order.

#include <span>
#include <string>
#include <vector>

namespace files {

// True for no types, or an empty first type.
bool TF_IsFileTypeListEmpty(std::span<const std::string> acceptedFileTypeList);

// Whether the file name ends in one of the types (every name when the list is empty).
bool FileTypeAccepted(const std::string& name, std::span<const std::string> acceptedFileTypeList);

// The full paths of all sub-folders of ParentDir, each folder followed by its own sub-folders.
std::vector<std::string> TF_GetDirectoriesRecursively(const std::string& ParentDir);

// Appends the accepted files of one folder (not hidden, not folders), each once.
void TF_GetFilesInDir(const std::string& Path, std::span<const std::string> acceptedFileTypeList,
                      std::vector<std::string>& fileListStr);

// The accepted files of ParentDir, then those of each of its sub-folders in the order above.
std::vector<std::string> TF_GetAllFilePathsInSubDirsFromDir(const std::string& ParentDir,
                                                            std::span<const std::string> acceptedFileTypeList);

}  // namespace files
