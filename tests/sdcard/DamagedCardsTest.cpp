// Damaged and random cards of both logger generations, seeded: whatever the card files hold, the
// conversions stay inside their buffers (the sanitizer build watches), end, leave no temporary
// file, and every file they report is a whole data file that the data-file layer opens and reads
// to its end.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "VornCardFixture.h"
#include "cards/Content.h"
#include "cards/LiskCard.h"
#include "files/DiskFiles.h"
#include "files/FileOpen.h"
#include "files/LookupTables.h"
#include "files/RangeError.h"
#include "files/RecordStream.h"
#include "sdcard/LiskCardConvert.h"
#include "sdcard/LiskCardRecords.h"

namespace sdcard {
namespace {

namespace fs = std::filesystem;

int OpenDescriptors() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Bytes flipped in the card files (about half of them in the first 512 bytes, where the headers
// are), and now and then a file cut short, removed or replaced by noise.
void DamageCard(const fs::path& folder, cards::Rng& rng) {
  const std::vector<fs::path> files = FilesIn(folder);
  if (files.empty()) return;
  const auto pick = [&] { return files[static_cast<size_t>(rng.Between(0, static_cast<int>(files.size()) - 1))]; };
  const int flips = rng.Between(1, 40);
  for (int i = 0; i < flips; ++i) {
    const fs::path file = pick();
    const auto size = static_cast<int64_t>(fs::file_size(file));
    if (size == 0) continue;
    const int64_t reach = rng.Chance(0.5) ? std::min<int64_t>(size, 512) : size;
    std::fstream s(file, std::ios::in | std::ios::out | std::ios::binary);
    s.seekp(static_cast<std::streamoff>(rng.Next() % static_cast<uint64_t>(reach)));
    s.put(static_cast<char>(rng.Between(0, 255)));
  }
  switch (rng.Between(0, 5)) {
    case 0: {
      const fs::path file = pick();
      fs::resize_file(file, rng.Next() % (fs::file_size(file) + 1));
      break;
    }
    case 1: fs::remove(pick()); break;
    case 2: {
      const fs::path file = pick();
      const auto noise = testsupport::RandomBytes(static_cast<size_t>(rng.Between(0, 3000)), rng.Next());
      testsupport::WriteBytes(file, noise);
      break;
    }
    default: break;
  }
}

class DamagedCardsTest : public VornCardTest {
 protected:
  static void SetUpTestSuite() { files::BuildLookupTables(); }

  void StartAfresh() {
    for (const fs::path& folder : {Card, Out}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    Host = RecordingHost{};
    files::StopRequested = false;
    Descriptors = OpenDescriptors();
  }

  // No temporary file or descriptor is left; every file made ends as its format says and reads
  // to its end.
  void ExpectWholeFiles(const std::vector<fs::path>& made, int64_t headerBytes, int recordBytes, int endBytes) {
    EXPECT_EQ(OpenDescriptors(), Descriptors);
    for (const fs::path& f : FilesIn(Out)) EXPECT_NE(f.extension(), ".part") << f;
    for (const fs::path& path : made) {
      SCOPED_TRACE(path.string());
      ASSERT_TRUE(fs::exists(path));
      const std::vector<uint8_t> bytes = cards::ReadFileBytes(path);
      ASSERT_GE(static_cast<int64_t>(bytes.size()), headerBytes + endBytes);
      EXPECT_EQ((static_cast<int64_t>(bytes.size()) - headerBytes) % recordBytes, 0);
      EXPECT_THAT(std::vector<uint8_t>(bytes.end() - endBytes, bytes.end()), testing::Each(255));
      ReadThrough(path, bytes.size());
    }
  }

  void ReadThrough(const fs::path& path, size_t size) {
    try {
      files::OpenFileInSlot(path.string(), 1, false);
      files::TFileRec& f = files::Fs[1];
      ASSERT_TRUE(f.Open);
      files::GoToTimeInFile(1, f.FirstLoggedMin, 0);
      int64_t n = 0;
      for (; f.InPlay && n <= static_cast<int64_t>(size) / 10 + 10; ++n) files::ReadNextRecord(1);
      EXPECT_FALSE(f.InPlay) << "the reader ends within the file";
    } catch (const files::ERangeError&) {
      // Reported by the event's top level; the job ends cleanly.
    }
    files::CloseFileSlot(1);
  }

  std::vector<fs::path> ConvertVorn(cards::Rng& rng) {
    tVornCardOptions o = Options();
    o.SizeLimitBytes = 1024 + 16 * int64_t{rng.Between(20, 3000)};
    const tVornCardResult r = Convert(o);
    std::vector<fs::path> made;
    for (const tVn1Made& m : r.Files) made.emplace_back(m.Path);
    return made;
  }

  // The job the questions would make of the card's header (or of zeros, where it is damaged).
  std::vector<fs::path> ConvertLisk(cards::Rng& rng) {
    const fs::path first = files::FindFileAnyCase(Card / "DATA0.QZE");
    if (first.empty()) return {};
    tLiskCardSeries series(first);
    if (!series.Open()) return {};
    tLiskCardHeader h{};
    series.ReadHead(h.data(), LiskCardHeaderBytes);
    tLiskJob job;
    job.Yeb = LiskYebOfHeader(h);
    job.Settings = LiskSettingsOf(h, job.Yeb);
    job.Header = BuildLK1Header(h, {}, job.Yeb, job.Settings, false);
    job.FirstMinute = 60'000'000;
    SetLK1FirstMinute(job.Header, job.FirstMinute, 61'000'000);
    job.FirstLK1 = Out / "x file01.LK1";
    job.SizeLimit = rng.Between(400, 20'000);
    job.SkipBytes = rng.Between(0, 30);
    job.Admin = rng.Chance(0.5);
    job.NowMinute = [] { return 61'000'000; };
    LiskHost host;
    return ConvertLiskMinutes(series, job, host).Files;
  }

  int Descriptors = 0;

  class LiskHost : public tLiskHost {
   public:
    void UploadLine(const std::string&) override {}
    void ErrorsLine(const std::string&) override {}
    bool Poll() override { return false; }
  };
};

TEST_F(DamagedCardsTest, DamagedVornCardsConvertIntoWholeFiles) {
  for (int seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    StartAfresh();
    cards::Rng rng(static_cast<uint64_t>(seed));
    cards::VornCard card;
    card.Layout = seed % 2 ? cards::VornLayout::Numbered : cards::VornLayout::VData;
    card.Case = seed % 3 ? cards::NameCase::Upper : cards::NameCase::Mixed;
    cards::VornContent content({.Seed = static_cast<uint64_t>(seed), .ClicksPerMinute = 30, .WaveShare = 0.3});
    for (int n = rng.Between(1, 2); n > 0; --n) {
      cards::VornSeries s;
      s.RecordsPerFile = rng.Between(20, 400);
      for (int m = rng.Between(1, 25); m > 0; --m) s.Minutes.push_back(content.Next());
      card.Series.push_back(s);
    }
    Write(card);
    DamageCard(Card, rng);
    ExpectWholeFiles(ConvertVorn(rng), 1024, 16, 16);
  }
}

TEST_F(DamagedCardsTest, DamagedLiskCardsConvertIntoWholeFiles) {
  for (int seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    StartAfresh();
    cards::Rng rng(static_cast<uint64_t>(seed));
    cards::LiskCard card;
    card.FileBytes = rng.Between(1024, 8192);
    card.JoinOverlap = rng.Chance(0.7) ? 10 : 0;
    card.Case = seed % 3 ? cards::NameCase::Upper : cards::NameCase::Mixed;
    cards::LiskContent content({.Seed = static_cast<uint64_t>(seed), .ClicksPerMinute = 20});
    for (int m = rng.Between(3, 30); m > 0; --m) card.Minutes.push_back(content.Next());
    cards::WriteLiskCard(card, Card);
    DamageCard(Card, rng);
    ExpectWholeFiles(ConvertLisk(rng), LK1HeaderBytes, LiskRecordBytes, 20);
  }
}

// Noise under the card files' names, of sizes around the header's and the blocks' edges.
TEST_F(DamagedCardsTest, RandomBytesUnderCardNamesConvertSafely) {
  cards::Rng rng(11);
  for (const int64_t size : {0, 9, 511, 512, 513, 700, 5000}) {
    for (const char* name : {"0VORN000.QZE", "V_DATA0.QZE", "DATA0.QZE"}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(size));
      StartAfresh();
      for (const char* file : {name, name == std::string("DATA0.QZE") ? "DATA1.QZE" : "0VORN001.QZE"})
        testsupport::WriteBytes(Card / file, testsupport::RandomBytes(static_cast<size_t>(size), rng.Next()));
      if (name == std::string("DATA0.QZE"))
        ExpectWholeFiles(ConvertLisk(rng), LK1HeaderBytes, LiskRecordBytes, 20);
      else
        ExpectWholeFiles(ConvertVorn(rng), 1024, 16, 16);
    }
  }
}

}  // namespace
}  // namespace sdcard
