// Converting a generated Vorn card of at least 1 GB (numbered layout, 32 MB card files) into VN1
// files, against plainly copying the same card files in blocks of the same size, in the same run.
// Compare the two bytes_per_second figures: the conversion should reach at least half the copy.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "cards/Content.h"
#include "cards/VornCard.h"
#include "files/SharedState.h"
#include "platform/Headless.h"
#include "sdcard/VornCardConvert.h"
#include "support/FileImage.h"

namespace {

namespace fs = std::filesystem;

// The generator stops adding minutes once its running estimate of card bytes reaches this 1 GiB.
constexpr int64_t kCardBytes = int64_t{1} << 30;
constexpr int64_t kCardFileBytes = int64_t{32} << 20;
constexpr size_t kBlockBytes = size_t{1} << 20;

struct tCard {
  testsupport::ScratchDir dir;
  fs::path card;
  std::vector<fs::path> files;
  int64_t bytes = 0;
};

// Written once per run, in the first benchmark that needs it; removed at the end of the run.
const tCard& Card() {
  static const std::unique_ptr<tCard> c = [] {
    auto out = std::make_unique<tCard>();
    out->card = out->dir / "card";
    fs::create_directories(out->card);
    cards::VornContent source({.Seed = 7});
    cards::VornCard card;
    card.KeepRecords = false;
    cards::VornSeries series;
    // Each card file holds 16-byte records after 496 other bytes: (33,554,432 - 496) / 16 =
    // 2,097,121 records per file.
    series.RecordsPerFile = (kCardFileBytes - 496) / 16;
    int64_t written = 0;
    // Estimates the card size as it goes: a minute is one 16-byte record plus, for each item, one
    // more and one per wave of its click. The limit is checked before a minute is added, so the
    // total can pass 1 GiB by one minute; returning false ends the series.
    series.More = [&](cards::VornMinute& m) {
      if (written >= kCardBytes) return false;
      m = source.Next();
      int64_t records = 1;
      for (const auto& item : m.Items) records += 1 + item.Click.Waves;
      written += records * 16;
      return true;
    };
    card.Series.push_back(std::move(series));
    // The reported size is the sum of the card files as written, not the estimate. Both benchmarks
    // divide by it, so their bytes_per_second figures compare directly.
    const auto made = cards::WriteVornCard(card, out->card);
    for (const auto& f : made[0].Files) {
      out->files.push_back(f.Path);
      out->bytes += static_cast<int64_t>(fs::file_size(f.Path));
    }
    return out;
  }();
  return *c;
}

fs::path FreshOutput(const tCard& c) {
  const fs::path out = c.dir / "out";
  fs::remove_all(out);
  fs::create_directories(out);
  return out;
}

void PlainCopy(benchmark::State& state) {
  // Card() is called before the timed loop, so generating the card is never timed.
  const tCard& c = Card();
  std::vector<uint8_t> block(kBlockBytes);
  for (auto _ : state) {
    // Emptying the output folder is kept out of the timing, and each pass writes into an empty
    // folder.
    state.PauseTiming();
    const fs::path out = FreshOutput(c);
    state.ResumeTiming();
    for (const fs::path& from : c.files) {
      const int in = ::open(from.c_str(), O_RDONLY);
      const int to = ::open((out / from.filename()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || to < 0) throw std::runtime_error("cannot copy " + from.string());
      // Copies in 1 MiB blocks until read returns 0 or less; a short write throws.
      for (ssize_t got; (got = ::read(in, block.data(), block.size())) > 0;)
        if (::write(to, block.data(), static_cast<size_t>(got)) != got) throw std::runtime_error("copy failed");
      ::close(in);
      if (::close(to) != 0) throw std::runtime_error("copy failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
  fs::remove_all(c.dir / "out");
}

// Logs nothing, accepts the offered VN1 path as it stands and ignores progress, so nothing waits
// on a dialog during the conversion.
class tQuietHost : public sdcard::tVornCardHost {
 public:
  void Log(const std::string&) override {}
  bool ChooseVN1Path(const std::string&, std::string&) override { return true; }
  void Poll(const sdcard::tVornCardProgress&) override {}
};

void ConvertCard(benchmark::State& state) {
  const tCard& c = Card();
  platform::HeadlessEnvironment env;
  files::ResetSharedState();
  tQuietHost host;
  int64_t vn1Bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sdcard::tVornCardOptions options;
    options.SdFolder = c.card;
    options.OutputFolder = FreshOutput(c).string();
    state.ResumeTiming();
    const sdcard::tVornCardResult r = sdcard::ConvertVornCard(options, host);
    // An incomplete conversion, or one with no output files, marks the benchmark as failed.
    if (!r.Complete || r.Files.empty()) state.SkipWithError("conversion failed");
    // The total is reset on each pass, so vn1_bytes reports the output of the last pass only.
    vn1Bytes = 0;
    for (const auto& f : r.Files) vn1Bytes += f.Bytes;
  }
  state.counters["vn1_bytes"] = static_cast<double>(vn1Bytes);
  state.SetBytesProcessed(state.iterations() * c.bytes);
  fs::remove_all(c.dir / "out");
}

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConvertCard)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
