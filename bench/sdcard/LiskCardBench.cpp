// Converting a generated Lisk card of 1 GB (DATA0.QZE ... in files of 64 MiB) into LK1 files with
// their maps, against plainly copying the same card files in blocks of the converter's size, in
// the same run (CopyLiskCard). Compare the two bytes_per_second figures (card bytes per second).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "cards/Content.h"
#include "cards/LiskCard.h"
#include "platform/Headless.h"
#include "sdcard/LiskCardConvert.h"
#include "support/FileImage.h"

namespace {

namespace fs = std::filesystem;

// 1 << 30 is 1,073,741,824 bytes. It is compared against the estimate kept in More, not against
// real file sizes.
constexpr int64_t kCardBytes = int64_t{1} << 30;

struct tCard {
  testsupport::ScratchDir dir;
  std::vector<fs::path> files;
  int64_t bytes = 0;
  sdcard::tLiskJob job;
};

// Written once per run, in the first benchmark that needs it; the folder goes with the program.
const tCard& Card() {
  static const std::unique_ptr<tCard> c = [] {
    auto out = std::make_unique<tCard>();
    const fs::path folder = out->dir / "card";
    fs::create_directories(folder);
    fs::create_directories(out->dir / "LISK out");
    cards::ContentOptions content;
    content.ClicksPerMinute = 600;
    cards::LiskContent source(content);
    cards::LiskCard card;
    card.FileBytes = int64_t{64} << 20;
    card.KeepRecords = false;
    int64_t written = 0;
    // Adds 6 bytes per minute plus 10 per item and stops once the total reaches kCardBytes. The
    // check comes before the add, so the card overshoots by at most one minute. With 600 items a
    // minute that is 6,006 bytes, about 178,779 minutes.
    card.More = [&](cards::LiskMinute& m) {
      if (written >= kCardBytes) return false;
      m = source.Next();
      written += 6 + 10 * static_cast<int64_t>(m.Items.size());
      return true;
    };
    const cards::WrittenSeries w = cards::WriteLiskCard(card, folder);
    // Sums the real sizes of the written files, so bytes_per_second counts actual card bytes
    // rather than the estimate.
    for (const auto& f : w.Files) {
      out->files.push_back(f.Path);
      out->bytes += static_cast<int64_t>(fs::file_size(f.Path));
    }
    // Takes the header from the first LiskCardHeaderBytes bytes of the first card file and builds
    // the job settings and the LK1 header from it.
    const auto bytes = cards::ReadFileBytes(w.Files[0].Path);
    sdcard::tLiskCardHeader header{};
    std::copy(bytes.begin(), bytes.begin() + sdcard::LiskCardHeaderBytes, header.begin());
    sdcard::tLiskJob& job = out->job;
    job.Yeb = card.Logger;
    job.Settings = sdcard::LiskSettingsOf(header, job.Yeb);
    job.Header = sdcard::BuildLK1Header(header, {}, job.Yeb, job.Settings, false);
    job.FirstMinute = 60'000'000;
    sdcard::SetLK1FirstMinute(job.Header, job.FirstMinute, 61'000'000);
    job.FirstLK1 = out->dir / "LISK out" / "Bench YEB123 file01.LK1";
    job.Summary = "bench";
    // Returns a constant, so every conversion sees the same current minute whatever the clock
    // says.
    job.NowMinute = [] { return 61'000'000; };
    return out;
  }();
  return *c;
}

// Discards upload lines, keeps error lines for the check in ConvertLiskCard, and returns false
// from every Poll.
class QuietHost : public sdcard::tLiskHost {
 public:
  void UploadLine(const std::string&) override {}
  void ErrorsLine(const std::string& line) override { errors.push_back(line); }
  bool Poll() override { return false; }
  std::vector<std::string> errors;
};

// Empties the shared output folder, which both benchmarks write into, so each pass starts with
// nothing there.
void RemoveOutputs(const tCard& c) {
  for (const auto& entry : fs::directory_iterator(c.dir / "LISK out")) fs::remove(entry.path());
}

void CopyLiskCard(benchmark::State& state) {
  const tCard& c = Card();
  // Uses the converter's block size, so both figures read in blocks of the same size.
  std::vector<char> block(sdcard::LiskBlockBytes);
  for (auto _ : state) {
    int64_t total = 0;
    for (const fs::path& from : c.files) {
      std::FILE* in = std::fopen(from.c_str(), "rb");
      std::FILE* out = std::fopen((c.dir / "LISK out" / from.filename()).c_str(), "wb");
      // Marks the run skipped but keeps going; the copy loop below runs only when both files are
      // open.
      if (!in || !out) state.SkipWithError("cannot copy the card");
      // Adds each block's size to total after its write, and the loop ends at the end of the file
      // or on a failed read.
      for (size_t n; in && out && (n = std::fread(block.data(), 1, block.size(), in)) > 0;
           total += static_cast<int64_t>(n))
        if (std::fwrite(block.data(), 1, n, out) != n) state.SkipWithError("copy failed");
      if (in) std::fclose(in);
      if (out && std::fclose(out) != 0) state.SkipWithError("copy failed");
    }
    benchmark::DoNotOptimize(total);
    state.PauseTiming();
    RemoveOutputs(c);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
}

void ConvertLiskCard(benchmark::State& state) {
  const tCard& c = Card();
  platform::HeadlessEnvironment env;
  sdcard::tLiskResult result;
  for (auto _ : state) {
    // Builds and opens the series from the first card file on every pass, so each conversion
    // starts at the card's beginning.
    sdcard::tLiskCardSeries series(c.files.front());
    QuietHost host;
    if (!series.Open()) state.SkipWithError("the card did not open");
    result = sdcard::ConvertLiskMinutes(series, c.job, host);
    // Skips the run if any error line was reported or if no LK1 file came out.
    if (!host.errors.empty() || result.Files.empty()) state.SkipWithError("the conversion failed");
    state.PauseTiming();
    RemoveOutputs(c);
    state.ResumeTiming();
  }
  // The counters show the last pass's result only.
  state.counters["minutes"] = result.Minutes;
  state.counters["clicks"] = static_cast<double>(result.Clicks);
  state.counters["lk1_files"] = static_cast<double>(result.Files.size());
  state.SetBytesProcessed(state.iterations() * c.bytes);
}

// Both benchmarks run exactly three iterations, since each pass handles a whole 1 GB card.
BENCHMARK(CopyLiskCard)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConvertLiskCard)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
