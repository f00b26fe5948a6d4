/*
 * Lists folders and files under a folder in name order, skipping names that start with a dot. A
 * folder that cannot be read adds nothing and raises no error. Files are kept by a list of
 * accepted endings, compared without regard to ASCII case. TF_GetAllFilePathsInSubDirsFromDir
 * lists the folder's own files first, then those of each folder below it in the depth-first order
 * AddFoldersBelow produces.
 */
#include "files/DirectoryScans.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/TextCodec.h"

namespace files {

namespace {

namespace fs = std::filesystem;

// The folder's name without a trailing delimiter ("/" itself stays).
std::string WithoutTrailingDelimiter(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // "a/b//" becomes "a/b", and "///" becomes "/".
  return dir;
}

std::string Join(const std::string& dir, const std::string& name) {
  // Without this, a name under the root folder would get a doubled delimiter.
  return dir == "/" ? dir + name : dir + "/" + name;
}

bool Hidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

enum class tEntryKind { Folder, File };

// The names of the folder's entries of one kind, in name order. A folder that cannot be read has
// none. Folders are taken only when they are real folders, files also through a link.
std::vector<std::string> EntryNames(const std::string& dir, tEntryKind kind) {
  std::vector<std::string> names;
  std::error_code ec;
  // The first error ends the listing, and the names collected before it are kept.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (Hidden(name)) continue;
    std::error_code kindError;
    // A link to a folder is not taken as a folder, so the scan never goes into it. A link to a
    // regular file still counts as a file.
    const bool wanted = kind == tEntryKind::Folder ? fs::is_directory(it->symlink_status(kindError))
                                                   : fs::is_regular_file(it->status(kindError));
    // An entry whose kind cannot be found is skipped.
    if (wanted && !kindError) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each folder is followed at once by the folders below it: "a", "a/x", "b".
void AddFoldersBelow(const std::string& dir, std::vector<std::string>& out) {
  for (const std::string& name : EntryNames(dir, tEntryKind::Folder)) {
    const std::string sub = Join(dir, name);
    out.push_back(sub);
    AddFoldersBelow(sub, out);
  }
}

}  // namespace

bool TF_IsFileTypeListEmpty(std::span<const std::string> acceptedFileTypeList) {
  // An empty first entry also means every file is accepted. Empty entries later in the list are
  // skipped one by one.
  return acceptedFileTypeList.empty() || acceptedFileTypeList.front().empty();
}

bool FileTypeAccepted(const std::string& name, std::span<const std::string> acceptedFileTypeList) {
  if (TF_IsFileTypeListEmpty(acceptedFileTypeList)) return true;
  const std::string lowerName = platform::AsciiLower(name);
  for (const std::string& type : acceptedFileTypeList) {
    // A type longer than the name cannot be its ending.
    if (type.empty() || type.size() > lowerName.size()) continue;
    const std::string lowerType = platform::AsciiLower(type);
    const std::string_view end(lowerName.data() + lowerName.size() - lowerType.size(), lowerType.size());
    bool match = true;
    for (size_t i = 0; i < lowerType.size() && match; ++i)
      match = (i + 1 == lowerType.size() && lowerType[i] == '*') || lowerType[i] == end[i];
    if (match) return true;
  }
  return false;
}

std::vector<std::string> TF_GetDirectoriesRecursively(const std::string& ParentDir) {
  std::vector<std::string> out;
  // The starting folder itself is not in the list.
  AddFoldersBelow(WithoutTrailingDelimiter(ParentDir), out);
  return out;
}

void TF_GetFilesInDir(const std::string& Path, std::span<const std::string> acceptedFileTypeList,
                      std::vector<std::string>& fileListStr) {
  const std::string dir = WithoutTrailingDelimiter(Path);
  for (const std::string& name : EntryNames(dir, tEntryKind::File))
    if (FileTypeAccepted(name, acceptedFileTypeList)) fileListStr.push_back(Join(dir, name));
}

std::vector<std::string> TF_GetAllFilePathsInSubDirsFromDir(const std::string& ParentDir,
                                                            std::span<const std::string> acceptedFileTypeList) {
  std::vector<std::string> files;
  const std::string dir = WithoutTrailingDelimiter(ParentDir);
  TF_GetFilesInDir(dir, acceptedFileTypeList, files);
  for (const std::string& sub : TF_GetDirectoriesRecursively(dir)) TF_GetFilesInDir(sub, acceptedFileTypeList, files);
  return files;
}

}  // namespace files
