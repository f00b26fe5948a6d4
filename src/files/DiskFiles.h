#pragma once
// Data files on the disk. Files beside a data file (its minute map, its train file, its wav index)
// are found whatever the letter case of their names, inside the data file's folder: on Linux case
// matters to the file system but not to the program. The read-only attribute of a file is its
// owner's write permission.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace files {

// The existing file of the folder whose name equals the path's name without regard to letter
// case (the path itself when it exists); empty when there is none.
std::filesystem::path FindFileAnyCase(const std::filesystem::path& path);

// The data file's path with its extension replaced by `extension`: the existing file of that name
// in any letter case, else the name spelled as given (for creating it).
std::filesystem::path SiblingFile(const std::filesystem::path& data, std::string_view extension);

// How a file is unlinked (::unlink). Tests put a failing call here to see what a removal that
// fails leaves behind.
inline int (*UnlinkFile)(const char* path) = ::unlink;

// Removes every file beside `data` named as it with `extension`, in any letter case (an old minute
// map that would not fit a new file). False, with the file's name and the system's reason in
// `error`, when one cannot be removed; with `keepReadOnly`, a file with the read-only attribute is
// one that cannot (the user's deletion of a set of files).
bool RemoveSiblingFiles(const std::filesystem::path& data, std::string_view extension, std::string& error,
                        bool keepReadOnly = false);

// Moves a file to a new name, in its folder or another, never replacing a file of that name. Across
// file systems the file is copied beside its new name, which it takes only when complete, with
// the old file's permissions; the old file is removed only then. False, with the name of the file
// that failed and the system's reason in `error`, when the file was not moved: it then stands
// under its old name only.
bool MoveFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

// False when the file has the read-only attribute (or cannot be looked at).
bool OwnerCanWrite(const std::filesystem::path& path);

// The extension of a name, with its point, in capitals: "x.vn1" gives ".VN1"; "" without one.
std::string UpperExtension(const std::string& name);

}  // namespace files
