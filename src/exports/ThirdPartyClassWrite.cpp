/*
 * Works out and writes the class changes a list makes to one VN3 file. GatherClassPatches compares
 * the header's class bytes, read directly from disk, with ClassHeaderBytes. It then walks every
 * record of the file slot with the filters off, handing each train click's code-byte position to
 * tMinuteClasses, which settles the codes one minute at a time. The resulting single-byte patches
 * are sorted by offset. ApplyClassPatches streams the original file block by block into a
 * tDataFileRewrite, overlaying the patches, and commits only if every block went in. The
 * tClassPlan is the only thing the two steps share.
 */
#include "exports/ThirdPartyClassWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "classifier/TrainEditing.h"
#include "files/DataFileChanges.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/VnHeader.h"
#include "platform/TextCodec.h"

namespace exports {

namespace {

// Offsets relative to kClassHeaderFirst, so they index a tClassHeader directly.
constexpr int kNameAt = files::vnhdr::SpeciesNames - kClassHeaderFirst;
constexpr int kNameBytes = files::vnhdr::SpeciesNameLength;
constexpr int kCodeAt = files::vnhdr::SpeciesCodes - kClassHeaderFirst;
constexpr int kClassifierAt = files::vnhdr::EncounterClassifierName - kClassHeaderFirst;
constexpr int kClassifierBytes = files::vnhdr::EncounterClassifierNameLength;
constexpr int kHeaderSlots = 6;

// Zeros over `n` bytes at `at`, then the Latin-1 bytes of `text`, cut to n.
void PutName(tClassHeader& h, int at, int n, const std::string& text) {
  // Zero-filling first ensures a shorter new name leaves no tail of the old one.
  std::fill_n(h.begin() + at, n, uint8_t{0});
  const std::string bytes = platform::Utf8ToLatin1(text);
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), static_cast<size_t>(n)), h.begin() + at);
}

// The minute goes in the high 32 bits and the tick in the low 32. For example, minute 2 and tick 7
// give 8589934599. The unsigned casts keep negative values from spreading into the other half.
uint64_t TrainKey(int32_t minute, int32_t tick) {
  return uint64_t{static_cast<uint32_t>(minute)} << 32 | static_cast<uint32_t>(tick);
}

// Every click is read, the ones the filters would hide too; the setting is put back after.
class tAllClicks {
 public:
  // Restoring in the destructor puts the setting back however gathering ends, by return or by
  // exception.
  tAllClicks() : saved_(files::Filters.IgnoreFilters) { files::Filters.IgnoreFilters = true; }
  ~tAllClicks() { files::Filters.IgnoreFilters = saved_; }

 private:
  bool saved_;
};

class tReadFd {
 public:
  explicit tReadFd(const std::string& name) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~tReadFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  tReadFd(const tReadFd&) = delete;
  tReadFd& operator=(const tReadFd&) = delete;
  operator int() const { return fd_; }

 private:
  int fd_;
};

// The train clicks of one minute, resolved when the minute is complete: a train takes the class of
// a listed train that starts at one of its clicks.
class tMinuteClasses {
 public:
  // listedMinutes_ lets minutes with no listed train skip the lookups. A trainCodes_ entry of -1
  // means the train has no class yet.
  tMinuteClasses(tClassPlan& plan, const std::unordered_map<uint64_t, uint8_t>& listed,
                 std::unordered_set<uint64_t>& found)
      : plan_(plan), listed_(listed), found_(found) {
    for (const auto& [key, code] : listed) listedMinutes_.insert(static_cast<int32_t>(key >> 32));
    trainCodes_.fill(-1);
  }

  // Clicks arrive in file order; a change of minute first settles the clicks gathered for the
  // previous one. The first call may resolve an empty group, which does nothing.
  void Add(int32_t minute, int32_t tick, int32_t train, int64_t offset, uint8_t now) {
    if (minute != minute_) Resolve();
    minute_ = minute;
    clicks_.push_back({offset, tick, static_cast<uint8_t>(train), now});
  }

  // Two passes: the first finds each train's class from any of its clicks, so clicks before the
  // matching one get it too; the second patches only bytes that differ. For example, train 3
  // clicks at ticks 100, 250 and 400, and (minute, 250) is listed, so all three clicks get its
  // code. A later matching click in file order overrides an earlier one, and TrainsUpdated counts
  // each train once per minute.
  void Resolve() {
    if (listedMinutes_.contains(minute_)) {
      for (const tClick& c : clicks_) {
        const uint64_t key = TrainKey(minute_, c.Tick);
        if (auto it = listed_.find(key); it != listed_.end()) {
          if (trainCodes_[c.Train] < 0) ++plan_.TrainsUpdated;
          trainCodes_[c.Train] = it->second;
          found_.insert(key);
        }
      }
    }
    for (const tClick& c : clicks_) {
      const uint8_t want = trainCodes_[c.Train] < 0 ? 0 : static_cast<uint8_t>(trainCodes_[c.Train]);
      if (want != c.Now) plan_.Patches.push_back({c.Offset, want});
    }
    // Resets only the entries this minute touched rather than all 256.
    for (const tClick& c : clicks_) trainCodes_[c.Train] = -1;
    clicks_.clear();
  }

 private:
  struct tClick {
    int64_t Offset;
    int32_t Tick;
    uint8_t Train;  // train numbers of a minute are one byte in the file
    uint8_t Now;
  };
  tClassPlan& plan_;
  const std::unordered_map<uint64_t, uint8_t>& listed_;
  std::unordered_set<uint64_t>& found_;
  std::unordered_set<int32_t> listedMinutes_;
  int32_t minute_ = 0;
  std::vector<tClick> clicks_;
  std::array<int16_t, 256> trainCodes_{};
};

constexpr int kCodeByte = 13;  // the encounter-species code in a train record

enum class tTrainCode { Found, NotATrainClick, Unknown };

// The file offset and the value of the code byte of the train record before the click just read,
// wherever the record lies (the editing routines' own view of the record group).
tTrainCode TrainCodeOf(const files::TFileRec& f, int64_t& at, uint8_t& now) {
  // A negative nWavRecs is treated as not a train click.
  if (f.NrClk.nWavRecs < 0) return tTrainCode::NotATrainClick;
  const int64_t bufferAt = files::BufferFilePosition(f);
  if (bufferAt < 0) return tTrainCode::Unknown;
  classifier::tVn3ClickBytes group;
  if (!classifier::Vn3ClickBytes(f, group)) return tTrainCode::NotATrainClick;
  // File offset of the code byte: the buffer's position in the file, plus the train record's place
  // in the group, plus 13.
  at = bufferAt + group.Train + kCodeByte;
  now = group.Group[kCodeByte];
  return tTrainCode::Found;
}

// The header bytes the classes go into; why they could not be read, empty when they were.
std::string ReadHeaderBytes(const std::string& path, tClassHeader& now) {
  const files::tReadFile in(path);
  if (in.Fd() < 0) return files::ErrnoText(in.Error());
  // Clearing errno lets a short read without an error be told apart from an I/O failure.
  errno = 0;
  if (files::ReadAllAt(in.Fd(), now.data(), kClassHeaderBytes, kClassHeaderFirst) == kClassHeaderBytes) return "";
  return errno != 0 ? files::ErrnoText(errno) : "the file ends inside it";
}

// Retries on EINTR and continues after short reads. An early end of file sets errno to EIO so the
// caller's ErrnoText has a reason to show.
bool ReadAllAt(int fd, uint8_t* data, int64_t n, int64_t at) {
  for (int64_t done = 0; done < n;) {
    const ssize_t got = ::pread(fd, data + done, static_cast<size_t>(n - done), at + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    done += got;
  }
  return true;
}

}  // namespace

// The cut to 8 bytes is made in Latin-1, so it never splits a UTF-8 sequence. For example, a
// 10-character name comes back as its first 8 characters.
std::string HeaderClassName(const std::string& name) {
  return platform::Latin1ToUtf8(platform::Utf8ToLatin1(name).substr(0, kNameBytes));
}

tClassHeader ClassHeaderBytes(const tClassHeader& now, std::span<const tImportClass> classes,
                              const std::string& classifier) {
  // Starts from the current bytes, so everything outside the names, codes and classifier name
  // stays as it was.
  tClassHeader h = now;
  for (int k = 0; k < kHeaderSlots; ++k) {
    // A slot is emptied when it has no class or its class has code 0; classes beyond the sixth are
    // ignored.
    const bool used = static_cast<size_t>(k) < classes.size() && classes[static_cast<size_t>(k)].Code != 0;
    PutName(h, kNameAt + kNameBytes * k, kNameBytes, used ? classes[static_cast<size_t>(k)].Name : std::string());
    h[static_cast<size_t>(kCodeAt + k)] = used ? classes[static_cast<size_t>(k)].Code : 0;
  }
  PutName(h, kClassifierAt, kClassifierBytes, classifier);
  return h;
}

tClassPlan GatherClassPatches(int FN, const FileRec& list, std::span<const tImportClass> classes,
                              const std::string& classifier, const std::function<bool()>& stop) {
  files::TFileRec& f = files::Fs[FN];
  tClassPlan plan;
  plan.Path = f.Name;
  plan.Listed = static_cast<int32_t>(list.Trns.size());
  // A file that is not open or not VN3 gets an error and no patches; Ok stays false.
  if (!f.Open || f.FileType != files::ftVN3) {
    plan.Error = f.Name + ": not a VN3 file";
    return plan;
  }
  tClassHeader now{};
  // The header is read from the file on disk, apart from the slot's record reading.
  if (const std::string reason = ReadHeaderBytes(f.Name, now); !reason.empty()) {
    plan.Error = f.Name + ": the header could not be read: " + reason;
    return plan;
  }
  const tClassHeader want = ClassHeaderBytes(now, classes, classifier);
  // Only bytes that differ become patches, so an unchanged header adds none.
  for (int i = 0; i < kClassHeaderBytes; ++i)
    if (want[static_cast<size_t>(i)] != now[static_cast<size_t>(i)])
      plan.Patches.push_back({kClassHeaderFirst + i, want[static_cast<size_t>(i)]});

  std::unordered_map<uint64_t, uint8_t> listed;
  // For a repeated minute and tick, the later list line's code overwrites the earlier one.
  for (const FileRec::TrnRec& t : list.Trns) listed[TrainKey(t.Min, t.Start5us)] = static_cast<uint8_t>(t.SpByte);
  std::unordered_set<uint64_t> found;
  tMinuteClasses minute(plan, listed, found);

  const tAllClicks all;
  // Reading starts at the first logged minute, tick 0, so every train click of the file is seen.
  files::GoToTimeInFile(FN, f.FirstLoggedMin, 0);
  int32_t lastPolled = f.NrTime.Mn;
  for (;;) {
    if (f.NRtypeN < 184 && f.NrClk.TrnIDn > 0) {
      int64_t at = 0;
      uint8_t now = 0;
      switch (TrainCodeOf(f, at, now)) {
        case tTrainCode::Found: minute.Add(f.NrTime.Mn, f.NrTime.FiveMuSec, f.NrClk.TrnIDn, at, now); break;
        case tTrainCode::NotATrainClick: break;
        // Without a train record's position no patch can be placed, so gathering ends here with Ok
        // false.
        case tTrainCode::Unknown: plan.Error = f.Name + ": the position of a train record is not known"; return plan;
      }
    }
    // The current record is handled before InPlay is tested, so the last record read is still
    // seen.
    if (!f.InPlay) break;
    files::ReadNextRecord(FN);
    if (f.NrTime.Mn != lastPolled) {
      lastPolled = f.NrTime.Mn;
      // `stop` is asked only when the minute changes. Stopping clears the patches so that a
      // partial plan cannot be applied.
      if (stop && stop()) {
        plan.Stopped = true;
        plan.Patches.clear();
        return plan;
      }
    }
  }
  // The last minute has no later minute to trigger its resolution.
  minute.Resolve();
  const auto byOffset = [](const tClassPatch& a, const tClassPatch& b) { return a.Offset < b.Offset; };
  // The sort is stable, so equal offsets keep their gathering order. ApplyClassPatches writes
  // patches in order, so the later patch for one offset wins.
  if (!std::is_sorted(plan.Patches.begin(), plan.Patches.end(), byOffset))
    std::stable_sort(plan.Patches.begin(), plan.Patches.end(), byOffset);
  // Counts list lines, so two lines naming the same minute and tick both count when found.
  for (const FileRec::TrnRec& t : list.Trns) plan.Found += found.contains(TrainKey(t.Min, t.Start5us)) ? 1 : 0;
  plan.Ok = true;
  return plan;
}

bool ApplyClassPatches(tClassPlan& plan, const std::function<bool()>& stop) {
  plan.Ok = false;
  const auto fail = [&](const std::string& reason) {
    plan.Error = plan.Path + ": " + reason;
    return false;
  };
  struct stat st {};
  if (::stat(plan.Path.c_str(), &st) != 0) return fail(files::ErrnoText(errno));
  // Only the owner's write bit is tested.
  if ((st.st_mode & S_IWUSR) == 0) return fail("the file is read-only");
  // A plan with nothing to change succeeds without touching the file.
  if (plan.Patches.empty()) return plan.Ok = true;

  // The patched blocks are read through this descriptor; unpatched ranges are copied by the
  // rewrite itself.
  const int fd = ::open(plan.Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(files::ErrnoText(errno));
  files::tDataFileRewrite rewrite(plan.Path, stop);
  const int64_t size = rewrite.OriginalSize();
  std::vector<uint8_t> block;
  auto next = plan.Patches.begin();
  // If the rewrite could not be set up, the loop never runs and its error is reported below.
  bool ok = rewrite.Error().empty();
  std::string readError;
  for (int64_t pos = 0; ok && pos < size;) {
    // Blocks of 4 MiB: a 10 MiB file is handled as [0,4M), [4M,8M) and [8M,10M).
    const int64_t end = std::min(size, pos + kClassCopyBlockBytes);
    // Blocks with no patch are copied straight. `stop` is asked here only before a patched block;
    // the rewrite was given `stop` as well.
    if (next == plan.Patches.end() || next->Offset >= end) {
      ok = rewrite.CopyOriginal(pos, end - pos);
    } else if (stop && stop()) {
      plan.Stopped = true;
      ok = false;
    } else {
      block.resize(static_cast<size_t>(end - pos));
      if (!ReadAllAt(fd, block.data(), end - pos, pos)) {
        readError = files::ErrnoText(errno);
        ok = false;
        break;
      }
      for (; next != plan.Patches.end() && next->Offset < end; ++next)
        if (next->Offset >= pos) block[static_cast<size_t>(next->Offset - pos)] = next->Byte;
      ok = rewrite.Append(block.data(), block.size());
    }
    pos = end;
  }
  ::close(fd);
  // Patches still left after the whole copy lie at or past the original size, so the copy is
  // dropped.
  if (ok && next != plan.Patches.end()) {
    rewrite.Discard();
    return fail("a change lies beyond the end of the file");
  }
  ok = ok && rewrite.Commit();
  if (ok) return plan.Ok = true;
  rewrite.Discard();
  // A stop may also have come from the rewrite's own checks of `stop`.
  plan.Stopped = plan.Stopped || rewrite.Stopped();
  if (!readError.empty()) return fail(readError);
  // A stopped plan gets no error text.
  if (!plan.Stopped) plan.Error = rewrite.Error();
  return false;
}

}  // namespace exports
