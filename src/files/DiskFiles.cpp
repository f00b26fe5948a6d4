#include "files/DiskFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files/PartFile.h"

#include "platform/TextCodec.h"

namespace files {

std::filesystem::path FindFileAnyCase(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return path;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string wanted = platform::AsciiLower(path.filename().string());
  // Several spellings may exist; the first in name order is taken, so the choice never varies.
  std::filesystem::path found;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (platform::AsciiLower(name) == wanted && (found.empty() || name < found.filename().string()))
      found = path.has_parent_path() ? path.parent_path() / name : std::filesystem::path(name);
  }
  return found;
}

std::filesystem::path SiblingFile(const std::filesystem::path& data, std::string_view extension) {
  std::filesystem::path wanted = data;
  wanted.replace_extension(std::string(extension));
  const std::filesystem::path found = FindFileAnyCase(wanted);
  return found.empty() ? wanted : found;
}

bool OwnerCanWrite(const std::filesystem::path& path) {
  std::error_code ec;
  const auto perms = std::filesystem::status(path, ec).permissions();
  return !ec && (perms & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

std::string UpperExtension(const std::string& name) {
  std::string ext = std::filesystem::path(name).extension().string();
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

namespace {

// The file stands under both names: the old one goes, or, when it cannot, the new one, so that the
// file is never left twice.
bool RemoveOldName(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (::unlink(from.c_str()) == 0) return true;
  error = from.string() + ": " + ErrnoText(errno);
  ::unlink(to.c_str());
  return false;
}

bool CopyAcross(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    error = from.string() + ": " + ErrnoText(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  tPartFile copy;
  const bool ok = copy.Create(to) && copy.AppendFrom(fd, 0, st.st_size) && copy.SetPermissions(st.st_mode) &&
                  copy.FinishNew();
  ::close(fd);
  if (!ok) {
    error = to.string() + ": " + copy.Error();
    copy.Abandon();  // the file stands whole under its old name
    return false;
  }
  return RemoveOldName(from, to, error);
}

}  // namespace

bool MoveFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // No such rename on this file system: a link refuses an existing name just the same.
    if (::link(from.c_str(), to.c_str()) == 0) return RemoveOldName(from, to, error);
    err = errno;
  }
  if (err == EXDEV) return CopyAcross(from, to, error);
  error = (err == EEXIST ? to : from).string() + ": " + ErrnoText(err);
  return false;
}

bool RemoveSiblingFiles(const std::filesystem::path& data, std::string_view extension, std::string& error,
                        bool keepReadOnly) {
  // Each pass removes one spelling; a folder holds only a few of them.
  for (int guard = 0; guard < 16; ++guard) {
    const std::filesystem::path old = FindFileAnyCase(std::filesystem::path(data).replace_extension(extension));
    if (old.empty()) return true;
    // Unlinking asks only the folder; the file's own attribute is what the user set to keep it.
    if (keepReadOnly && !OwnerCanWrite(old)) {
      error = old.string() + ": the file is read-only";
      return false;
    }
    if (UnlinkFile(old.c_str()) != 0) {
      error = old.string() + ": " + ErrnoText(errno);
      return false;
    }
  }
  return true;
}

}  // namespace files
