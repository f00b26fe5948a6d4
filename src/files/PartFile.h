#pragma once
// The one checked writer of every output that is made whole before it takes its name: card
// conversions, VN3 train files, copies and replaced data files. The file is written under a
// temporary name ("<name>.part") beside its own, which it takes only when finished: a failed or
// stopped run leaves a file of that name as it was and no half file behind. Interrupted calls are
// retried; a failure keeps the system's text for the caller to report with the file's name.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace files {

// The system's text for errno `err`.
std::string ErrnoText(int err);

// Up to n bytes from `offset` of an open file, fewer only at its end; -1 on a failure (errno).
int64_t ReadAllAt(int fd, uint8_t* data, int64_t n, int64_t offset);

// A file opened for reading only, closed with its owner.
class tReadFile {
 public:
  explicit tReadFile(const std::string& name);
  ~tReadFile();
  tReadFile(const tReadFile&) = delete;
  tReadFile& operator=(const tReadFile&) = delete;
  int Fd() const { return fd_; }
  // errno of a failed open, 0 when open.
  int Error() const { return err_; }
  // Bytes of the file now; 0 when it cannot be told.
  int64_t Size() const;

 private:
  int fd_;
  int err_;
};

class tPartFile {
 public:
  tPartFile() = default;
  ~tPartFile() { Discard(); }
  tPartFile(const tPartFile&) = delete;
  tPartFile& operator=(const tPartFile&) = delete;

  // Creates the temporary file of `path`, empty; nothing of that name is touched until Finish.
  // A read-only file of that name is refused (EACCES).
  bool Create(const std::filesystem::path& path);
  bool IsOpen() const { return fd_ >= 0; }
  // The name the file takes when finished.
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path TempPath() const;
  // Bytes of the file as written here: the end of the furthest write. Kept after Finish.
  int64_t Size() const { return size_; }

  // All n bytes at `offset`; a device that takes none of them is full.
  bool WriteAt(int64_t offset, const uint8_t* data, size_t n);
  // All n bytes at Size(). A failed append leaves the file as it was before it; should cutting
  // off what went in fail too, the next append writes over it.
  bool Append(const uint8_t* data, size_t n);
  // All n bytes of the open file `fd` from `offset`, appended at Size(); the file system clones
  // them where it can. A source that ends early is a failure (EIO); a failed copy is cut off again
  // as a failed Append is.
  bool AppendFrom(int fd, int64_t offset, int64_t n);
  // The permission bits the file has once finished (a replaced file keeps its own).
  bool SetPermissions(mode_t mode);
  // Flushes and closes the file and gives it its own name, replacing a file of that name. A file
  // whose flush or close failed keeps its temporary name; Error() holds the failure.
  bool Finish();
  // As Finish, but a file of that name is never replaced: the temporary file is then removed and
  // Error() says the file exists.
  bool FinishNew();
  // Flushes and closes the file under its temporary name, which it keeps: data that must not take
  // the name incomplete and must not be lost either (a converted card's). Error() holds a failure.
  bool Keep();
  // Finish gave the file its own name.
  bool Placed() const { return placed_; }
  // Closes and removes the temporary file; a file of its own name is left as it was.
  void Discard();
  // As Discard, and also removes the temporary file that a failed Finish left closed (which a card
  // conversion keeps: it holds the card's data); for outputs that are nothing until finished.
  void Abandon();
  // The system's text of the last failure.
  const std::string& Error() const { return error_; }

 private:
  bool Failed(int err);
  bool Close();
  bool Place(bool replace);
  void Remove();
  int fd_ = -1;
  std::filesystem::path path_;
  int64_t size_ = 0;
  // Appended bytes up to here were handed to the disk.
  int64_t written_ = 0;
  static constexpr int64_t kWriteBehind = int64_t{8} << 20;
  bool made_ = false;  // the temporary file was created here and is still there
  bool placed_ = false;
  std::string error_;
};

}  // namespace files
