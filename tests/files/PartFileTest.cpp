#include "files/PartFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"
#include "support/FileImage.h"

namespace files::part_file_test {
namespace {

namespace fs = std::filesystem;

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string Content(const fs::path& path) { return platform::ReadWholeFile(path.string()); }

class PartFileTest : public testing::Test {
 protected:
  testsupport::ScratchDir Dir;
  fs::path Path = Dir / "out.LK1";
  fs::path Temp = Dir / "out.LK1.part";
};

// An existing file of the name stands as it was until Finish puts the new one in its place, and
// Discard leaves it so with no temporary file behind.
TEST_F(PartFileTest, TheOldFileStandsUntilFinishAndAfterDiscard) {
  platform::WriteWholeFile(Path.string(), "old");
  for (const bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "Finish" : "Discard");
    tPartFile f;
    ASSERT_TRUE(f.Create(Path));
    ASSERT_TRUE(f.Append(Bytes("headXXXX"), 8));
    ASSERT_TRUE(f.WriteAt(4, Bytes("body"), 4));
    EXPECT_EQ(f.Size(), 8);
    EXPECT_EQ(Content(Path), "old");
    EXPECT_EQ(Content(Temp), "headbody");
    if (finish) {
      ASSERT_TRUE(f.Finish()) << f.Error();
      EXPECT_TRUE(f.Placed());
      EXPECT_EQ(Content(Path), "headbody");
      EXPECT_EQ(f.Size(), 8) << "the size stays known after closing";
    } else {
      f.Discard();
      EXPECT_EQ(Content(Path), "old");
    }
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(fs::exists(Temp));
  }
}

// A write that goes in only in part: the append is cut off again and the system's reason kept.
TEST_F(PartFileTest, AFailedAppendLeavesTheFileAsItWas) {
  tPartFile f;
  ASSERT_TRUE(f.Create(Path));
  ASSERT_TRUE(f.Append(Bytes("0123456789"), 10));

  bool appended = true;
  {
    const testsupport::FileSizeLimit limit(16);
    appended = f.Append(Bytes("abcdefghij"), 10);
  }

  EXPECT_FALSE(appended);
  EXPECT_EQ(f.Error(), ErrnoText(EFBIG));
  EXPECT_EQ(f.Size(), 10);
  EXPECT_EQ(Content(Temp), "0123456789");
  ASSERT_TRUE(f.Append(Bytes("ab"), 2));
  ASSERT_TRUE(f.Finish());
  EXPECT_EQ(Content(Path), "0123456789ab");
}

// Bytes of another file go in as they stand there; a source that ends early or a full disk leaves
// the file as it was before the copy.
TEST_F(PartFileTest, AppendFromCopiesAnotherFilesBytesOrNothing) {
  const fs::path source = Dir / "source.VN1";
  std::string bytes(300'000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  platform::WriteWholeFile(source.string(), bytes);
  const int fd = ::open(source.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);

  tPartFile f;
  ASSERT_TRUE(f.Create(Path));
  ASSERT_TRUE(f.Append(Bytes("head"), 4));
  ASSERT_TRUE(f.AppendFrom(fd, 1000, 250'000)) << f.Error();
  EXPECT_EQ(f.Size(), 250'004);

  EXPECT_FALSE(f.AppendFrom(fd, 299'000, 2000)) << "the source ends 1000 bytes early";
  EXPECT_EQ(f.Error(), ErrnoText(EIO));
  EXPECT_EQ(f.Size(), 250'004);
  {
    const testsupport::FileSizeLimit limit(260'000);
    EXPECT_FALSE(f.AppendFrom(fd, 0, 20'000));
  }
  EXPECT_EQ(f.Error(), ErrnoText(EFBIG));
  EXPECT_EQ(f.Size(), 250'004);
  ::close(fd);
  ASSERT_TRUE(f.Finish());
  EXPECT_EQ(Content(Path), "head" + bytes.substr(1000, 250'000));
}

// The folder went away while the file was written: Finish says so with the system's reason and
// the file is closed all the same.
TEST_F(PartFileTest, AFailedRenameIsReported) {
  const fs::path folder = Dir / "gone";
  fs::create_directory(folder);
  tPartFile f;
  ASSERT_TRUE(f.Create(folder / "out.VN1"));
  fs::rename(folder, Dir / "moved");
  EXPECT_FALSE(f.Finish());
  EXPECT_FALSE(f.Placed());
  EXPECT_EQ(f.Error(), ErrnoText(ENOENT));
  EXPECT_FALSE(f.IsOpen());

  EXPECT_FALSE(f.Create(Dir / "missing" / "out.VN1"));
  EXPECT_EQ(f.Error(), ErrnoText(ENOENT));
}

// A read-only file of the name (no write permission for its owner) is not replaced.
TEST_F(PartFileTest, AReadOnlyFileOfTheNameIsRefused) {
  platform::WriteWholeFile(Path.string(), "old");
  fs::permissions(Path, fs::perms::owner_read);
  tPartFile f;
  EXPECT_FALSE(f.Create(Path));
  EXPECT_EQ(f.Error(), ErrnoText(EACCES));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(fs::exists(Temp));
  EXPECT_EQ(Content(Path), "old");
}

// FinishNew gives the file its name only when no file has it: an existing file stays as it was
// and no temporary file is left.
TEST_F(PartFileTest, FinishNewNeverReplacesAFile) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "name taken" : "name free");
    fs::remove(Path);
    if (exists) platform::WriteWholeFile(Path.string(), "old");
    tPartFile f;
    ASSERT_TRUE(f.Create(Path));
    ASSERT_TRUE(f.Append(Bytes("new"), 3));
    EXPECT_EQ(f.FinishNew(), !exists);
    EXPECT_EQ(f.Placed(), !exists);
    EXPECT_EQ(Content(Path), exists ? "old" : "new");
    if (exists) {
      EXPECT_EQ(f.Error(), ErrnoText(EEXIST));
    }
    EXPECT_FALSE(fs::exists(Temp));
    EXPECT_FALSE(f.IsOpen());
  }
}

// A file that could not take its name (here a folder has it) stays under its temporary name for
// the caller that keeps it (a card conversion), through Discard and the destructor; Abandon
// removes it. Abandon never removes a temporary file that this writer did not make.
TEST_F(PartFileTest, AbandonRemovesWhatAFailedFinishLeftAndNothingElse) {
  fs::create_directory(Path);
  for (const bool abandon : {false, true}) {
    SCOPED_TRACE(abandon ? "Abandon" : "Discard");
    {
      tPartFile f;
      ASSERT_TRUE(f.Create(Path));
      ASSERT_TRUE(f.Append(Bytes("data"), 4));
      EXPECT_FALSE(f.Finish());
      EXPECT_EQ(f.Error(), ErrnoText(EISDIR));
      abandon ? f.Abandon() : f.Discard();
    }
    EXPECT_EQ(fs::exists(Temp), !abandon);
  }

  fs::remove(Path);
  platform::WriteWholeFile(Temp.string(), "another run's");
  platform::WriteWholeFile(Path.string(), "old");
  fs::permissions(Path, fs::perms::owner_read);
  tPartFile refused;
  EXPECT_FALSE(refused.Create(Path));
  refused.Abandon();
  EXPECT_EQ(Content(Temp), "another run's");
}

}  // namespace
}  // namespace files::part_file_test
