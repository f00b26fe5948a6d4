// vorn-cardgen: writes a synthetic SD card of either logger generation, for benchmarks and demo
// data. Run with --help for the options.

#include "cards/Content.h"
#include "cards/LiskCard.h"
#include "cards/VornCard.h"
#include "files/DateSerial.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

// Printed to stdout by main when ParseArgs returns false. The defaults it names are set in Options
// and in WriteVorn and WriteLisk, so a changed default must be changed in both places.
const char* const kHelp =
    "Usage: vorn-cardgen --out FOLDER [options]\n"
    "\n"
    "Writes the files of a synthetic SD card of a YEB click logger into FOLDER (created when\n"
    "missing), with realistic content: drifting background noise, porpoise and dolphin click\n"
    "trains, boat sonar bouts, temperature, tilt and battery. The same options and seed always\n"
    "give the same bytes. Existing files are never replaced: the run stops with an error instead.\n"
    "\n"
    "Options:\n"
    "  --out FOLDER              where the card files go (required)\n"
    "  --generation vorn|lisk    logger generation (default vorn):\n"
    "                              vorn: 512-byte card headers and 16-byte records\n"
    "                              lisk: DATA0.QZE, DATA1.QZE ... with a byte stream of minute\n"
    "                              marks and 10-byte clicks\n"
    "  --layout numbered|vdata   Vorn card layout (default numbered):\n"
    "                              numbered: 0VORN000.QZE ... (series 10 is OVERFLOW.QZE)\n"
    "                              vdata:    V_DATA0.QZE ..., further sets 0_DATA0.QZE ...\n"
    "  --size SIZE               approximate bytes of logged data in all (default 64M);\n"
    "                            SIZE is a number with an optional K, M or G (powers of 1024)\n"
    "  --file-size SIZE          size of one card file (default 32M)\n"
    "  --series N                Vorn: series (deployments) on the card, sharing the size;\n"
    "                            numbered layout 1..11 (default 1)\n"
    "  --seed N                  random seed (default 1)\n"
    "  --logger N                logger (YEB) number (default 2345 for vorn, 123 for lisk)\n"
    "  --start \"YYYY-MM-DD HH:MM\" first minute of the first series (default 2024-05-01 10:00);\n"
    "                            Lisk cards hold no time, the option is then ignored\n"
    "  --clicks-per-minute X     mean logged clicks per minute (default 150)\n"
    "  --help                    this text\n"
    "\n"
    "Example, a 1 GB card of the current generation:\n"
    "  vorn-cardgen --out /tmp/card --size 1G --seed 7\n";

// Holds every parsed option. ParseArgs fills it, and the checks after its loop rely on these
// defaults.
struct Options {
  std::string Out;
  bool Lisk = false;
  bool VData = false;
  // 64 MiB of logged data in all, which WriteVorn splits evenly over the series.
  int64_t Size = 64LL << 20;
  int64_t FileSize = 32LL << 20;
  int Series = 1;
  uint64_t Seed = 1;
  // -1 means no --logger was given: WriteVorn then uses 2345 and WriteLisk 123.
  int Logger = -1;
  files::tCalendar Start{2024, 5, 1, 10, 0};
  double ClicksPerMinute = 150;
};

// Marks a bad command line, so main can answer it with exit code 2 and a hint, apart from failures
// while writing, which give 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a positive count with an optional K, M or G suffix of either case. For "64M", stoll reads
// 64 and stops after two characters, the rest "M" gives a shift of 20, and the result is 64 << 20
// = 67108864.
int64_t ParseSize(const std::string& text) {
  size_t used = 0;
  long long n = 0;
  try {
    // stoll skips leading white space and throws on text with no number or on a value beyond long
    // long; both become the same usage error.
    n = std::stoll(text, &used);
  } catch (const std::exception&) {
    throw UsageError("not a size: " + text);
  }
  const std::string unit = text.substr(used);
  int shift = 0;
  if (unit == "K" || unit == "k") shift = 10;
  else if (unit == "M" || unit == "m") shift = 20;
  else if (unit == "G" || unit == "g") shift = 30;
  else if (!unit.empty()) throw UsageError("not a size: " + text);
  // Keeps the shifted result at or below 2^62, so the shift cannot overflow int64_t; for G the
  // largest count is 1 << 32.
  if (n <= 0 || n > (1LL << (62 - shift))) throw UsageError("size out of range: " + text);
  return static_cast<int64_t>(n) << shift;
}

// Unlike ParseSize it takes no suffix: the whole text must be read as a number, and a failed stoll
// sets used to 0 so that the one check below refuses it.
long long ParseNumber(const std::string& text, long long lo, long long hi) {
  size_t used = 0;
  long long n = 0;
  try {
    n = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || n < lo || n > hi) throw UsageError("not a number in range: " + text);
  return n;
}

files::tCalendar ParseStart(const std::string& text) {
  files::tCalendar c;
  int32_t mn = 0;
  // sscanf only checks that five numbers are there. TryEncodeMinute refuses dates and times that
  // do not exist, and the year test keeps the start inside the span that WriteVorn checks the next
  // series against.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &c.Year, &c.Month, &c.Day, &c.Hour, &c.Minute) != 5 ||
      !files::TryEncodeMinute(c.Year, c.Month, c.Day, c.Hour, c.Minute, mn) || c.Year < 2000 || c.Year > 2099)
    throw UsageError("not a start time from 2000 to 2099 (YYYY-MM-DD HH:MM): " + text);
  return c;
}

// Returns false when only the help was asked for.
bool ParseArgs(int argc, char** argv, Options& o) {
  // Every option but --help takes the next argument as its value. So --help only counts where an
  // option is expected, and it ends parsing even after other options.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return false;
    if (i + 1 >= argc) throw UsageError("missing value after " + a);
    const std::string v = argv[++i];
    // A value not in an option's list, such as --generation foo, falls through to the last branch
    // and is reported together with its option.
    if (a == "--out") o.Out = v;
    else if (a == "--generation" && (v == "vorn" || v == "lisk")) o.Lisk = v == "lisk";
    else if (a == "--layout" && (v == "numbered" || v == "vdata")) o.VData = v == "vdata";
    else if (a == "--size") o.Size = ParseSize(v);
    else if (a == "--file-size") o.FileSize = ParseSize(v);
    else if (a == "--series") o.Series = static_cast<int>(ParseNumber(v, 1, 1000));
    else if (a == "--seed") o.Seed = static_cast<uint64_t>(ParseNumber(v, 0, INT64_MAX));
    else if (a == "--logger") o.Logger = static_cast<int>(ParseNumber(v, 0, 99999));
    else if (a == "--start") o.Start = ParseStart(v);
    else if (a == "--clicks-per-minute") o.ClicksPerMinute = static_cast<double>(ParseNumber(v, 0, 4000));
    else throw UsageError("unknown option or value: " + a + " " + v);
  }
  // These checks run after the loop, so they see the final values whatever the order of the
  // options.
  if (o.Out.empty()) throw UsageError("--out FOLDER is required");
  // The numbered layout has series 0 to 10, so at most 11; the VData layout and Lisk cards have no
  // such bound here.
  if (!o.Lisk && !o.VData && o.Series > 11) throw UsageError("a numbered card holds at most 11 series");
  if (o.FileSize < 4096) throw UsageError("--file-size must be at least 4K");
  // The Lisk default 123 passes this check, since -1 stands for no choice.
  if (o.Lisk && o.Logger > 9999) throw UsageError("a Lisk logger number has at most four digits");
  return true;
}

// Running sums over all series written, printed by main at the end.
struct Totals {
  int64_t Files = 0;
  int64_t Bytes = 0;
  int64_t Minutes = 0;
  int64_t Clicks = 0;
};

// Bytes come from the sizes of the files on disk after writing, not from the estimates the More
// callbacks keep.
void Count(const cards::WrittenSeries& s, Totals& t) {
  for (const auto& f : s.Files) {
    ++t.Files;
    t.Bytes += static_cast<int64_t>(std::filesystem::file_size(f.Path));
  }
  t.Minutes += s.MinuteCount;
}

// All series share one content source, so each series continues the random content of the one
// before instead of repeating it. Each series is written as its own card into the same folder.
void WriteVorn(const Options& o, Totals& t) {
  cards::ContentOptions content;
  content.Seed = o.Seed;
  content.ClicksPerMinute = o.ClicksPerMinute;
  cards::VornContent source(content);
  files::tCalendar start = o.Start;
  for (int k = 0; k < o.Series; ++k) {
    cards::VornCard card;
    card.Layout = o.VData ? cards::VornLayout::VData : cards::VornLayout::Numbered;
    card.Header.Logger = o.Logger >= 0 ? o.Logger : 2345;
    card.KeepRecords = false;
    cards::VornSeries series;
    // With the VData layout the numbers run -1, 0, 1 ...; with the numbered layout they run 0, 1,
    // 2 ...
    series.Number = o.VData ? k - 1 : k;
    series.Start = start;
    // For the default 32M: (33554432 - 496) / 16 = 2097121 records per file.
    series.RecordsPerFile = (o.FileSize - 496) / 16;
    // Integer division: 64M over 3 series gives 22369621 bytes each.
    const int64_t target = o.Size / o.Series;
    int64_t written = 0;
    // WriteVornCard calls this for each next minute until it returns false. It counts one 16-byte
    // record for the minute and 1 + Waves records per click, so a minute with two clicks of 3
    // waves counts 9 records, 144 bytes. The last minute may pass the target. The locals it
    // captures by reference live until WriteVornCard returns.
    series.More = [&](cards::VornMinute& m) {
      if (written >= target) return false;
      m = source.Next();
      int64_t records = 1;
      for (const auto& item : m.Items) records += 1 + item.Click.Waves;
      written += records * 16;
      t.Clicks += static_cast<int64_t>(m.Items.size());
      return true;
    };
    card.Series.push_back(std::move(series));
    // The card holds a single series, so done[0] is its result.
    const auto done = cards::WriteVornCard(card, o.Out);
    Count(done[0], t);
    int32_t first = 0;
    files::TryEncodeMinute(start.Year, start.Month, start.Day, start.Hour, start.Minute, first);
    // The next series starts a day after this one ends. For example, a start of 2024-05-01 10:00
    // with 1000 minutes written gives 2024-05-02 02:40, and a day later 2024-05-03 02:40.
    start = files::MinuteToCalendar(first + done[0].MinuteCount + files::MinutesPerDay);  // redeployed a day later
    // This check comes after the next start is computed, so the run stops before writing a series
    // that would begin past the years ParseStart accepts.
    if (start.Year > 2099) throw std::runtime_error("the series run past the year 2099");
  }
}

// A Lisk card takes one stream of minutes instead of series, so the whole size goes to one card
// and Start is not used.
void WriteLisk(const Options& o, Totals& t) {
  cards::ContentOptions content;
  content.Seed = o.Seed;
  content.ClicksPerMinute = o.ClicksPerMinute;
  cards::LiskContent source(content);
  cards::LiskCard card;
  card.Logger = o.Logger >= 0 ? o.Logger : 123;
  card.FileBytes = o.FileSize;
  card.KeepRecords = false;
  int64_t written = 0;
  card.More = [&](cards::LiskMinute& m) {
    if (written >= o.Size) return false;
    m = source.Next();
    // Counts 6 bytes per minute mark and 10 per click; a minute of 150 clicks counts 1506 bytes.
    written += 6 + 10 * static_cast<int64_t>(m.Items.size());
    t.Clicks += static_cast<int64_t>(m.Items.size());
    return true;
  };
  // WriteLiskCard returns one WrittenSeries, which Count adds to the totals.
  Count(cards::WriteLiskCard(card, o.Out), t);
}

}  // namespace

// Exit codes: 0 for success or help, 2 for a bad command line, 1 when writing fails.
int main(int argc, char** argv) {
  Options o;
  try {
    if (!ParseArgs(argc, argv, o)) {
      std::fputs(kHelp, stdout);
      return 0;
    }
  } catch (const UsageError& e) {
    std::fprintf(stderr, "vorn-cardgen: %s\nRun vorn-cardgen --help for the options.\n", e.what());
    return 2;
  }
  try {
    // Creates the folder and any missing parents; a folder that already exists is not an error.
    std::filesystem::create_directories(o.Out);
    Totals t;
    if (o.Lisk) WriteLisk(o, t);
    else WriteVorn(o, t);
    std::printf("Wrote %lld card files, %lld bytes, %lld minutes, %lld clicks into %s\n",
                static_cast<long long>(t.Files), static_cast<long long>(t.Bytes),
                static_cast<long long>(t.Minutes), static_cast<long long>(t.Clicks), o.Out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn-cardgen: %s\n", e.what());
    return 1;
  }
}
