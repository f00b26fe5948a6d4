/*
 * Builds Vorn card files: each series becomes a stream of 16-byte records behind a 496-byte
 * header, written through SeriesWriter into files named by the card's layout. VornSeriesWriter
 * walks a series' minutes, writing a minute record and then its items, each click followed by its
 * wave records. When the card keeps records, it lists each one's kind, minute and stream offset.
 * Each file's header is built as that file opens, so it carries the time of the minute then in
 * progress. At the end the writer may pad with 255, closes the files and hands them to
 * PlaceAndDamage.
 */
#include "cards/VornCard.h"

#include "cards/SeriesWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace cards {

namespace {

constexpr int kHeaderBytes = 496;  // header bytes before the first record
constexpr int kRecordBytes = 16;
constexpr int32_t kTicksPerMinute = 12'000'000;

// Byte clamps to 0..255; Bcd packs a two-digit value as two decimal digits, 23 giving 0x23, and
// expects 0..99.
uint8_t Byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
uint8_t Bcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); }

// Period in 250 ns units, 4000 divided by kHz: 130 kHz gives 30.77, rounded to 31. The result is
// kept within 2..256, and a kHz below 1 is taken as 1.
int PeriodOf(int khz) { return std::clamp(static_cast<int>(std::lround(4000.0 / std::max(khz, 1))), 2, 256); }

std::array<uint8_t, 5> BcdTime(int32_t minute) {
  const files::tCalendar c = files::MinuteToCalendar(minute);
  // Only two year digits are stored, so years outside 2000..2099 are refused.
  if (c.Year < 2000 || c.Year > 2099)
    throw std::invalid_argument("a card start time needs a year from 2000 to 2099");
  return {Bcd(c.Year - 2000), Bcd(c.Month), Bcd(c.Day), Bcd(c.Hour), Bcd(c.Minute)};
}

std::vector<uint8_t> HeaderBytes(const VornHeader& h, VornLayout layout, const std::array<uint8_t, 5>& time) {
  std::vector<uint8_t> b(kHeaderBytes, 0);
  // Stores v in three bytes: its ten-thousands (mod 256), then two two-digit groups. For example,
  // 123456 gives 12, 34, 56.
  const auto base100 = [&](int at, int32_t v) {
    b[at] = static_cast<uint8_t>(v / 10000 % 256);
    b[at + 1] = static_cast<uint8_t>(v / 100 % 100);
    b[at + 2] = static_cast<uint8_t>(v % 100);
  };
  b[1] = h.Gain;
  if (h.LoggerBytes) {
    std::copy(h.LoggerBytes->begin(), h.LoggerBytes->end(), b.begin() + 2);
  } else {
    base100(2, h.Logger);
  }
  const int32_t calibrationDay = files::DateToSerial(2023, 11, 20);
  // Only the low 16 bits of the calibration day's serial are kept, high byte first.
  b[5] = static_cast<uint8_t>(calibrationDay >> 8);
  b[6] = static_cast<uint8_t>(calibrationDay);
  base100(7, 4000 + h.Logger % 1000);  // main board number
  const uint8_t hardware[] = {3, 2, 1, 0, 2, 0, 1};  // preamp, hydrophone, FPGA, wav flag, PIC, -, housing
  std::copy(std::begin(hardware), std::end(hardware), b.begin() + 10);
  const uint8_t release[] = {40, 44, 52, 56, 64, 68, 76, 80, 88, 92, 8, 20, 40, 5, 60};
  std::copy(std::begin(release), std::end(release), b.begin() + 17);
  b[37] = h.PicMajor;
  b[38] = h.PicMinor;
  b[39] = h.FpgaMajor;
  b[40] = h.FpgaMinor;
  // The start time sits at byte 59 only on VData cards with a PIC major below 16, else at byte 96.
  const int timeAt = layout == VornLayout::VData && h.PicMajor < 16 ? 59 : 96;
  std::copy(time.begin(), time.end(), b.begin() + timeAt);
  std::copy(h.Settings.begin(), h.Settings.end(), b.begin() + 128);
  return b;
}

void Put24(std::array<uint8_t, 16>& b, int at, int32_t v) {
  b[at] = static_cast<uint8_t>(v >> 16);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
  b[at + 2] = static_cast<uint8_t>(v);
}

RecordKind KindOf(uint8_t first) {
  // A click begins with its tick's high byte, and a tick below 12,000,000 has a high byte of at
  // most 183 (12,000,000 / 65536 is about 183.1). So first bytes below 184 are clicks, 250 and 254
  // are wave and minute records, and anything else is Other.
  if (first < 184) return RecordKind::Click;
  if (first == 250) return RecordKind::Wave;
  if (first == 254) return RecordKind::Minute;
  return RecordKind::Other;
}

// Writes one series and lists what it wrote.
class VornSeriesWriter {
 public:
  VornSeriesWriter(const VornCard& card, const VornSeries& series, int number, const std::filesystem::path& folder)
      : Card(card), Series(series), Overflow(card.Layout == VornLayout::Numbered && number == 10),
        Out(Shape(folder, number)) {
    if (!files::TryEncodeMinute(series.Start.Year, series.Start.Month, series.Start.Day, series.Start.Hour,
                                series.Start.Minute, FirstMinute))
      throw std::invalid_argument("series start is not a valid date and time");
    if (series.RecordsPerFile < 1) throw std::invalid_argument("a card file holds at least one record");
    Result.Number = number;
    Result.FirstCounter = series.FirstCounter;
    Result.FirstMinute = FirstMinute;
    // Stamp starts at the first minute, so a file opened before any minute, as when an empty
    // series is padded, still gets the series start.
    Stamp = FirstMinute;
  }

  WrittenSeries Run() {
    for (const auto& m : Series.Minutes) WriteMinute(m);
    VornMinute next;
    // More is asked for minutes until it returns false; next is reset each time so no field
    // carries over into the following minute.
    while (Series.More && Series.More(next)) {
      WriteMinute(next);
      next = VornMinute{};
    }
    const int64_t fullFile = kHeaderBytes + Series.RecordsPerFile * kRecordBytes;
    // A series with no records still gets one file, filled with 255 up to a full file; the same
    // fill completes the last file when PadLastFile is set.
    if (Series.PadLastFile || !Out.FileOpen()) Out.FillFileTo(255, fullFile);
    Result.StreamBytes = Out.Position();
    Result.Files = Out.Finish();
    detail::PlaceAndDamage(Result, Series.Damage);
    return std::move(Result);
  }

 private:
  detail::SeriesWriter::Shape Shape(const std::filesystem::path& folder, int number) {
    detail::SeriesWriter::Shape s;
    s.Folder = folder;
    const VornLayout layout = Card.Layout;
    const int first = Series.FirstCounter;
    const NameCase nameCase = Card.Case;
    s.Name = [layout, number, first, nameCase](int file) {
      return CasedName(VornCardFileName(layout, number, first, file), nameCase, file);
    };
    s.Header = [this](int) {
      // VData files carry the minute after the one in progress; a given StartBcd overrides the
      // computed time for every file.
      const int32_t stamped = Card.Layout == VornLayout::VData ? Stamp + 1 : Stamp;
      return HeaderBytes(Card.Header, Card.Layout, Series.StartBcd ? *Series.StartBcd : BcdTime(stamped));
    };
    // A full file holds the header plus RecordsPerFile records, so boundaries fall between records
    // unless garbage of other lengths shifts the stream.
    s.FileBytes = Overflow ? 0 : kHeaderBytes + Series.RecordsPerFile * kRecordBytes;
    return s;
  }

  void Put(const std::array<uint8_t, 16>& bytes, RecordKind kind, const VornClick* click = nullptr) {
    if (Card.KeepRecords) {
      WrittenRecord r;
      r.Kind = kind;
      r.Minute = Stamp;
      r.StreamOffset = Out.Position();
      r.Size = kRecordBytes;
      r.Bytes = bytes;
      if (click) {
        r.Tick = click->Tick;
        r.Khz = click->Khz;
        r.Ncyc = click->Ncyc;
        r.Amp = click->Amp;
        r.Waves = click->Waves;
      }
      Result.Records.push_back(r);
    }
    Out.Write(bytes.data(), bytes.size());
  }

  void WriteMinute(const VornMinute& m) {
    // Stamp follows the count of minutes written, not the minute's content, so consecutive minutes
    // are one apart.
    Stamp = FirstMinute + Result.MinuteCount;
    ++Result.MinuteCount;
    const auto minuteBytes = VornMinuteBytes(m);
    Put(minuteBytes, KindOf(minuteBytes[0]));
    for (const auto& item : m.Items) {
      switch (item.What) {
        case VornItem::Type::Click:
          Put(VornClickBytes(item.Click), RecordKind::Click, &item.Click);
          // Each click is followed at once by its Waves wave records, numbered from 0.
          for (int n = 0; n < item.Click.Waves; ++n) Put(VornWaveBytes(item.Click, n), RecordKind::Wave);
          break;
        case VornItem::Type::Record:
          Put(item.Bytes, KindOf(item.Bytes[0]));
          break;
        case VornItem::Type::Garbage: {
          std::vector<uint8_t> junk;
          detail::GarbageBytes(item.GarbageSeed, static_cast<size_t>(item.GarbageBytes), junk);
          if (Card.KeepRecords) {
            WrittenRecord r;
            r.Kind = RecordKind::Garbage;
            r.Minute = Stamp;
            r.StreamOffset = Out.Position();
            // Garbage is listed as one record of its own length, with no bytes kept.
            r.Size = item.GarbageBytes;
            Result.Records.push_back(r);
          }
          Out.Write(junk);
          break;
        }
      }
    }
  }

  const VornCard& Card;
  const VornSeries& Series;
  bool Overflow;
  int32_t FirstMinute = 0;
  int32_t Stamp = 0;  // minute in progress: the start time of a file opened now
  WrittenSeries Result;
  detail::SeriesWriter Out;
};

}  // namespace

std::array<uint8_t, 64> DefaultVornSettings() {
  // Card bytes 128..191 in the order of VN1 header bytes 64..127: UTC offset, filter, minute
  // limit, detector thresholds, wave capture, noise levels, switch range, release dates,
  // OFF minutes, amplitude steps, the logger's start minute (0: left to the computer), months
  // OFF (":;" stands for none) and the base deadband.
  return {0,   1,  0x23, 12, 14,  200, 0x44, 180, 3,  60, 90, 120, 160, 1,  40, 200,
          0,   1,  48,   0,  6,   4,   30,   2,   200, 10, 120, 5,  40,  20, 4,  10,
          30,  0,  0,    0,  200, 0,   0,    0,   0,   0,  0,   0,  0,   0,  0,  0,
          0,   2,  3,    0,  220, 0,   0,    0,   0,   0,  58,  59, 0,   0,  0,  2};
}

std::array<uint8_t, 16> VornClickBytes(const VornClick& c) {
  std::array<uint8_t, 16> b{};
  const int ipi = PeriodOf(c.Khz);  // 250 ns units
  const int ncyc = std::clamp(c.Ncyc, 1, 255);
  // Example: 130 kHz and 12 cycles give period 31 and duration 372, stored as 1 in the high nibble
  // of byte 13 and 116 in byte 14. The duration is capped to 12 bits.
  const int duration = std::min(4095, ncyc * ipi);
  Put24(b, 0, c.Tick);
  b[3] = static_cast<uint8_t>(ncyc);
  b[4] = static_cast<uint8_t>(std::clamp(ncyc / 2, 1, 15) << 4 | 3);  // loudest cycle, period range
  b[5] = Byte(ipi);      // period before the loudest, minus 1: one unit longer
  b[6] = Byte(ipi - 1);  // period at the loudest, minus 1
  b[7] = Byte(ipi - 1);
  b[8] = Byte(ipi);
  // The amplitudes beside the loudest cycle are three quarters and two thirds of it, never below
  // 1.
  b[9] = Byte(std::max(1, c.Amp * 3 / 4));
  b[10] = Byte(c.Amp);
  b[11] = Byte(std::max(1, c.Amp * 2 / 3));
  b[12] = Byte(ipi);
  b[13] = static_cast<uint8_t>((duration >> 8) << 4 | (ncyc > 4 ? 2 : 0));
  b[14] = static_cast<uint8_t>(duration);
  b[15] = Byte(ipi + 2);  // end period
  return b;
}

std::array<uint8_t, 16> VornWaveBytes(const VornClick& c, int n) {
  std::array<uint8_t, 16> b{};
  b[0] = 250;
  const int ipi = PeriodOf(c.Khz);
  // Wave record n covers cycles 7n to 7n+6. Periods step through one unit below, at and above the
  // click's, and amplitude rises toward Amp as (cycle+3)/(cycle+6), half of it at cycle 0.
  for (int j = 0; j < 7; ++j) {
    const int cycle = n * 7 + j;
    b[1 + 2 * j] = Byte(ipi + cycle % 3 - 1);
    b[2 + 2 * j] = Byte(std::max(1, c.Amp * (cycle + 3) / (cycle + 6)));
  }
  return b;
}

std::array<uint8_t, 16> VornMinuteBytes(const VornMinute& m) {
  if (m.Raw) return *m.Raw;
  int clicks = 0;
  for (const auto& item : m.Items) clicks += item.What == VornItem::Type::Click;
  // Without a RawCount, the count is 3 per click plus 5, so 4 clicks give 17; only click items
  // count. It is capped at 65535 and stored high byte first.
  const int raw = m.RawCount >= 0 ? m.RawCount : 3 * clicks + 5;
  std::array<uint8_t, 16> b{};
  b[0] = 254;
  b[1] = 183;  // the whole minute was logged
  b[3] = Byte(m.Tilt);
  b[4] = static_cast<uint8_t>(std::min(raw, 0xFFFF) >> 8);
  b[5] = static_cast<uint8_t>(std::min(raw, 0xFFFF));
  b[6] = Byte(m.Noise);
  b[7] = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(m.DegC, -128, 127)));
  b[10] = static_cast<uint8_t>((m.On ? 1 : 0) | 4);  // ON before, ON after
  b[11] = Byte(m.Battery);
  b[12] = Byte(m.Battery);
  return b;
}

VornMinute& VornMinute::Add(const VornClick& click) {
  VornItem item;
  item.Click = click;
  Items.push_back(item);
  return *this;
}

VornMinute& VornMinute::Clicks(int n, int khz, int waves) {
  // n clicks evenly spaced from tick 1: n = 4 gives 1, 3000001, 6000001 and 9000001.
  for (int i = 0; i < n; ++i) Add({1 + i * (kTicksPerMinute / std::max(n, 1)), khz, 12, 120, waves});
  return *this;
}

VornMinute& VornMinute::Record(const std::array<uint8_t, 16>& bytes) {
  VornItem item;
  item.What = VornItem::Type::Record;
  item.Bytes = bytes;
  Items.push_back(item);
  return *this;
}

VornMinute& VornMinute::Wave() { return Record(VornWaveBytes(VornClick{}, 0)); }

VornMinute& VornMinute::Release(const std::array<uint8_t, 15>& payload) {
  std::array<uint8_t, 16> b{};
  b[0] = 253;
  std::copy(payload.begin(), payload.end(), b.begin() + 1);
  return Record(b);
}

VornMinute& VornMinute::Trigger(int32_t tick) {
  std::array<uint8_t, 16> b{};
  b[0] = 246;
  Put24(b, 1, tick);
  return Record(b);
}

VornMinute& VornMinute::FreeSpace(int records) {
  std::array<uint8_t, 16> b;
  b.fill(255);
  for (int i = 0; i < records; ++i) Record(b);
  return *this;
}

VornMinute& VornMinute::Garbage(int bytes, uint64_t seed) {
  VornItem item;
  item.What = VornItem::Type::Garbage;
  item.GarbageBytes = bytes;
  item.GarbageSeed = seed;
  Items.push_back(item);
  return *this;
}

std::string VornCardFileName(VornLayout layout, int number, int firstCounter, int file) {
  if (layout == VornLayout::VData)
    return (number < 0 ? std::string("V") : std::to_string(number)) + "_DATA" + std::to_string(file) + ".QZE";
  if (number == 10) {
    if (file > 0) throw std::invalid_argument("OVERFLOW.QZE is a single file");
    return "OVERFLOW.QZE";
  }
  if (number < 0 || number > 10) throw std::invalid_argument("series digit outside 0..10");
  const int counter = firstCounter + file;
  if (counter < 0 || counter > 999) throw std::invalid_argument("file counter outside 000..999");
  // The counter runs on from the series' first counter in three digits with leading zeros: number
  // 3 with counter 7 gives 3VORN007.QZE.
  std::string ccc = std::to_string(counter);
  ccc.insert(0, 3 - ccc.size(), '0');
  return std::to_string(number) + "VORN" + ccc + ".QZE";
}

std::vector<WrittenSeries> WriteVornCard(const VornCard& card, const std::filesystem::path& folder) {
  std::vector<WrittenSeries> out;
  for (size_t i = 0; i < card.Series.size(); ++i) {
    const VornSeries& s = card.Series[i];
    const int place = static_cast<int>(i);
    // Unnumbered series take their position, counted from -1 on VData cards, so the first is the V
    // series.
    const int number = s.Number != VornSeries::kAuto ? s.Number
                       : card.Layout == VornLayout::VData ? place - 1
                                                          : place;
    out.push_back(VornSeriesWriter(card, s, number, folder).Run());
  }
  return out;
}

}  // namespace cards
