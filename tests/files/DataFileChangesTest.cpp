// The two ways a data file is changed: a patch in place and a copy beside it that replaces it.

#include "files/DataFileChanges.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "SlotFixture.h"
#include "files/HeaderFields.h"
#include "files/RecordStream.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

std::vector<uint8_t> Pattern(size_t n, uint64_t seed) { return testsupport::RandomBytes(n, seed); }

// Bytes this process has handed to write calls so far.
int64_t BytesWrittenByProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return -1;
}

class DataFileChangesTest : public SlotTest {
 protected:
  // A slot holding the file as an opener would leave it, for the parts these routines touch.
  void Hold(int FN, const fs::path& path) {
    Attach(FN, path, ftVN1);
    Fs[FN].Open = true;
    Fs[FN].FBuf.assign(FBufBytes, 0);
    RecountOpenFiles();
  }
};

// Nothing is written unless every change lies inside the file; the report names the file.
TEST_F(DataFileChangesTest, APatchIsCheckedWholeBeforeItsFirstByte) {
  const fs::path path = dir / "site.VN1";
  const std::vector<uint8_t> before = Pattern(4096, 1);
  WriteBytes(path, before);
  const struct {
    const char* Case;
    int64_t Offset;
    size_t Length;
  } kOutside[] = {{"before the file", -1, 2}, {"over its end", 4095, 2}, {"after its end", 5000, 1}};
  for (const auto& c : kOutside) {
    SCOPED_TRACE(c.Case);
    const std::vector<tBytePatch> patches = {{129, {1, 2, 3}}, {c.Offset, std::vector<uint8_t>(c.Length, 9)}};
    const tPatchResult r = PatchDataFile(path, patches);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.BytesWritten, 0);
    EXPECT_EQ(r.Error.rfind(path.string() + ": ", 0), 0u) << r.Error;
    EXPECT_EQ(ReadBytes(path), before);
  }

  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
  const tPatchResult r = PatchDataFile(path, std::vector<tBytePatch>{{129, {1}}});
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, path.string() + ": the file is read-only");
  EXPECT_EQ(ReadBytes(path), before);

  const tPatchResult missing = PatchDataFile(dir / "gone.VN1", std::vector<tBytePatch>{{0, {1}}});
  EXPECT_EQ(missing.Error, (dir / "gone.VN1").string() + ": " + ErrnoText(ENOENT));
}

// A header patch of a large file writes the bytes that change and no others, as the process's own
// count of bytes written shows. The same patch again writes nothing.
TEST_F(DataFileChangesTest, APatchOfALargeFileWritesOnlyTheBytesThatChange) {
  const fs::path path = dir / "large.VN1";
  {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, int64_t{300} << 20), 0);  // 300 MB, sparse
    ::close(fd);
  }
  // Bytes 129..131 become 0, 7, 0: only byte 130 changes there; 290..292 all change.
  const std::vector<tBytePatch> patches = {{129, {0, 7, 0}}, {290, {'a', 'b', 'c'}}, {600, {0, 0}}};
  const int64_t before = BytesWrittenByProcess();
  const tPatchResult r = PatchDataFile(path, patches);
  const int64_t written = BytesWrittenByProcess() - before;
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.BytesWritten, 4);
  // The process's count also holds what the sanitizers' runtime writes: a few dozen bytes at most,
  // far below a header (1024) or a copy of the file.
  EXPECT_GE(written, 4);
  EXPECT_LT(written, 1024);
  EXPECT_EQ(fs::file_size(path), uint64_t{300} << 20);

  std::vector<uint8_t> head(1024);
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(head.data()), 1024);
  std::vector<uint8_t> expected(1024, 0);
  expected[130] = 7;
  expected[290] = 'a';
  expected[291] = 'b';
  expected[292] = 'c';
  EXPECT_EQ(head, expected);

  const tPatchResult again = PatchDataFile(path, patches);
  EXPECT_TRUE(again.Ok);
  EXPECT_EQ(again.BytesWritten, 0);
}

// Slots that hold the patched file under any name write back their own changes first and no
// longer trust the bytes they read before.
TEST_F(DataFileChangesTest, SlotsHoldingAPatchedFileKeepTheirChangesAndDropTheirBuffers) {
  const fs::path path = dir / "set.VN1";
  WriteBytes(path, Pattern(8192, 2));
  Hold(1, path);
  Hold(3, path);
  TFileRec& f = Fs[1];
  // Slot 1 read the records from 1024 on and voided one, not yet written.
  f.NumBytesRead = static_cast<int32_t>(ReadAt(f.Infile, 1024, f.FBuf.data(), 4096));
  f.BufSource = {1024, 0};
  f.FBuf[32] = 253;
  f.WriteBackChangesRequired = true;
  Fs[3].BufSource = {1024, 0};

  ASSERT_TRUE(PatchDataFile(path, std::vector<tBytePatch>{{200, {1, 2}}}).Ok);
  const std::vector<uint8_t> now = ReadBytes(path);
  EXPECT_EQ(now[1024 + 32], 253);
  EXPECT_EQ(now[200], 1);
  EXPECT_FALSE(f.WriteBackChangesRequired);
  EXPECT_EQ(f.BufSource.FileOffset, -1);
  EXPECT_EQ(Fs[3].BufSource.FileOffset, -1);
}

// The copy takes the file's name, and its permissions, only once complete; a slot holding the file
// then reads the new file from where it stood.
TEST_F(DataFileChangesTest, ARewriteReplacesTheFileWhenCompleteAndTheSlotsFollow) {
  const fs::path path = dir / "first.VN1";
  const fs::path other = dir / "second.VN1";
  const std::vector<uint8_t> original = Pattern(100'000, 3);
  const std::vector<uint8_t> extra = Pattern(50'000, 4);
  WriteBytes(path, original);
  WriteBytes(other, extra);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Hold(1, path);
  Fs[1].Infile.seekg(5000);
  Fs[1].BufSource = {4000, 0};

  const int fd = ::open(other.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  tDataFileRewrite rewrite(path);
  EXPECT_EQ(rewrite.OriginalSize(), 100'000);
  const uint8_t end[2] = {255, 255};
  ASSERT_TRUE(rewrite.CopyOriginal(0, 99'000));
  ASSERT_TRUE(rewrite.CopyFrom(fd, other.string(), 1024, 48'976));
  ASSERT_TRUE(rewrite.Append(end, 2));
  const uint8_t patched[4] = {1, 2, 3, 4};
  ASSERT_TRUE(rewrite.WriteAt(260, patched, 4));
  EXPECT_EQ(ReadBytes(path), original) << "the file stands as it was until the copy is complete";
  ASSERT_TRUE(rewrite.Commit()) << rewrite.Error();
  ::close(fd);

  std::vector<uint8_t> expected(original.begin(), original.begin() + 99'000);
  expected.insert(expected.end(), extra.begin() + 1024, extra.end());
  expected.insert(expected.end(), {255, 255});
  std::copy(patched, patched + 4, expected.begin() + 260);
  EXPECT_EQ(ReadBytes(path), expected);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(Leftovers().empty());

  TFileRec& f = Fs[1];
  EXPECT_EQ(f.InFileSize, static_cast<int64_t>(expected.size()));
  EXPECT_EQ(f.BufSource.FileOffset, -1);
  EXPECT_EQ(static_cast<int64_t>(f.Infile.tellg()), 5000);
  uint8_t tail[3] = {};
  ASSERT_EQ(ReadAt(f.Infile, static_cast<int64_t>(expected.size()) - 3, tail, 3), 3);
  EXPECT_EQ(tail[2], 255) << "the slot reads the new file";
  EXPECT_EQ(tail[0], expected[expected.size() - 3]);
}

// A full disk at any point, or a stop between chunks, leaves the file byte for byte as it was and
// no copy behind; a failure names the file with the system's reason, a stop is no failure.
TEST_F(DataFileChangesTest, AFailedOrStoppedRewriteLeavesTheFileAsItWas) {
  const fs::path path = dir / "long.VN1";
  const auto size = static_cast<size_t>(2 * RewriteChunkBytes + 5000);
  const std::vector<uint8_t> original = Pattern(size, 5);
  WriteBytes(path, original);
  const uint8_t end[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  const auto run = [&](tDataFileRewrite& r) {
    return r.CopyOriginal(0, r.OriginalSize() - 16) && r.Append(end, 16) && r.CopyOriginal(0, 1024) && r.Commit();
  };

  for (const uint64_t limit : {uint64_t{10}, uint64_t{RewriteChunkBytes + 1}, uint64_t{size + 100}}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    bool ok = true;
    std::string error;
    {
      tDataFileRewrite rewrite(path);
      const testsupport::FileSizeLimit full(limit);
      ok = run(rewrite);
      error = rewrite.Error();
      EXPECT_FALSE(rewrite.Stopped());
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, (dir / "long.VN1.part").string() + ": " + ErrnoText(EFBIG));
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_TRUE(Leftovers().empty());
  }

  for (const int stopAt : {1, 2, 3, 5}) {  // 1..3: between chunks; 5: just before the new file takes the name
    SCOPED_TRACE("stop at poll " + std::to_string(stopAt));
    int polls = 0;
    tDataFileRewrite rewrite(path, [&] { return ++polls == stopAt; });
    EXPECT_FALSE(run(rewrite));
    EXPECT_TRUE(rewrite.Stopped());
    EXPECT_EQ(rewrite.Error(), "");
    EXPECT_EQ(polls, stopAt);
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_TRUE(Leftovers().empty());
  }
}

// A read-only file is not replaced; a folder that takes no new file is reported by name.
TEST_F(DataFileChangesTest, ARewriteThatCannotStartChangesNothing) {
  const fs::path path = dir / "locked.VN1";
  WriteBytes(path, Pattern(3000, 6));
  fs::permissions(path, fs::perms::owner_read);
  tDataFileRewrite rewrite(path);
  EXPECT_FALSE(rewrite.CopyOriginal(0, 100));
  EXPECT_FALSE(rewrite.Commit());
  EXPECT_EQ(rewrite.Error(), (dir / "locked.VN1.part").string() + ": " + ErrnoText(EACCES));
  EXPECT_EQ(ReadBytes(path), Pattern(3000, 6));

  tDataFileRewrite missing(dir / "gone.VN1");
  EXPECT_EQ(missing.Error(), (dir / "gone.VN1").string() + ": " + ErrnoText(ENOENT));

  if (::geteuid() == 0) return;  // root writes into any folder: the refusal cannot be shown then
  const fs::path folder = dir / "ro";
  fs::create_directory(folder);
  WriteBytes(folder / "a.VN1", Pattern(3000, 7));
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  tDataFileRewrite inFolder(folder / "a.VN1");
  EXPECT_FALSE(inFolder.Commit());
  EXPECT_EQ(inFolder.Error(), (folder / "a.VN1.part").string() + ": " + ErrnoText(EACCES));
  fs::permissions(folder, fs::perms::owner_all);
}

}  // namespace
}  // namespace files
