// Damaged and random data files, seeded: whatever the bytes, opening, mapping, seeking and
// reading stay inside the file and the buffers (the sanitizer build watches), every slot ends
// either open or vacant, and nothing but the program's range error escapes.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "files/FileOpen.h"
#include "files/LookupTables.h"
#include "files/RangeError.h"
#include "files/RecordStream.h"
#include "files/SlotFixture.h"
#include "platform/TextCodec.h"
#include "support/FileImage.h"
#include "support/SyntheticDeployment.h"

namespace files {
namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

class DamagedFilesTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }

  // A small, sound deployment of the given format, as bytes with its map.
  struct Source {
    std::string data, map, ext, mapExt;
  };
  Source Sound(ts::DeploymentFormat format, const std::string& ext, const std::string& mapExt) {
    const fs::path path = dir.Path() / ("sound" + ext);
    ts::DeploymentSpec spec;
    spec.Format = format;
    spec.Minutes = 40;
    spec.ClicksPerMinute = 60;
    const ts::DeploymentResult r = ts::GenerateDeployment(path, spec);
    return {platform::ReadWholeFile(r.DataPath.string()), platform::ReadWholeFile(r.MapPath.string()), ext, mapExt};
  }

  // Flips bytes, sometimes cuts the file, sometimes damages or drops the map.
  static void Damage(Source& s, std::mt19937& rng, size_t headerBytes) {
    auto pick = [&](size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng); };
    const int flips = static_cast<int>(pick(1, 40));
    for (int i = 0; i < flips; ++i) {
      // Half the flips land in the header, where one byte can change the meaning of all others.
      const size_t at = pick(0, 1) ? pick(0, headerBytes - 1) : pick(0, s.data.size() - 1);
      s.data[at] = static_cast<char>(pick(0, 255));
    }
    switch (pick(0, 5)) {
      case 0: s.data.resize(pick(0, s.data.size())); break;
      case 1: s.map.clear(); break;
      case 2:
        for (int i = 0; i < 8 && !s.map.empty(); ++i) s.map[pick(0, s.map.size() - 1)] = static_cast<char>(pick(0, 255));
        break;
      case 3: s.map.resize(pick(0, s.map.size())); break;
      default: break;
    }
  }

  // Opens, seeks to the start and reads to the end of slot 1, then closes it.
  void Exercise(const Source& s, int seed) {
    const fs::path path = dir.Path() / ("damaged" + std::to_string(seed) + s.ext);
    platform::WriteWholeFile(path.string(), s.data);
    if (!s.map.empty()) platform::WriteWholeFile(fs::path(path).replace_extension(s.mapExt).string(), s.map);
    try {
      OpenFileInSlot(path.string(), 1, false);
      TFileRec& f = Fs[1];
      if (f.Open) {
        GoToTimeInFile(1, f.FirstLoggedMin, 0);
        // Every record is read at most once, so a bound of one read per 10 bytes (the shortest
        // record) ends any loop.
        int64_t n = 0;
        for (; f.InPlay && n <= static_cast<int64_t>(s.data.size()) / 10 + 10; ++n) ReadNextRecord(1);
        EXPECT_FALSE(f.InPlay) << "the reader ends within the file";
        GoToTimeInFile(1, f.LastLoggedMin, 6'000'000);
        if (f.InPlay) ReadNextRecord(1);
      }
    } catch (const ERangeError&) {
      // A failed range test is reported by the event's top level; the job ends cleanly.
    }
    CloseFileSlot(1);
    EXPECT_FALSE(Fs[1].Open);
    RecountOpenFiles();
    EXPECT_EQ(NofOpenFiles, 0);
    fs::remove(path);
    fs::remove(fs::path(path).replace_extension(s.mapExt));
  }

  ts::ScratchDir dir;
};

TEST_F(DamagedFilesTest, DamagedVN1FilesOpenReadAndCloseSafely) {
  const Source sound = Sound(ts::DeploymentFormat::VN1, ".VN1", ".v1m");
  for (int seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Source s = sound;
    Damage(s, rng, 1024);
    Exercise(s, seed);
  }
}

TEST_F(DamagedFilesTest, DamagedLK1FilesOpenMapAndCloseSafely) {
  const Source sound = Sound(ts::DeploymentFormat::LK1, ".LK1", ".l1m");
  for (int seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Source s = sound;
    Damage(s, rng, 360);
    Exercise(s, seed);
  }
}

TEST_F(DamagedFilesTest, RandomBytesUnderADataFileNameAreRefusedOrReadSafely) {
  std::mt19937 rng(7);
  for (const char* ext : {".VN1", ".VN3", ".LK1", ".LK3"}) {
    for (size_t size : {0u, 15u, 359u, 1023u, 1040u, 5000u}) {
      SCOPED_TRACE(std::string(ext) + " " + std::to_string(size));
      Source s{std::string(size, '\0'), "", ext, ".map"};
      for (char& c : s.data) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
      Exercise(s, static_cast<int>(size));
    }
  }
}

}  // namespace
}  // namespace files
