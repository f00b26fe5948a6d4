// "Verify File 1" over a synthetic 256 MB VN1 file against plainly reading it, and a redacted copy
// of it with one period a day against plainly copying it, in the same run. Each figure counts the
// file's bytes: compare PlainRead with Verify, PlainCopy with RedactOnePeriodADay.
// VORN_REPAIR_BENCH_MB sets another size.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchCopy.h"
#include "files/DateSerial.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/LookupTables.h"
#include "files/Redaction.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TextHelpers.h"
#include "files/VerifyRepair.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Headless.h"
#include "support/SyntheticDeployment.h"

#include "BenchEnv.h"

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

// Reads the size in MiB from VORN_REPAIR_BENCH_MB, 256 when it is unset, and shifts it left by 20
// to get bytes. For example, 64 gives 67,108,864 bytes.
int64_t FileBytes() {
  return benchenv::EnvCount("VORN_REPAIR_BENCH_MB", 256) << 20;
}

struct tDeployment {
  ts::ScratchDir dir;
  ts::DeploymentResult file;
};

// Generates the file on the first call only. The static unique_ptr keeps the scratch folder and
// the file until the program exits. The fixed seed 5 means each benchmark in the run sees the same
// content.
const tDeployment& TheFile() {
  static const std::unique_ptr<tDeployment> d = [] {
    auto p = std::make_unique<tDeployment>();
    p->file = ts::GenerateDeployment(p->dir / "Synthetic Bay.VN1", {.Seed = 5, .TargetBytes = FileBytes()});
    return p;
  }();
  return *d;
}

// The program's state, with a main window that holds only the Results memo.
struct tProgram {
  // Resets the shared state before the tables and file slots are set up. The memo is added to a
  // form that becomes the application's main form. Verify clears that memo before each pass, and
  // RedactOnePeriodADay refills it before each pass.
  tProgram() {
    files::ResetSharedState();
    files::BuildLookupTables();
    files::InitLocalSp();
    files::InitFileSlots();
    form.SetName("F");
    memo = form.Add<platform::Memo>("DataMemo");
    platform::app().SetMainForm(&form);
  }
  // Clears the main form only after the slots are closed. The form member is destroyed after this
  // body runs, so the application is left holding no pointer to it.
  ~tProgram() {
    files::CloseAllFileSlots();
    platform::app().SetMainForm(nullptr);
  }
  // Succeeds only when OpenFileInSlot returns true and slot 1 then reports Open.
  bool OpenFile1() { return files::OpenFileInSlot(TheFile().file.DataPath.string(), 1, false) && files::Fs[1].Open; }

  // Declared first, so it is constructed before the constructor body runs the setup calls and is
  // destroyed last.
  platform::HeadlessEnvironment env;
  platform::Form form;
  platform::Memo* memo = nullptr;
};

void PlainRead(benchmark::State& state) {
  const tDeployment& d = TheFile();
  // Reads in blocks of 4 MiB until read returns 0 or less. The byte figure comes from the
  // generated size, not from total.
  std::vector<char> block(int64_t{4} << 20);
  for (auto _ : state) {
    const int fd = ::open(d.file.DataPath.c_str(), O_RDONLY);
    int64_t total = 0;
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * d.file.Bytes);
}

void Verify(benchmark::State& state) {
  const tDeployment& d = TheFile();
  tProgram program;
  if (!program.OpenFile1()) {
    state.SkipWithError("File 1 did not open");
    return;
  }
  for (auto _ : state) {
    // Clears the results each pass so reports from earlier passes do not pile up in the memo.
    program.memo->Lines().Clear();
    files::TF_VerifyBtnClick(nullptr);
  }
  // Checks only the last message shown, so only the final pass's outcome decides the skip.
  if (program.env.dialogs.Messages().back() != "No errors found. Detailed report in Results")
    state.SkipWithError("the file did not verify clean");
  state.SetBytesProcessed(state.iterations() * d.file.Bytes);
}

void PlainCopy(benchmark::State& state) {
  const tDeployment& d = TheFile();
  const fs::path out = d.dir / "copy.VN1";
  for (auto _ : state) benchmark::DoNotOptimize(benchcopy::PlainCopyInto(out, {d.file.DataPath}));
  state.SetBytesProcessed(state.iterations() * d.file.Bytes);
  fs::remove(out);
}

void RedactOnePeriodADay(benchmark::State& state) {
  const tDeployment& d = TheFile();
  tProgram program;
  if (!program.OpenFile1()) {
    state.SkipWithError("File 1 did not open");
    return;
  }
  // 12:00 to 13:00 on every day of the file.
  std::vector<std::string> lines = {"Synthetic Bay"};
  // Dividing a minute serial by 1440 gives its day serial, and both the first and the last day are
  // included.
  for (int32_t day = files::Fs[1].FirstLoggedMin / 1440; day <= files::Fs[1].LastLoggedMin / 1440; ++day) {
    const files::tCalendar c = files::SerialToDate(day);
    // Builds a line such as day/month/two-digit year followed by 1200Z-1300Z. Year % 100 turns
    // 2024 into 24, and each number goes through PadInt with width 2.
    lines.push_back(files::PadInt(c.Day, 2, true) + "/" + files::PadInt(c.Month, 2, true) + "/" +
                    files::PadInt(c.Year % 100, 2, true) + " 1200Z-1300Z");
  }
  for (auto _ : state) {
    // Puts the name line and the day lines back into the memo outside the timing, so the timed
    // part is the redaction alone.
    state.PauseTiming();
    program.memo->Lines().Clear();
    for (const std::string& line : lines) program.memo->Lines().Add(line);
    state.ResumeTiming();
    files::TF_RedactFileBtnClick(nullptr);
  }
  // Checks for the copy once, after the loop, and removes it so a later run starts without it.
  const fs::path copy = files::RedactedCopyName(d.file.DataPath.string());
  if (!fs::exists(copy)) state.SkipWithError("no redacted copy");
  state.SetBytesProcessed(state.iterations() * d.file.Bytes);
  fs::remove(copy);
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Verify)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RedactOnePeriodADay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
