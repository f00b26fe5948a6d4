#include "files/DataFileChanges.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"

namespace files {

namespace {

struct tFileId {
  dev_t Dev = 0;
  ino_t Ino = 0;
  bool operator==(const tFileId&) const = default;
};

bool IdOf(const std::string& name, tFileId& id) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// The open slots that hold the file `id`, whatever name they opened it by.
std::vector<int> SlotsHolding(const tFileId& id) {
  std::vector<int> slots;
  for (int FN = 1; FN <= MaxFileSlots; ++FN) {
    tFileId held;
    if (Fs[FN].Open && IdOf(Fs[FN].Name, held) && held == id) slots.push_back(FN);
  }
  return slots;
}

}  // namespace

std::vector<int> SlotsHoldingFile(const std::string& name) {
  tFileId id;
  return IdOf(name, id) ? SlotsHolding(id) : std::vector<int>{};
}

namespace {

// A slot's unwritten record changes go into the file before another writer touches it.
void WriteBackPending(const std::vector<int>& slots) {
  for (int FN : slots)
    if (Fs[FN].WriteBackChangesRequired) WriteBackBuffer(FN);
}

// What the slot read before may no longer be what the file holds.
void MarkBufferStale(TFileRec& f) {
  f.BufSource.FileOffset = -1;
  NoteDataFileWrite();
}

// The slot's stream follows the file that now has its name, at the position it stood at.
void ReopenStream(int FN) {
  TFileRec& f = Fs[FN];
  f.Infile.clear();
  const std::streamoff at = f.Infile.tellg();
  f.Infile.close();
  const auto mode = f.OpenedReadOnly ? std::ios::in | std::ios::binary : std::ios::in | std::ios::out | std::ios::binary;
  UnbufferedSlotStream(f.Infile);
  f.Infile.open(f.Name, mode);
  if (!f.Infile.is_open()) {
    // A slot without its stream would read nothing; it is closed and says why.
    AddErrorsMemoLine(f.Name + " not reopened: " + ErrnoText(errno));
    CloseFileSlot(FN);
    return;
  }
  if (at >= 0) f.Infile.seekg(at);
  f.Infile.clear();
  std::error_code ec;
  const auto size = std::filesystem::file_size(f.Name, ec);
  if (!ec) f.InFileSize = static_cast<int64_t>(size);
  MarkBufferStale(f);
}

std::string Reason(int err) { return ErrnoText(err); }

// Writes n bytes at `at`; the bytes written, with errno in `err` when not all.
size_t WriteAllAt(int fd, const uint8_t* data, size_t n, int64_t at, int& err) {
  size_t done = 0;
  while (done < n) {
    const ssize_t put = ::pwrite(fd, data + done, n - done, at + static_cast<int64_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      err = put == 0 ? ENOSPC : errno;
      break;
    }
    done += static_cast<size_t>(put);
  }
  return done;
}

// A file opened for a patch, with the bytes the patch's places hold now.
struct tPatchTarget {
  int Fd = -1;
  struct stat St {};
  std::vector<std::vector<uint8_t>> Now;
  ~tPatchTarget() {
    if (Fd >= 0) ::close(Fd);
  }
  // The close's errno, 0 when it closed.
  int Close() {
    const int fd = Fd;
    Fd = -1;
    return ::close(fd) != 0 ? errno : 0;
  }
};

// Opens the file for the patches and reads what they would replace; the reason, empty when every
// patch can be written.
std::string OpenForPatch(const std::string& name, std::span<const tBytePatch> patches, tPatchTarget& t) {
  if (::stat(name.c_str(), &t.St) != 0) return Reason(errno);
  if ((t.St.st_mode & S_IWUSR) == 0) return "the file is read-only";
  t.Fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (t.Fd < 0 || ::fstat(t.Fd, &t.St) != 0) return Reason(errno);
  const int64_t size = t.St.st_size;
  for (const tBytePatch& p : patches) {
    const auto n = static_cast<int64_t>(p.Bytes.size());
    if (p.Offset < 0 || n > size || p.Offset > size - n)
      return "a change at byte " + std::to_string(p.Offset) + " lies outside the file";
  }
  // What the file holds now decides which bytes are written; all of it is read before any write.
  t.Now.resize(patches.size());
  for (size_t i = 0; i < patches.size(); ++i) {
    t.Now[i].resize(patches[i].Bytes.size());
    const auto n = static_cast<int64_t>(t.Now[i].size());
    errno = 0;
    if (ReadAllAt(t.Fd, t.Now[i].data(), n, patches[i].Offset) != n) return Reason(errno != 0 ? errno : EIO);
  }
  return "";
}

}  // namespace

tPatchResult CheckDataFilePatch(const std::filesystem::path& path, std::span<const tBytePatch> patches,
                                std::vector<std::vector<uint8_t>>* now) {
  tPatchResult result;
  tPatchTarget t;
  const std::string reason = OpenForPatch(path.string(), patches, t);
  if (!reason.empty()) result.Error = path.string() + ": " + reason;
  result.Ok = reason.empty();
  if (result.Ok && now) *now = std::move(t.Now);
  return result;
}

namespace {

// Bytes of a patch that went into the file, with the bytes they replaced.
struct tWritten {
  int64_t At = 0;
  const uint8_t* Old = nullptr;
  size_t N = 0;
};

// Puts the replaced bytes back, latest first, as many as will go, and flushes them; the errno of
// the first failure, 0 when the file holds what it held before.
int PutBack(int fd, const std::vector<tWritten>& written) {
  int first = 0;
  for (auto w = written.rbegin(); w != written.rend(); ++w) {
    int err = 0;
    WriteAllAt(fd, w->Old, w->N, w->At, err);
    if (first == 0) first = err;
  }
  if (::fdatasync(fd) != 0 && first == 0) first = errno;
  return first;
}

// As above on a file whose descriptor is gone (its close failed).
int PutBack(const std::string& name, const std::vector<tWritten>& written) {
  const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = PutBack(fd, written);
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

}  // namespace

tPatchResult PatchDataFile(const std::filesystem::path& path, std::span<const tBytePatch> patches, tPatchUnit unit) {
  tPatchResult result;
  const std::string name = path.string();
  tPatchTarget t;
  if (const std::string reason = OpenForPatch(name, patches, t); !reason.empty()) {
    result.Error = name + ": " + reason;
    result.AsBefore = true;
    return result;
  }
  const std::vector<int> slots = SlotsHolding({t.St.st_dev, t.St.st_ino});
  WriteBackPending(slots);

  // What went in, and from where on it is put back after a failure: all of it when the call is
  // one change, else only the patch whose write failed.
  std::vector<tWritten> written;
  size_t undoFrom = 0;
  int err = 0;
  for (size_t i = 0; i < patches.size() && err == 0; ++i) {
    const std::vector<uint8_t>& want = patches[i].Bytes;
    const std::vector<uint8_t>& now = t.Now[i];
    auto first = std::mismatch(want.begin(), want.end(), now.begin()).first;
    if (first == want.end()) continue;
    auto last = want.end();
    while (*(last - 1) == now[static_cast<size_t>(last - 1 - want.begin())]) --last;
    const auto skip = static_cast<size_t>(first - want.begin());
    const int64_t at = patches[i].Offset + static_cast<int64_t>(skip);
    if (unit == tPatchUnit::EachPatch) undoFrom = written.size();
    const size_t put = WriteAllAt(t.Fd, &*first, static_cast<size_t>(last - first), at, err);
    if (put > 0) written.push_back({at, now.data() + skip, put});
  }
  const bool writeFailed = err != 0;
  if (!writeFailed && !written.empty() && ::fdatasync(t.Fd) != 0) err = errno;
  // A repair record by record keeps what was flushed; one change goes back whole.
  const bool undo = err != 0 && (unit == tPatchUnit::Call || writeFailed);
  const std::vector<tWritten> back(written.begin() + static_cast<ptrdiff_t>(undo ? undoFrom : written.size()),
                                   written.end());
  int undone = back.empty() ? 0 : PutBack(t.Fd, back);
  if (const int closed = t.Close(); closed != 0 && err == 0) {
    err = closed;
    if (unit == tPatchUnit::Call && !written.empty()) undone = PutBack(name, written);
  }
  if (!written.empty())
    for (int FN : slots) MarkBufferStale(Fs[FN]);
  size_t kept = written.size();
  if (err != 0 && undone == 0) kept = unit == tPatchUnit::Call ? 0 : written.size() - back.size();
  for (size_t i = 0; i < kept; ++i) result.BytesWritten += static_cast<int64_t>(written[i].N);
  if (err == 0) {
    result.Ok = true;
    return result;
  }
  result.Error = name + ": " + Reason(err);
  if (undone != 0) result.Error += "; the bytes it held before could not be put back: " + Reason(undone);
  result.AsBefore = undone == 0 && result.BytesWritten == 0;
  return result;
}

tDataFileRewrite::tDataFileRewrite(const std::filesystem::path& path, std::function<bool()> stop)
    : path_(path), stop_(std::move(stop)) {
  const std::string name = path.string();
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    Fail(name, Reason(errno));
    return;
  }
  originalSize_ = st.st_size;
  mode_ = st.st_mode;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  WriteBackPending(SlotsHolding({dev_, ino_}));
  if (!out_.Create(path_)) Fail(out_.TempPath().string(), out_.Error());
}

tDataFileRewrite::~tDataFileRewrite() {
  Discard();
  if (fd_ >= 0) ::close(fd_);
}

bool tDataFileRewrite::Fail(const std::string& name, const std::string& reason) {
  if (error_.empty()) error_ = name + ": " + reason;
  out_.Discard();
  return false;
}

bool tDataFileRewrite::CopyOriginal(int64_t offset, int64_t n) { return CopyFrom(fd_, path_.string(), offset, n); }

bool tDataFileRewrite::CopyFrom(int fd, const std::string& sourceName, int64_t offset, int64_t n) {
  if (!Usable()) return false;
  if (offset < 0 || n < 0) return Fail(sourceName, Reason(EINVAL));
  for (int64_t done = 0; done < n;) {
    if (stop_ && stop_()) {
      stopped_ = true;
      out_.Discard();
      return false;
    }
    const int64_t chunk = std::min(RewriteChunkBytes, n - done);
    if (!out_.AppendFrom(fd, offset + done, chunk)) {
      // A source that ended early is the source's fault; anything else the copy's.
      const bool sourceShort = out_.Error() == ErrnoText(EIO);
      return Fail(sourceShort ? sourceName : out_.TempPath().string(), out_.Error());
    }
    done += chunk;
  }
  return true;
}

bool tDataFileRewrite::Append(const uint8_t* data, size_t n) {
  if (!Usable()) return false;
  return out_.Append(data, n) || Fail(out_.TempPath().string(), out_.Error());
}

bool tDataFileRewrite::WriteAt(int64_t offset, const uint8_t* data, size_t n) {
  if (!Usable()) return false;
  return out_.WriteAt(offset, data, n) || Fail(out_.TempPath().string(), out_.Error());
}

bool tDataFileRewrite::Commit() {
  if (!Usable()) return false;
  if (stop_ && stop_()) {
    stopped_ = true;
    out_.Discard();
    return false;
  }
  if (!out_.SetPermissions(mode_)) return Fail(out_.TempPath().string(), out_.Error());
  // The slots to reopen are those that held the old file, found before it loses its name.
  const std::vector<int> slots = SlotsHolding({dev_, ino_});
  if (!out_.Finish()) {
    const std::string reason = out_.Error();
    out_.Abandon();  // a copy that could not take the name is no user's data: it goes
    return Fail(path_.string(), reason);
  }
  for (int FN : slots) ReopenStream(FN);
  return true;
}

void tDataFileRewrite::Discard() { out_.Discard(); }

}  // namespace files
