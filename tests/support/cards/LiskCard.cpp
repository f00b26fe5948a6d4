/*
 * Builds a Lisk card series on disk. The 512-byte header goes into the first file. After it come a
 * stream of 6-byte minute marks, each followed by its click, byte, blank or garbage items, then
 * blank fill and any wholly blank files. Last, the logging summary is patched into the header,
 * before any damage is applied. LiskSeriesWriter sends every record through Put, which notes it at
 * the current stream position and then hands the bytes to a detail::SeriesWriter that splits the
 * stream over files with the join overlap. The free functions encode single clicks and build the
 * item lists that WriteMinute later turns into bytes.
 */
#include "cards/LiskCard.h"

#include "cards/SeriesWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace cards {

namespace {

constexpr int kHeaderBytes = 512;
constexpr int kClickBytes = 10;
constexpr int kMarkBytes = 6;
constexpr int32_t kTicksPerMinute = 12'000'000;

uint8_t Byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

std::vector<uint8_t> HeaderBytes(const LiskCard& card) {
  std::vector<uint8_t> b(kHeaderBytes, 0);
  const LiskSettings& s = card.Settings;
  // The same four settings sit at layout-dependent offsets; only layout 0 also fills 64 and 65.
  if (LiskSettingsLayout(card.Logger) == 0) {
    b[64] = 6;  // gain and hysteresis of the older detector
    b[65] = 2;
    b[66] = s.SwitchLow;
    b[67] = s.SwitchHigh;
    b[68] = s.OffMinutes;
    b[71] = s.StartDelay;
  } else {
    b[64] = s.SwitchLow;
    b[65] = s.SwitchHigh;
    b[66] = s.OffMinutes;
    b[69] = s.StartDelay;
  }
  // Detector: gain, hysteresis, the two filter bytes, then (after the click limit) the period
  // range, start peak, minimum amplitude, range add-on, bandwidth add-on, cycles and limits.
  const uint8_t detector[] = {5, 3, 1, 2, 0, 120, 20, 30, 10, 4, 3, 4, 12, 40, 90, 60};
  // Detector bytes fill 77..92 first; byte 81 is then overwritten with the click limit, so these
  // two steps must stay in this order.
  std::copy(std::begin(detector), std::end(detector), b.begin() + 77);
  b[81] = s.ClickLimit;
  b[144] = card.PicMajor;
  b[145] = card.PicMinor;
  b[146] = card.FpgaMajor;
  b[147] = card.FpgaMinor;
  if (card.LoggerText) {
    std::copy(card.LoggerText->begin(), card.LoggerText->end(), b.begin() + 164);
  } else {
    if (card.Logger < 0 || card.Logger > 9999) throw std::invalid_argument("a Lisk logger number has four digits");
    // Right-aligned with leading zeros, last digit first: 123 becomes "0123" in 164..167.
    for (int i = 3, n = card.Logger; i >= 0; --i, n /= 10) b[164 + i] = static_cast<uint8_t>('0' + n % 10);
  }
  // Main board, preamp, amplifier, ADC, PIC, FPGA, -, tilt sensor id, min and range, temperature
  // sensor id, offset and scale.
  const uint8_t hardware[] = {12, 2, 1, 1, 3, 2, 0, 1, 0, 16, 0, 240, 1, 0, 50, 1, 44};
  std::copy(std::begin(hardware), std::end(hardware), b.begin() + 168);
  return b;
}

std::vector<uint8_t> SummaryBytes(uint32_t blocks, uint32_t onMinutes) {
  // Big-endian: four bytes of blocks, then only the low 24 bits of the minute count; 2 blocks and
  // 2 minutes give 0,0,0,2,0,0,2.
  return {static_cast<uint8_t>(blocks >> 24), static_cast<uint8_t>(blocks >> 16), static_cast<uint8_t>(blocks >> 8),
          static_cast<uint8_t>(blocks), static_cast<uint8_t>(onMinutes >> 16), static_cast<uint8_t>(onMinutes >> 8),
          static_cast<uint8_t>(onMinutes)};
}

class LiskSeriesWriter {
 public:
  // Shape(folder) reads Card, which works only because Card is declared before Out; keep that
  // member order.
  LiskSeriesWriter(const LiskCard& card, const std::filesystem::path& folder) : Card(card), Out(Shape(folder)) {
    if (card.JoinOverlap < 0 || card.JoinOverlap > 64) throw std::invalid_argument("join overlap outside 0..64");
    if (card.FileBytes <= kHeaderBytes + card.JoinOverlap) throw std::invalid_argument("card files too small");
    Counter = card.FirstCounter;
  }

  WrittenSeries Run() {
    if (!Card.PreStart.empty()) {
      Note(RecordKind::Garbage, Card.PreStart.data(), static_cast<int>(Card.PreStart.size()));
      Out.Write(Card.PreStart);
    }
    for (const auto& m : Card.Minutes) WriteMinute(m);
    LiskMinute next;
    // Resetting next keeps one minute's RawMark, CounterJump or items from leaking into the
    // following minute when More fills it only in part.
    while (Card.More && Card.More(next)) {
      WriteMinute(next);
      next = LiskMinute{};
    }
    // Taken before the blank fill, so the default block count covers header and data only: 32 data
    // bytes give (512 + 32 + 511) / 512 = 2 blocks.
    const int64_t dataEnd = Out.Position();
    Out.Fill(Card.Blank, static_cast<int64_t>(Card.TrailingBlanks) * kClickBytes);
    Out.FillFileTo(Card.Blank, Card.FileBytes);
    // Each extra file adds FileBytes less the overlap, since its first overlap bytes repeat the
    // end of the file before.
    for (int i = 0; i < Card.ExtraFiles; ++i) Out.Fill(Card.Blank, Card.FileBytes - Card.JoinOverlap);
    Result.StreamBytes = Out.Position();
    Result.Files = Out.Finish();

    const uint32_t blocks = Card.BlocksLogged ? *Card.BlocksLogged
                                              : static_cast<uint32_t>((kHeaderBytes + dataEnd + 511) / 512);
    const uint32_t minutes = Card.OnMinutes ? *Card.OnMinutes : static_cast<uint32_t>(Result.MinuteCount);
    detail::PatchFileBytes(Result.Files[0].Path, 128, SummaryBytes(blocks, minutes));
    detail::PlaceAndDamage(Result, Card.Damage);
    return std::move(Result);
  }

 private:
  detail::SeriesWriter::Shape Shape(const std::filesystem::path& folder) {
    detail::SeriesWriter::Shape s;
    s.Folder = folder;
    const NameCase nameCase = Card.Case;
    s.Name = [nameCase](int file) { return CasedName("DATA" + std::to_string(file) + ".QZE", nameCase, file); };
    s.Header = [this](int file) { return file == 0 ? HeaderBytes(Card) : std::vector<uint8_t>{}; };
    s.FileBytes = Card.FileBytes;
    s.Overlap = Card.JoinOverlap;
    return s;
  }

  // Notes the stream offset before Put writes, and the index of the current minute, which is -1
  // for PreStart bytes; at most 16 bytes are kept, and none for garbage.
  void Note(RecordKind kind, const uint8_t* bytes, int size, const LiskClick* click = nullptr) {
    if (!Card.KeepRecords) return;
    WrittenRecord r;
    r.Kind = kind;
    r.Minute = Result.MinuteCount - 1;
    r.StreamOffset = Out.Position();
    r.Size = size;
    if (kind != RecordKind::Garbage) std::copy(bytes, bytes + std::min(size, 16), r.Bytes.begin());
    if (click) {
      r.Tick = click->Tick;
      r.Khz = click->Khz;
      r.Ncyc = click->Cycles;
      r.Amp = click->Amp;
    }
    Result.Records.push_back(r);
  }

  void Put(RecordKind kind, const uint8_t* bytes, int size, const LiskClick* click = nullptr) {
    Note(kind, bytes, size, click);
    Out.Write(bytes, static_cast<size_t>(size));
  }

  void WriteMinute(const LiskMinute& m) {
    // The jump stays in Counter, so it shifts this minute and every later one; a raw mark replaces
    // the bytes but the counter still advances.
    Counter += m.CounterJump;
    std::array<uint8_t, 6> mark = {254, static_cast<uint8_t>(Counter >> 16), static_cast<uint8_t>(Counter >> 8),
                                   static_cast<uint8_t>(Counter), Byte(m.Temp), Byte(m.Tilt)};
    if (m.RawMark) mark = *m.RawMark;
    ++Counter;
    // Counted before Put so the mark and its items carry this minute's index.
    ++Result.MinuteCount;
    Put(RecordKind::Minute, mark.data(), kMarkBytes);
    for (const auto& item : m.Items) {
      switch (item.What) {
        case LiskItem::Type::Click: {
          const auto b = LiskClickBytes(item.Click);
          Put(RecordKind::Click, b.data(), kClickBytes, &item.Click);
          break;
        }
        case LiskItem::Type::Bytes:
          Put(item.Kind, item.Data.data(), static_cast<int>(item.Data.size()));
          break;
        case LiskItem::Type::Blanks: {
          const std::vector<uint8_t> blank(kClickBytes, Card.Blank);
          for (int i = 0; i < item.Count; ++i) Put(RecordKind::Blank, blank.data(), kClickBytes);
          break;
        }
        case LiskItem::Type::Garbage: {
          std::vector<uint8_t> junk;
          detail::GarbageBytes(item.Seed, static_cast<size_t>(item.Count), junk);
          Put(RecordKind::Garbage, junk.data(), item.Count);
          break;
        }
      }
    }
  }

  const LiskCard& Card;
  int32_t Counter = 0;
  WrittenSeries Result;
  detail::SeriesWriter Out;
};

}  // namespace

// 104 falls between the ranges and takes layout 1, as do 0, negatives and numbers above 124.
int LiskSettingsLayout(int logger) { return (logger >= 1 && logger <= 103) || (logger >= 105 && logger <= 124) ? 0 : 1; }

namespace {
// One period in 0.2 microsecond units, as the logger stores it (less 24).
int StoredPeriod(const LiskClick& c) {
  // Rounds 5000 / kHz and clamps it to 24..279 so that period - 24 fits a byte: 72 kHz gives 69,
  // while 300 kHz gives 17 and is held at 24. max(Khz, 1) avoids dividing by zero.
  return std::clamp(static_cast<int>(std::lround(5000.0 / std::max(c.Khz, 1))), 24, 279);
}
}  // namespace

int32_t LiskClickTicks(const LiskClick& c) {
  // Uses the stored period, as a reader does: 130 kHz stores 38, which reads back as 5000 / 38 =
  // 131 kHz. That gives 1600 / 131 = 12 eighths of a tick per cycle, so 10 cycles take 12 x 10 / 8
  // = 15 ticks; outside 16..199 kHz the result is 0.
  const int khz = 5000 / StoredPeriod(c);
  const int x8 = khz >= 16 && khz <= 199 ? 1600 / khz : 0;
  return std::min(std::clamp(c.Cycles, 1, 256), 255) * x8 / 8;
}

std::array<uint8_t, 10> LiskClickBytes(const LiskClick& c) {
  const int period = StoredPeriod(c);
  const int cycles = std::clamp(c.Cycles, 1, 256);
  // Every summed period equals the one stored period: 12 cycles at 72 kHz sum 8 x 45 = 360, two
  // cycles or fewer sum nothing, and 2047 caps the sum at 11 bits.
  const int n = std::min(8, cycles - 2);
  const int sum = n > 0 ? std::min(2047, n * (period - 24)) : 0;
  // 360 = 0x168 puts its top bits, 1, into bits 7..5 of byte 4 beside the field (0x21 with field
  // 1) and 0x68 into byte 5; the tick keeps its low 24 bits.
  return {static_cast<uint8_t>(c.Tick >> 16),
          static_cast<uint8_t>(c.Tick >> 8),
          static_cast<uint8_t>(c.Tick),
          static_cast<uint8_t>(cycles - 1),
          static_cast<uint8_t>((sum >> 8) << 5 | (c.Field & 31)),
          static_cast<uint8_t>(sum),
          static_cast<uint8_t>(period - 24),
          Byte(c.Amp),
          Byte(c.Env1),
          Byte(c.Env2)};
}

LiskMinute& LiskMinute::Add(const LiskClick& click) {
  LiskItem item;
  item.Click = click;
  Items.push_back(item);
  return *this;
}

LiskMinute& LiskMinute::Clicks(int n, int khz) {
  // Evenly spaced from tick 1: 4 clicks land at 1, 3,000,001, 6,000,001 and 9,000,001, with other
  // fields at their defaults; n of 0 or less adds none.
  for (int i = 0; i < n; ++i) Add({1 + i * (kTicksPerMinute / std::max(n, 1)), khz});
  return *this;
}

LiskMinute& LiskMinute::RawClick(const std::array<uint8_t, 10>& bytes) {
  // Kind Click makes the list report this as a click, but with no decoded tick, kHz, cycles or
  // amplitude.
  return Bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), RecordKind::Click);
}

LiskMinute& LiskMinute::Bytes(std::vector<uint8_t> bytes, RecordKind kind) {
  LiskItem item;
  item.What = LiskItem::Type::Bytes;
  item.Data = std::move(bytes);
  item.Kind = kind;
  Items.push_back(std::move(item));
  return *this;
}

LiskMinute& LiskMinute::Blanks(int records) {
  LiskItem item;
  item.What = LiskItem::Type::Blanks;
  item.Count = records;
  Items.push_back(item);
  return *this;
}

LiskMinute& LiskMinute::Garbage(int bytes, uint64_t seed) {
  LiskItem item;
  item.What = LiskItem::Type::Garbage;
  item.Count = bytes;
  item.Seed = seed;
  Items.push_back(item);
  return *this;
}

WrittenSeries WriteLiskCard(const LiskCard& card, const std::filesystem::path& folder) {
  return LiskSeriesWriter(card, folder).Run();
}

}  // namespace cards
