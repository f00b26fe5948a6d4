#pragma once
// Files beside a data file: its minute map, its train file, its wav index. On Linux letter case
// matters to the file system but not to the program: a sibling is found whatever the case of its
// name, inside the data file's folder.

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

// The extension of a name, with its point, in capitals: "x.vn1" gives ".VN1"; "" without one.
std::string UpperExtension(const std::string& name);

}  // namespace files
