#include "sdcard/LiskCardStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/DiskFiles.h"
#include "platform/TextCodec.h"
#include "files/PartFile.h"

namespace sdcard {

namespace fs = std::filesystem;

fs::path LiskCardStem(const fs::path& chosen) {
  const std::string name = chosen.filename().string();
  const size_t at = platform::AsciiLower(name).find("data0");
  return chosen.parent_path() / (at != std::string::npos ? name.substr(0, at + 4) : name.substr(0, 3));
}

tLiskCardSeries::tLiskCardSeries(fs::path first) : Stem(LiskCardStem(first)), Path(std::move(first)) {}

tLiskCardSeries::~tLiskCardSeries() { Close(); }

bool tLiskCardSeries::Open() {
  Close();
  Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (Fd < 0 || ::fstat(Fd, &st) != 0) {
    NoteError();
    Close();
    return false;
  }
  FileSize = st.st_size;
  return true;
}

int64_t tLiskCardSeries::ReadHead(uint8_t* dst, int64_t count) {
  if (Fd < 0) return 0;
  const int64_t got = files::ReadAllAt(Fd, dst, count, 0);
  if (got < 0) NoteError();
  return got;
}

bool tLiskCardSeries::Close() {
  if (Fd < 0) return true;
  const int r = ::close(Fd);
  Fd = -1;
  if (r == 0) return true;
  NoteError();
  return false;
}

void tLiskCardSeries::NoteError() {
  Errno = errno;
  ErrText = files::ErrnoText(Errno);
}

bool tLiskCardSeries::Fail(tEnd why) {
  Ended = why;
  return false;
}

bool tLiskCardSeries::ReadBlockAt(int64_t offset, int32_t lead) {
  Block.resize(LiskBlockBytes);
  const auto got = static_cast<int32_t>(files::ReadAllAt(Fd, Block.data() + lead, LiskBlockBytes - lead, offset));
  if (got < 0) {
    NoteError();
    Valid = 0;
    return Fail(tEnd::ReadFailed);
  }
  BlockOffset = offset;
  Lead = lead;
  LooseJoin = -1;
  Valid = lead + got;
  // A file that shrank since it was opened ends where the reading ended.
  if (lead + got < LiskBlockBytes) FileSize = offset + got;
  if (OnBlock) OnBlock(got);
  return true;
}

bool tLiskCardSeries::ReadFirstBlock() {
  Pos = 0;
  if (!ReadBlockAt(LiskStreamStart, 0)) return false;
  return Valid > 0 || Fail(tEnd::NoMoreFiles);
}

bool tLiskCardSeries::Need() {
  while (Pos >= Valid - LiskOverlap)
    if (Ended != tEnd::None || !NextBlock()) return false;
  return true;
}

bool tLiskCardSeries::NextBlock() {
  // Where the next block's first byte stands in this one: the overlap, not yet read.
  const int32_t carry = Valid - LiskOverlap;
  if (carry < 0) return Fail(tEnd::NoMoreFiles);
  if (BlockOffset + (Valid - Lead) < FileSize) {
    if (!ReadBlockAt(BlockOffset + carry - Lead, 0)) return false;
  } else {
    uint8_t tail[LiskOverlap];
    std::copy(Block.begin() + carry, Block.begin() + Valid, tail);
    // A file that holds no more than the bytes it repeats adds nothing. Ending the series there
    // would lose every file after it, so it is reported and the reading goes on with the next;
    // the join to that one shows whether data were lost.
    for (;;) {
      if (!OpenNextFile()) return false;
      if (FileSize > LiskOverlap) break;
      if (OnEmptyFile) OnEmptyFile(Path);
    }
    uint8_t head[LiskOverlap];
    if (ReadHead(head, LiskOverlap) != LiskOverlap) return Fail(tEnd::ReadFailed);
    std::copy(tail, tail + LiskOverlap, Block.begin());
    const bool repeats = std::equal(tail, tail + LiskOverlap, head);
    if (!ReadBlockAt(repeats ? LiskOverlap : 0, LiskOverlap)) return false;
    if (!repeats) LooseJoin = LiskOverlap;
  }
  Pos -= carry;
  return true;
}

bool tLiskCardSeries::OpenNextFile() {
  if (!Close() && OnCloseError) OnCloseError(ErrText);
  ++Number;
  const fs::path wanted = Stem.string() + std::to_string(Number) + ".QZE";
  const fs::path found = files::FindFileAnyCase(wanted);
  Path = found.empty() ? wanted : found;
  if (found.empty()) return Fail(tEnd::NoMoreFiles);
  if (!Open()) return Fail(tEnd::OpenFailed);
  if (OnCardFile) OnCardFile(Number);
  return true;
}

}  // namespace sdcard
