#pragma once
// Synthetic SD cards of the previous logger generation (Lisk): the series DATA0.QZE, DATA1.QZE ...
//
// What the logger writes, as built here: DATA0.QZE begins with a 512-byte header (settings in
// 64..92, in one of two layouts chosen by the logger number; the logging summary in 128..134; the
// logger number as four ASCII digits in 164..167). From byte 512 on runs a byte stream of 6-byte
// minute marks (254, a 24-bit minute counter, then the minute's temperature and tilt bytes) each
// followed by the 10-byte raw click records of its minute; after the data the card is blank.
// The stream runs on through DATA1.QZE, DATA2.QZE ..., which have no header; every card file
// after the first starts with the last 10 stream bytes of the file before (the join overlap), so
// that its first byte stands 10 bytes before the end of that file.
//
// Settings layout 0 (logger numbers 1..103 and 105..124): switch range low 66, high 67, OFF
// minutes 68, start delay 71. Layout 1 (all other numbers): switch range low 64, high 65, OFF
// minutes 66, start delay 69. Byte 81: click limit per minute (1 = 1,024, 2 = 4,096, else 65,536).

#include "cards/CardSeries.h"

#include <array>
#include <functional>
#include <optional>

namespace cards {

int LiskSettingsLayout(int logger);

struct LiskSettings {
  uint8_t SwitchLow = 0;    // tilt range in which a minute counts as switched on
  uint8_t SwitchHigh = 255;
  uint8_t OffMinutes = 0;   // minutes OFF between ON minutes, 0 = none
  uint8_t StartDelay = 0;   // minutes
  uint8_t ClickLimit = 0;   // byte 81
};

struct LiskClick {
  int32_t Tick = 1;  // 5-microsecond ticks within the minute
  int Khz = 130;     // period = 5000 / kHz in 0.2 microsecond units, 24..279
  int Cycles = 10;   // 1..256
  int Amp = 100;     // 0..255
  int Env1 = 20;     // the two envelope bytes
  int Env2 = 40;
  int Field = 0;     // the 5-bit field beside the period sum's top bits
};

// The 10 raw bytes of a click: tick (24 bits), cycles - 1, then the sum of the last
// min(8, cycles - 2) periods less 24 each (11 bits, top 3 in byte 4 bits 7..5, the field in bits
// 4..0, the rest in byte 5), one period less 24, the amplitude and the two envelope bytes.
std::array<uint8_t, 10> LiskClickBytes(const LiskClick& click);

// 5-microsecond ticks from the start of a click to its end, as an LK1 file's readers take them
// from the file's cycles and kHz (5000 div the stored period): 1600 / kHz ticks x 8 a cycle, for
// 16..199 kHz. The logger stamps a click at its end: its start plus these ticks.
int32_t LiskClickTicks(const LiskClick& click);

struct LiskItem {
  enum class Type { Click, Bytes, Blanks, Garbage };
  Type What = Type::Click;
  LiskClick Click;             // Click
  std::vector<uint8_t> Data;   // Bytes: written as they stand (a hand-made raw click, ...)
  RecordKind Kind = RecordKind::Other;  // Bytes: how the list reports them
  int Count = 0;               // Blanks: 10-byte records; Garbage: bytes
  uint64_t Seed = 0;           // Garbage
};

struct LiskMinute {
  int Temp = 60;         // mark byte 4 (degrees x 5)
  int Tilt = 40;         // mark byte 5, compared with the switch range
  int CounterJump = 0;   // added to this minute's counter and every later one
  std::optional<std::array<uint8_t, 6>> RawMark;  // the mark as written, in place of the fields
  std::vector<LiskItem> Items;

  LiskMinute& Add(const LiskClick& click);
  LiskMinute& Clicks(int n, int khz = 130);          // n clicks spread over the minute
  LiskMinute& RawClick(const std::array<uint8_t, 10>& bytes);
  LiskMinute& Bytes(std::vector<uint8_t> bytes, RecordKind kind = RecordKind::Other);
  LiskMinute& Blanks(int records = 1);                // blank records inside the data
  LiskMinute& Garbage(int bytes, uint64_t seed = 1);
};

struct LiskCard {
  int Logger = 123;                       // 0..9999
  std::optional<std::array<char, 4>> LoggerText;  // bytes 164..167 as given
  LiskSettings Settings;
  uint8_t PicMajor = 7, PicMinor = 3;     // bytes 144, 145
  uint8_t FpgaMajor = 4, FpgaMinor = 1;   // bytes 146, 147
  // Logging summary; by default the blocks of 512 bytes the data fill (header included) and
  // the minutes written. 0 blocks: the logger wrote no summary.
  std::optional<uint32_t> BlocksLogged;
  std::optional<uint32_t> OnMinutes;
  int32_t FirstCounter = 1;               // counter of the first minute mark
  std::vector<uint8_t> PreStart;          // bytes before the first minute mark
  std::vector<LiskMinute> Minutes;
  std::function<bool(LiskMinute&)> More; // further minutes, until it returns false
  int TrailingBlanks = 32;                // blank records at least after the data
  uint8_t Blank = 255;                    // byte of blank space (255, or 0 on some cards)
  int64_t FileBytes = 65536;              // size of every card file
  int ExtraFiles = 0;                     // wholly blank files after the one the data end in
  int JoinOverlap = 10;                   // 0: files simply follow one another (a bad join)
  NameCase Case = NameCase::Upper;
  bool KeepRecords = true;
  std::vector<FileDamage> Damage;
};

// Writes DATA0.QZE ... into `folder` (which must exist). Never replaces a file; throws
// std::runtime_error (I/O, existing file) or std::invalid_argument (a description it cannot write).
WrittenSeries WriteLiskCard(const LiskCard& card, const std::filesystem::path& folder);

}  // namespace cards
