#pragma once
// Actions on whole files and file sets from the "Files" page: the slot chosen for later actions,
// renaming a file set or one file (with its minute map), deleting a file set. A file set is a data
// file's stem with the extensions of its generation (VN1, VN2, VN3 and their maps .v1m, .v2m,
// .v3m; LK1, LK2, LK3 and .l1m, .l2m, .l3m), found in any letter case.

#include <span>
#include <string_view>

#include "platform/Core.h"

namespace files {

// A data file of a set, by its extension, with its minute map's extension.
struct tSetMember {
  std::string_view Data, Map;
};
// The members of a set of the current generation (vorn) or of the previous one.
std::span<const tSetMember> FileSetMembers(bool vorn);

// The display pop-up's "Select this file for action": FileForAction becomes the slot under the
// last right click; its number label turns red, the previous one grey.
void TF_SelectFileClick(platform::Object* Sender);

// "Rename file set": File 1's set under a new stem. A file is never moved onto an existing one.
void TF_RenameBtnClick(platform::Object* Sender);
// "Rename 1 file": the file for action and its minute map.
void TF_Rename1FileBtnClick(platform::Object* Sender);
// "Delete file set": the set of the file for action, after asking; VN2 files and their maps stay.
void TF_DeleteFileBtnClick(platform::Object* Sender);

}  // namespace files
