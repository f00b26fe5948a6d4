/*
 * Turns a stream of synthetic minutes from the card content into VN1, VN3 or LK1 minutes and
 * writes them through the file builders. GenerateDeployment chooses the header and writer for the
 * format. Run draws minutes from ContentOf, converts each one's clicks with VnClicksOf and then
 * the format's converter, and stops by minute count or by file size. VnClicksOf draws wave cycles
 * from an Rng of its own, so the content's draws do not depend on the wave share.
 */
#include "support/SyntheticDeployment.h"

#include "cards/Content.h"
#include "cards/SeaContent.h"
#include "support/ClickTrains.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

// VN1 clicks of one synthetic minute: sonar pulses carry no end period (the logger's sea-sonar
// finds); dolphin clicks are transients of a few irregular cycles; other low-frequency clicks and
// the scene's broadband transients are broad-band.
std::vector<VnClick> VnClicksOf(const cards::SynthMinute& s, double waveShare, cards::Rng& waves) {
  std::vector<VnClick> clicks;
  clicks.reserve(s.Clicks.size());
  for (const cards::SynthClick& c : s.Clicks) {
    // A dolphin transient's seed puts the train id in the high 32 bits and the tick in the low
    // ones, so each click gets its own shape. For ClickAt, for example, a 60 kHz non-sonar click
    // is broad-band, but a 60 kHz sonar pulse is not.
    VnClick v = c.Source == cards::ClickSource::Dolphin
                    ? TransientAt(c.Tick, c.Khz, c.Ncyc, c.Amp, static_cast<uint64_t>(c.TrainId) << 32 | c.Tick)
                    : ClickAt(c.Tick, c.Khz, c.Ncyc, c.Amp, !c.Sonar() && (c.Khz < 100 || c.BroadBand));
    if (c.Sonar()) v.EndIPI = 0;
    // Chance is drawn only for train clicks, because of the short-circuit, so the wave generator's
    // sequence depends on train clicks alone.
    if (c.InTrain() && waves.Chance(waveShare)) v.Wave = WaveOf(v);
    clicks.push_back(std::move(v));
  }
  return clicks;
}

VnMinute VnMinuteOf(const cards::SynthMinute& s, std::vector<VnClick> clicks) {
  VnMinute m;
  m.Record.Tilt = static_cast<uint8_t>(s.Tilt);
  m.Record.DegC = static_cast<int8_t>(s.DegC);
  m.Record.Bat1 = static_cast<uint8_t>(s.Battery);
  m.Record.Bat2 = static_cast<uint8_t>(s.Battery);
  m.Record.Flags = VnMinuteFlag::PriorMinON;
  // One deadband step per 300 clicks, capped at 15; for example, 1000 clicks give 3. The 8 bit is
  // added for a minute cut at the limit.
  m.Record.DeadbandByte = static_cast<uint8_t>(VnDeadband(std::min<int>(15, static_cast<int>(clicks.size()) / 300)) |
                                               (s.CutAtLimit ? 8 : 0));
  // Stores the top byte of the last click's tick, and only for a cut minute that has clicks.
  if (s.CutAtLimit && !clicks.empty()) m.Record.LastClkTop = static_cast<uint8_t>(clicks.back().Tick >> 16);
  m.Items.assign(clicks.begin(), clicks.end());
  return m;
}

// The train clicks of one synthetic minute in a VN3 file (see the header).
VnMinute Vn3MinuteOf(const cards::SynthMinute& s, std::vector<VnClick> clicks) {
  // The record is built from an empty click list; the VN1 click count goes into NrawClx further
  // down instead.
  VnMinute m = VnMinuteOf(s, {});
  struct Train {
    int32_t Id;
    uint8_t SpClass;
    std::vector<VnClick> Clicks;
  };
  std::vector<Train> trains;  // in order of start
  std::vector<VnClick> sonar;
  int sonarKhz = 0;
  for (size_t i = 0; i < clicks.size(); ++i) {
    // This relies on VnClicksOf giving exactly one VnClick per SynthClick, in the same order.
    const cards::SynthClick& c = s.Clicks[i];
    if (c.Sonar()) {
      sonar.push_back(clicks[i]);
      // The sonar record carries the kHz of the minute's last sonar click.
      sonarKhz = c.Khz;
    }
    if (!c.InTrain() || c.Echo) continue;
    auto it = std::find_if(trains.begin(), trains.end(), [&](const Train& t) { return t.Id == c.TrainId; });
    // A train is created at its first click, so trains stay in order of start. Porpoise trains get
    // class 0 and all others class 1.
    if (it == trains.end()) it = trains.insert(trains.end(), {c.TrainId, uint8_t(c.Source == cards::ClickSource::Porpoise ? 0 : 1), {}});
    it->Clicks.push_back(clicks[i]);
  }
  std::vector<VnTrainClick> items;
  uint8_t number = 0;
  bool hiOrMod = false;
  const auto add = [&](const std::vector<VnClick>& train, uint8_t spClass) {
    // Train numbers stop at 255; any later train of the minute is dropped.
    if (number == 255) return;
    VnTrainRecord record = TrainRecordFor(train, ++number, spClass);
    // For example, a train of 12 clicks gets Qn 2, which sets HiOrModPresent.
    record.Qn = train.size() >= 20 ? 3 : train.size() >= 10 ? 2 : 1;
    hiOrMod = hiOrMod || record.Qn >= 2;
    for (VnTrainClick& t : AsSmoothedTrain(train, record)) items.push_back(std::move(t));
  };
  for (const Train& t : trains) add(t.Clicks, t.SpClass);
  if (!sonar.empty()) {
    const size_t first = items.size();
    // The sonar train is added last, with class 3. SonarKHZ is set on its first item only if the
    // train was actually added under the 255 limit.
    add(sonar, 3);
    if (items.size() > first) items[first].SonarKHZ = static_cast<uint8_t>(sonarKhz);
  }
  // Sorting by tick interleaves the clicks of different trains in time.
  m.Items = SortedByTick(Items(items));
  // Capped so that the count fits the 16-bit field.
  m.Record.NrawClx = static_cast<uint16_t>(std::min<size_t>(clicks.size(), 65'535));
  m.Record.Flags |= VnMinuteFlag::FollowingMinON;
  if (hiOrMod) m.Record.Flags |= VnMinuteFlag::HiOrModPresent;
  if (!sonar.empty()) m.Record.Flags |= VnMinuteFlag::SonarRisk;
  return m;
}

LkMinute LkMinuteOf(const cards::SynthMinute& s, const std::vector<VnClick>& clicks) {
  LkMinute m;
  // For example, 12 degrees gives 60; negative temperatures give 0, and anything above 51 degrees
  // gives 255.
  m.Record.TempByte = static_cast<uint8_t>(std::clamp(s.DegC * 5, 0, 255));
  m.Record.AngleN = static_cast<uint8_t>(s.Tilt);
  auto lk = LkClicks(clicks);  // stored at their end ticks, the order in which the logger ends them
  // stable_sort keeps clicks that end on the same tick in the order LkClicks gave them.
  std::stable_sort(lk.begin(), lk.end(), [](const LkClick& a, const LkClick& b) { return a.Tick < b.Tick; });
  m.Items.assign(lk.begin(), lk.end());
  return m;
}

// The generator sits behind a shared_ptr, so every copy of the returned std::function draws from
// the same stream. The two sea scenes differ only in the Porpoises option.
std::function<cards::SynthMinute()> ContentOf(const DeploymentSpec& spec) {
  if (spec.Scene == DeploymentScene::Plain) {
    auto content = std::make_shared<cards::ClickContent>(
        cards::ContentOptions{.Seed = spec.Seed, .ClicksPerMinute = spec.ClicksPerMinute});
    return [content] { return content->Next(); };
  }
  auto content = std::make_shared<cards::SeaContent>(
      cards::SeaOptions{.Seed = spec.Seed, .Porpoises = spec.Scene == DeploymentScene::Sea});
  return [content] { return content->Next(); };
}

// `endBytes` is what Finish will still add, so the size test already counts the closing records.
// With TargetBytes above 0, Minutes is ignored, and the minute that reaches the target is the last
// one.
template <class Writer, class Convert>
DeploymentResult Run(const DeploymentSpec& spec, Writer& writer, Convert convert, int64_t endBytes) {
  const auto next = ContentOf(spec);
  cards::Rng waves(spec.Seed ^ 0x5741u);
  DeploymentResult result;
  const auto more = [&] {
    return spec.TargetBytes > 0 ? writer.BytesWritten() + endBytes < spec.TargetBytes : result.Minutes < spec.Minutes;
  };
  while (more()) {
    const cards::SynthMinute s = next();
    writer.Add(convert(s, VnClicksOf(s, spec.WaveShare, waves)));
    if (spec.KeepTruth) {
      // A click's truth minute is Start plus the index of its synthetic minute.
      const auto minute = static_cast<int32_t>(spec.Start + result.Minutes);
      for (const cards::SynthClick& c : s.Clicks) result.Truth.push_back({minute, c.Tick, c.Source, c.TrainId, c.Echo});
    }
    result.Clicks += static_cast<int64_t>(s.Clicks.size());
    ++result.Minutes;
  }
  // Finish runs before BytesWritten is read, so Bytes includes the closing records.
  writer.Finish();
  result.Bytes = writer.BytesWritten();
  return result;
}

}  // namespace

DeploymentResult GenerateDeployment(const std::filesystem::path& dataPath, const DeploymentSpec& spec) {
  // A spec with neither a positive size nor a positive number of minutes would write nothing.
  if (spec.TargetBytes <= 0 && spec.Minutes <= 0) throw std::invalid_argument("a deployment needs minutes or a size");
  const std::string notes = "Synthetic data, seed " + std::to_string(spec.Seed);
  DeploymentResult result;
  if (spec.Format != DeploymentFormat::LK1) {
    const bool vn3 = spec.Format == DeploymentFormat::VN3;
    VnFile file{.Type = vn3 ? VnType::VN3 : VnType::VN1,
                .Start = spec.Start,
                .Header = {.YEBID = 2345,
                           .Settings = {.MinuteLimitCode = 1},  // 4096 clicks, above the content's cut
                           .DeploymentDepth = 12, .WaterDepth = 20, .LatText = "50 30.150 N",
                           .LongText = "4 12.500 W", .LocationText = spec.Site, .NotesText = notes, .GMTText = "0",
                           .SiteCodeText = "SYN01"}};
    // The VN3's minute records say which minutes follow, so that opening it writes nothing.
    file.Header.FollowingMinValsSet = vn3;
    VnStreamWriter writer(dataPath, file);
    // Both VN formats reserve 16 bytes for the close of the file.
    result = vn3 ? Run(spec, writer, Vn3MinuteOf, 16) : Run(spec, writer, VnMinuteOf, 16);
    result.MapPath = WithExtension(dataPath, VnMapExtension(file.Type));
  } else {
    LkFile file{.Type = LkType::LK1,
                .Start = spec.Start,
                .Header = {.LatText = "50 30.15N", .LongText = "4 12.50W", .DeploymentDepth = 12, .WaterDepth = 20,
                           .LocationText = spec.Site, .Settings = {.MinuteLimitCode = 2},  // 4096 clicks
                           .NotesText = notes,
                           .GMTText = "0"}};
    LkStreamWriter writer(dataPath, file);
    // An LK1 file closes with two records, so twice the record length is reserved.
    result = Run(spec, writer, LkMinuteOf, 2 * LkRecordLength(file));
    result.MapPath = WithExtension(dataPath, LkMapExtension(LkType::LK1));
  }
  result.DataPath = dataPath;
  return result;
}

}  // namespace testsupport
