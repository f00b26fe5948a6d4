// The definitions that catch the C library's file calls for tFaultScope. This file is compiled into
// the test program itself: a definition in the program comes before the C library's (and before a
// sanitizer's, which catches the same calls) for the program's own code and for the shared C++
// library's streams, and the call goes on to the next definition found with dlsym(RTLD_NEXT).
//
// Every descriptor and stream opened anywhere is remembered with its name, so that a file opened
// before a scope began (a file slot) is still known by name when written inside it.

// Our own definitions of open and the rest must not meet the checked inline wrappers.
#undef _FORTIFY_SOURCE

#include "support/FaultShim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

namespace testsupport {

namespace {

struct tOpened {
  std::string Name;
  bool Writable = false;
  // Written to since opened: only then can its close lose data.
  bool Written = false;
};

struct tShimState {
  std::mutex Lock;
  std::unordered_map<int, tOpened> Fds;
  // The folder of the scope, with a '/' at its end; empty without a scope.
  std::string Folder;
  int Counts[kCallKinds] = {};
  std::vector<tFault> Faults;
  int Fired = 0;
  std::string FiredAt;
  std::string FiredFile;
};

// Never destroyed: calls come in until the very end of the process.
tShimState& State() {
  static auto* state = new tShimState;
  return *state;
}

std::string Absolute(const char* path) {
  if (!path) return {};
  if (path[0] == '/') return path;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

bool Inside(const tShimState& s, const std::string& name) {
  return !s.Folder.empty() && name.compare(0, s.Folder.size(), s.Folder) == 0;
}

// Counts a call of `kind` on `name`; true when this call is the one to fail (errno is then set).
bool Fail(tCall kind, const std::string& name) {
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  if (!Inside(s, name)) return false;
  const int n = ++s.Counts[static_cast<int>(kind)];
  // VORN_FAULT_TRACE=1 lists the counted calls, to find the call a fault number stands for.
  static const bool trace = std::getenv("VORN_FAULT_TRACE") != nullptr;
  if (trace) std::fprintf(stderr, "[fault shim] %s #%d of %s\n", CallName(kind), n, name.c_str());
  for (const tFault& f : s.Faults) {
    if (f.Kind != kind || f.N != n) continue;
    if (s.Fired++ == 0) s.FiredFile = name;
    s.FiredAt += std::string(s.FiredAt.empty() ? "" : ", ") + CallName(kind) + " #" + std::to_string(n) + " of " + name;
    errno = f.Err;
    return true;
  }
  return false;
}

bool FailPath(tCall kind, const char* path) { return path && Fail(kind, Absolute(path)); }

// A call on descriptor fd of a file opened for writing; a close counts only after a write.
bool FailFd(tCall kind, int fd) {
  std::string name;
  {
    tShimState& s = State();
    std::lock_guard lock(s.Lock);
    const auto it = s.Fds.find(fd);
    if (it == s.Fds.end() || !it->second.Writable) return false;
    const bool closing = kind == tCall::Close || kind == tCall::StdioClose;
    if (closing && !it->second.Written) return false;
    if (kind == tCall::Write || kind == tCall::StdioWrite) it->second.Written = true;
    name = it->second.Name;
  }
  return Fail(kind, name);
}

bool FailStream(tCall kind, FILE* f) { return f && FailFd(kind, ::fileno(f)); }

void Remember(int fd, const char* path, bool writable) {
  if (fd < 0 || !path) return;
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  s.Fds[fd] = {Absolute(path), writable};
}

void Forget(int fd) {
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  s.Fds.erase(fd);
}

bool WritableFlags(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0; }
bool WritableMode(const char* mode) {
  for (const char* m = mode; m && *m; ++m)
    if (*m == 'w' || *m == 'a' || *m == '+') return true;
  return false;
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
#define VORN_NEXT(name) static const auto next = Next<decltype(&::name)>(#name)

mode_t ModeArg(int flags, va_list& args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

const char* CallName(tCall call) {
  static constexpr const char* names[] = {"write", "sync", "close", "rename", "open", "unlink", "stdio write",
                                          "stdio close"};
  return names[static_cast<int>(call)];
}

namespace {

void Arm(const std::filesystem::path& folder, std::vector<tFault> faults) {
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  s.Folder = std::filesystem::absolute(folder).lexically_normal().string();
  if (s.Folder.empty() || s.Folder.back() != '/') s.Folder += '/';
  for (int& c : s.Counts) c = 0;
  s.Faults = std::move(faults);
  s.Fired = 0;
  s.FiredAt.clear();
  s.FiredFile.clear();
}

}  // namespace

tFaultScope::tFaultScope(const std::filesystem::path& folder) { Arm(folder, {}); }

tFaultScope::tFaultScope(const std::filesystem::path& folder, std::vector<tFault> faults) {
  Arm(folder, std::move(faults));
}

tFaultScope::~tFaultScope() {
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  s.Folder.clear();
  s.Faults.clear();
}

int tFaultScope::Count(tCall kind) const {
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  return s.Counts[static_cast<int>(kind)];
}

bool tFaultScope::Fired() const {
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  return s.Fired == static_cast<int>(s.Faults.size());
}

std::string tFaultScope::FiredAt() const {
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  return s.FiredAt;
}

std::filesystem::path tFaultScope::FiredFile() const {
  tShimState& s = State();
  std::lock_guard lock(s.Lock);
  return s.FiredFile;
}

}  // namespace testsupport

using testsupport::tCall;
using namespace testsupport;

// The opens: counted and failed by the name; the descriptor or stream remembered by it.
namespace {

template <class Call>
int Opened(const char* path, int flags, bool named, Call call) {
  if (named && FailPath(tCall::Open, path)) return -1;
  const int fd = call();
  if (named) Remember(fd, path, WritableFlags(flags));
  return fd;
}

template <class Call>
FILE* OpenedStream(const char* path, const char* mode, Call call) {
  if (FailPath(tCall::Open, path)) return nullptr;
  FILE* f = call();
  if (f) Remember(::fileno(f), path, WritableMode(mode));
  return f;
}

// A name relative to another folder than the current one is not the scope's to count.
bool Named(int dirfd, const char* path) { return dirfd == AT_FDCWD || path[0] == '/'; }

}  // namespace

#define VORN_MODE(flags)      \
  va_list args;               \
  va_start(args, flags);      \
  const mode_t mode = ModeArg(flags, args); \
  va_end(args)

extern "C" {

int open(const char* path, int flags, ...) {
  VORN_NEXT(open);
  VORN_MODE(flags);
  return Opened(path, flags, true, [&] { return next(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  VORN_NEXT(open64);
  VORN_MODE(flags);
  return Opened(path, flags, true, [&] { return next(path, flags, mode); });
}

int __open_2(const char* path, int flags) { return open(path, flags); }
int __open64_2(const char* path, int flags) { return open64(path, flags); }

int openat(int dirfd, const char* path, int flags, ...) {
  VORN_NEXT(openat);
  VORN_MODE(flags);
  return Opened(path, flags, Named(dirfd, path), [&] { return next(dirfd, path, flags, mode); });
}

int openat64(int dirfd, const char* path, int flags, ...) {
  VORN_NEXT(openat64);
  VORN_MODE(flags);
  return Opened(path, flags, Named(dirfd, path), [&] { return next(dirfd, path, flags, mode); });
}

int creat(const char* path, mode_t mode) { return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode); }
int creat64(const char* path, mode_t mode) { return open64(path, O_WRONLY | O_CREAT | O_TRUNC, mode); }

FILE* fopen(const char* path, const char* mode) {
  VORN_NEXT(fopen);
  return OpenedStream(path, mode, [&] { return next(path, mode); });
}

FILE* fopen64(const char* path, const char* mode) {
  VORN_NEXT(fopen64);
  return OpenedStream(path, mode, [&] { return next(path, mode); });
}

ssize_t write(int fd, const void* data, size_t n) {
  VORN_NEXT(write);
  if (FailFd(tCall::Write, fd)) return -1;
  return next(fd, data, n);
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t at) {
  VORN_NEXT(pwrite);
  if (FailFd(tCall::Write, fd)) return -1;
  return next(fd, data, n, at);
}

ssize_t pwrite64(int fd, const void* data, size_t n, off64_t at) {
  VORN_NEXT(pwrite64);
  if (FailFd(tCall::Write, fd)) return -1;
  return next(fd, data, n, at);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  VORN_NEXT(writev);
  if (FailFd(tCall::Write, fd)) return -1;
  return next(fd, iov, count);
}

ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t n, unsigned int flags) {
  VORN_NEXT(copy_file_range);
  if (FailFd(tCall::Write, out)) return -1;
  return next(in, inAt, out, outAt, n, flags);
}

int fsync(int fd) {
  VORN_NEXT(fsync);
  if (FailFd(tCall::Sync, fd)) return -1;
  return next(fd);
}

int fdatasync(int fd) {
  VORN_NEXT(fdatasync);
  if (FailFd(tCall::Sync, fd)) return -1;
  return next(fd);
}

int close(int fd) {
  VORN_NEXT(close);
  const bool fail = FailFd(tCall::Close, fd);
  const int err = errno;
  Forget(fd);
  const int rc = next(fd);
  if (!fail) return rc;
  errno = err;
  return -1;
}

int rename(const char* from, const char* to) {
  VORN_NEXT(rename);
  if (FailPath(tCall::Rename, to)) return -1;
  return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  VORN_NEXT(renameat);
  if (toDir == AT_FDCWD && FailPath(tCall::Rename, to)) return -1;
  return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  VORN_NEXT(renameat2);
  if (toDir == AT_FDCWD && FailPath(tCall::Rename, to)) return -1;
  return next(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
  VORN_NEXT(link);
  if (FailPath(tCall::Rename, to)) return -1;
  return next(from, to);
}

int unlink(const char* path) {
  VORN_NEXT(unlink);
  if (FailPath(tCall::Unlink, path)) return -1;
  return next(path);
}

int unlinkat(int dir, const char* path, int flags) {
  VORN_NEXT(unlinkat);
  if (dir == AT_FDCWD && FailPath(tCall::Unlink, path)) return -1;
  return next(dir, path, flags);
}

int remove(const char* path) {
  VORN_NEXT(remove);
  if (FailPath(tCall::Unlink, path)) return -1;
  return next(path);
}

size_t fwrite(const void* data, size_t size, size_t n, FILE* f) {
  VORN_NEXT(fwrite);
  if (FailStream(tCall::StdioWrite, f)) return 0;
  return next(data, size, n, f);
}

int fputs(const char* text, FILE* f) {
  VORN_NEXT(fputs);
  if (FailStream(tCall::StdioWrite, f)) return EOF;
  return next(text, f);
}

int fputc(int c, FILE* f) {
  VORN_NEXT(fputc);
  if (FailStream(tCall::StdioWrite, f)) return EOF;
  return next(c, f);
}

int fflush(FILE* f) {
  VORN_NEXT(fflush);
  if (FailStream(tCall::StdioWrite, f)) return EOF;
  return next(f);
}

int fclose(FILE* f) {
  VORN_NEXT(fclose);
  if (!f) return next(f);
  const int fd = ::fileno(f);
  const bool fail = FailFd(tCall::StdioClose, fd);
  const int err = errno;
  Forget(fd);
  const int rc = next(f);
  if (!fail) return rc;
  errno = err;
  return EOF;
}

}  // extern "C"
