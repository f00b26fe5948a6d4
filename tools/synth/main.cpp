// vorn-synth: writes a synthetic deployment (a VN1, VN3 or LK1 file and its minute map).

#include "support/SyntheticDeployment.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

constexpr const char* kHelp = R"(Usage: vorn-synth [options] OUTPUT

Writes a synthetic deployment: a VN1, VN3 or LK1 data file with its minute map beside
it (.v1m, .v3m or .l1m), for benchmarks and for trying the program without a logger.
The file holds drifting background noise, porpoise-like and dolphin-like click trains,
boat sonar, the odd minute cut short at the logger's click limit, and minute records
whose temperature, tilt and battery drift as a moored logger's do (the same content as
the synthetic cards of vorn-cardgen). A VN3 file is the train file of the VN1 file of
the same options: its trains as classified train clicks with smoothed intervals and
slopes, and the sonar of each minute as a sonar train. The same command always writes
the same bytes; change --seed for other data.

--scene sea writes a harder sea instead: porpoise clicks whose cycles and level follow
their loudness, trains that drift and end in buzzes, groups of dolphins whose clicks
change frequency, echo sounders at 38, 50, 75, 120 and 200 kHz on passing boats,
weaker echoes after some train clicks, snapping shrimp whose density changes by the
hour, and boat propellers. --scene sea-without-porpoises is the same sea without the
porpoises.

Options:
  --format vn1|vn3|lk1    file format (default: taken from OUTPUT's extension)
  --days N                length in days (default 7)
  --hours N               length in hours
  --minutes N             length in minutes
  --size N[K|M|G]         instead of a length: add minutes until the file reaches
                          about this size (K, M, G are powers of 1024), e.g. 256M
  --seed N                seed of the random content (default 1)
  --start YYYY-MM-DD[THH:MM]
                          time of the first minute (default 2024-05-01T12:00)
  --site TEXT             location text of the header, at most 31 characters
                          (default "Synthetic Bay")
  --clicks-per-minute X   plain scene: mean logged clicks a minute (default 150)
  --scene plain|sea|sea-without-porpoises
                          what the logger hears (default plain)
  -h, --help              show this text

OUTPUT must end in .VN1, .VN3 or .LK1 (any letter case).

Examples:
  vorn-synth --days 30 --seed 4 month.VN1
  vorn-synth --days 30 --seed 4 month.VN3
  vorn-synth --size 256M bench.VN1
  vorn-synth --format lk1 --days 3 harbour.LK1
  vorn-synth --scene sea --days 3 --seed 2 sea.VN1
)";

// It does not derive from std::exception, so only the catch around Parse in main handles it; one
// thrown from GenerateDeployment would escape both catches.
struct UsageError {
  std::string Text;
};

// Reads the whole text as a T with from_chars, which takes no leading + or white space, so "12x"
// stops before the x and is refused. Negative values are refused for signed and floating types;
// for unsigned types from_chars itself refuses a minus sign.
template <class T>
T Number(std::string_view option, std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  bool negative = false;
  if constexpr (std::is_signed_v<T> || std::is_floating_point_v<T>) negative = value < T{};
  if (ec != std::errc() || end != text.data() + text.size() || negative)
    throw UsageError{std::string(option) + " needs a number, not \"" + std::string(text) + "\""};
  return value;
}

// A last letter K, M or G in either case sets the scale to 2^10, 2^20 or 2^30 and is cut off
// before the number is read. "256M" gives 256 * 2^20 = 268435456; empty text fails in Number.
int64_t Size(std::string_view text) {
  int64_t scale = 1;
  if (!text.empty()) {
    const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    if (unit == 'K' || unit == 'M' || unit == 'G') {
      scale = unit == 'K' ? 1 << 10 : unit == 'M' ? 1 << 20 : 1 << 30;
      text.remove_suffix(1);
    }
  }
  const auto n = Number<int64_t>("--size", text);
  // Dividing the limit by the scale keeps n * scale at or below 2^45 bytes without overflow; for G
  // the largest count is 32768.
  if (n <= 0 || n > (int64_t{1} << 45) / scale) throw UsageError{"--size is out of range"};
  return n * scale;
}

int32_t StartMinute(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  const std::string s(text);
  // sscanf stops at the first mismatch, so its count alone cannot tell "2024-05-01" from
  // "2024-05-01x".
  const int n = std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d", &y, &mo, &d, &h, &mi);
  // The length decides the shape: exactly 10 characters with three fields, or 16 with five. A date
  // alone leaves hour and minute at 0, which is midnight.
  const bool shapeOk = (n == 3 && s.size() == 10) || (n == 5 && s.size() == 16);
  // An invalid_argument from MinuteOf, for a date or time that does not exist, becomes the same
  // usage error as a bad shape.
  try {
    if (shapeOk) return testsupport::MinuteOf(y, mo, d, h, mi);
  } catch (const std::invalid_argument&) {
  }
  throw UsageError{"--start needs a date as YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"" + s + "\""};
}

std::string Upper(std::string s) {
  // toupper gets unsigned char values, because a negative char value is undefined for it.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::optional<testsupport::DeploymentFormat> FormatOfName(const std::string& upper) {
  using testsupport::DeploymentFormat;
  if (upper == "VN1") return DeploymentFormat::VN1;
  if (upper == "VN3") return DeploymentFormat::VN3;
  if (upper == "LK1") return DeploymentFormat::LK1;
  return std::nullopt;
}

std::optional<testsupport::DeploymentScene> SceneOfName(const std::string& name) {
  using testsupport::DeploymentScene;
  if (name == "plain") return DeploymentScene::Plain;
  if (name == "sea") return DeploymentScene::Sea;
  if (name == "sea-without-porpoises") return DeploymentScene::SeaWithoutPorpoises;
  return std::nullopt;
}

struct Command {
  testsupport::DeploymentSpec Spec;
  std::string Output;
  bool Help = false;
};

// Options may come in any order, and later values replace earlier ones. The format is always taken
// from OUTPUT's extension; --format only has to agree with it.
Command Parse(int argc, char** argv) {
  Command cmd;
  std::optional<testsupport::DeploymentFormat> format;
  bool lengthGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      cmd.Help = true;
      return cmd;
    }
    // Any argument not starting with two dashes is OUTPUT, including a single-dash word other than
    // -h.
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      if (!cmd.Output.empty()) throw UsageError{"only one OUTPUT file may be given"};
      cmd.Output = arg;
      continue;
    }
    if (i + 1 >= argc) throw UsageError{std::string(arg) + " needs a value"};
    const std::string_view value = argv[++i];
    auto& s = cmd.Spec;
    if (arg == "--format") {
      const std::string f = Upper(std::string(value));
      const auto named = FormatOfName(f);
      if (!named) throw UsageError{"--format is vn1, vn3 or lk1"};
      format = named;
    } else if (arg == "--days" || arg == "--hours" || arg == "--minutes") {
      const int64_t per = arg == "--days" ? 1440 : arg == "--hours" ? 60 : 1;
      const auto n = Number<int64_t>(arg, value);
      // The cap is 20 years of 525600 minutes, so --days allows up to 7300, --hours 175200 and
      // --minutes 10512000. Each of the three replaces the length set before.
      if (n <= 0 || n > 20 * 525'600 / per) throw UsageError{std::string(arg) + " is out of range"};
      s.Minutes = n * per;
      lengthGiven = true;
    } else if (arg == "--size") {
      s.TargetBytes = Size(value);
    } else if (arg == "--seed") {
      s.Seed = Number<uint64_t>(arg, value);
    } else if (arg == "--start") {
      s.Start = StartMinute(value);
    } else if (arg == "--site") {
      if (value.size() > 31) throw UsageError{"--site takes at most 31 characters"};
      s.Site = value;
    } else if (arg == "--scene") {
      const auto scene = SceneOfName(std::string(value));
      if (!scene) throw UsageError{"--scene is plain, sea or sea-without-porpoises"};
      s.Scene = *scene;
    } else if (arg == "--clicks-per-minute") {
      s.ClicksPerMinute = Number<double>(arg, value);
    } else {
      throw UsageError{"unknown option " + std::string(arg)};
    }
  }
  if (cmd.Output.empty()) throw UsageError{"no OUTPUT file given"};
  // A length and --size exclude each other, whichever comes first.
  if (lengthGiven && cmd.Spec.TargetBytes > 0) throw UsageError{"give a length or --size, not both"};
  // extension() keeps the dot, so "x.vn1" gives ".VN1", and substr(1) passes "VN1". A name with no
  // extension gives an empty string and is refused.
  const std::string ext = Upper(std::filesystem::path(cmd.Output).extension().string());
  const auto fromName = ext.empty() ? std::nullopt : FormatOfName(ext.substr(1));
  if (!fromName) throw UsageError{"OUTPUT must end in .VN1, .VN3 or .LK1"};
  if (format && *format != *fromName) throw UsageError{"--format does not match OUTPUT's extension"};
  cmd.Spec.Format = *fromName;
  return cmd;
}

}  // namespace

// Exit codes: 0 for success or help, 2 for a bad command line, 1 when generating fails.
int main(int argc, char** argv) {
  Command cmd;
  try {
    cmd = Parse(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "vorn-synth: %s\nTry 'vorn-synth --help'.\n", e.Text.c_str());
    return 2;
  }
  if (cmd.Help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  try {
    // Writes the data file and its minute map beside it; any exception it throws ends the run with
    // exit code 1.
    const auto r = testsupport::GenerateDeployment(cmd.Output, cmd.Spec);
    std::printf("Wrote %s: %lld minutes, %lld clicks, %lld bytes\n  map %s\n", r.DataPath.string().c_str(),
                static_cast<long long>(r.Minutes), static_cast<long long>(r.Clicks), static_cast<long long>(r.Bytes),
                r.MapPath.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn-synth: %s\n", e.what());
    return 1;
  }
  return 0;
}
