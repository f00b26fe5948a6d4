#pragma once
// Synthetic SD cards of the current logger generation (Vorn), in both card layouts:
//  - numbered: series <d>VORN<ccc>.QZE (d = 0..9, ccc = 000..999), then OVERFLOW.QZE (one file);
//  - V_DATA (older cards): V_DATA0.QZE, V_DATA1.QZE ..., then further sets <k>_DATA<n>.QZE.
//
// What the logger writes, as built here: every card file starts with a 512-byte header; 16-byte
// records in the kinds of the VN1 format follow from byte 496 on (the header's last 16 bytes are
// the file's first record). The records of a series run on from one card file into the next;
// the free space after them, to the end of the last file, is marked 255. A series is one
// deployment: its first record is the minute record of its first minute, and every minute
// record is followed by the records of that minute.
//
// Header: logger (YEB) number in bytes 2..4 (base 100), code versions in 37..40, the settings
// block in 128..191, and the start time as five BCD bytes (year after 2000, month, day, hour,
// minute) at 96..100, or at 59..63 on a V_DATA card whose code version (byte 37) is below 16.
// A file's start time is the minute in progress at its first record; older (V_DATA) loggers
// stamp it one minute later.
//
// Card click records keep the full 8-bit end period in byte 15: bit 0 there is not a wave flag
// on the card (the VN1 format borrows it for that).

#include "cards/CardSeries.h"
#include "files/DateSerial.h"

#include <array>
#include <climits>
#include <functional>
#include <optional>

namespace cards {

enum class VornLayout { Numbered, VData };

// Settings block of a card header (bytes 128..191, in the order of VN1 header bytes 64..127).
std::array<uint8_t, 64> DefaultVornSettings();

struct VornHeader {
  int32_t Logger = 2345;                             // YEB number, 0..99,999
  std::optional<std::array<uint8_t, 3>> LoggerBytes;  // bytes 2..4 as given, for numbers base 100 cannot hold
  uint8_t Gain = 2;
  uint8_t PicMajor = 30;  // byte 37
  uint8_t PicMinor = 4;
  uint8_t FpgaMajor = 9;  // byte 39
  uint8_t FpgaMinor = 12;
  std::array<uint8_t, 64> Settings = DefaultVornSettings();
};

struct VornClick {
  int32_t Tick = 1;  // 5-microsecond ticks within the minute, 1..11,999,999
  int Khz = 130;     // of the loudest cycle (period = 4000 / kHz in 250 ns units)
  int Ncyc = 12;
  int Amp = 120;     // amplitude code of the loudest cycle
  int Waves = 0;     // wave records written after the click
};

// The card bytes of a click, and of its n-th wave record (n from 0).
std::array<uint8_t, 16> VornClickBytes(const VornClick& click);
std::array<uint8_t, 16> VornWaveBytes(const VornClick& click, int n);

struct VornItem {
  enum class Type { Click, Record, Garbage };
  Type What = Type::Click;
  VornClick Click;                   // Click
  std::array<uint8_t, 16> Bytes{};   // Record
  int GarbageBytes = 0;              // Garbage: any length, so it may shift the records after it
  uint64_t GarbageSeed = 0;
};

struct VornMinute {
  int Tilt = 40;       // byte 3
  int DegC = 12;       // byte 7, signed
  bool On = true;      // byte 10 bit 0
  int Battery = 210;   // bytes 11 and 12
  int RawCount = -1;   // bytes 4..5, the logger's raw detections; -1: 3 x the clicks + 5
  int Noise = 9;       // byte 6
  std::optional<std::array<uint8_t, 16>> Raw;  // the minute record as written, in place of the fields
  std::vector<VornItem> Items;                 // the minute's records in stream order

  VornMinute& Add(const VornClick& click);
  VornMinute& Clicks(int n, int khz = 130, int waves = 0);  // n clicks spread over the minute
  VornMinute& Wave();                                 // a wave record on its own
  VornMinute& Release(const std::array<uint8_t, 15>& payload);  // 253: acoustic-release record
  VornMinute& Trigger(int32_t tick);                  // 246: acoustic-release trigger
  VornMinute& Record(const std::array<uint8_t, 16>& bytes);
  VornMinute& FreeSpace(int records = 1);             // records of 255
  VornMinute& Garbage(int bytes, uint64_t seed = 1);
};

std::array<uint8_t, 16> VornMinuteBytes(const VornMinute& minute);

struct VornSeries {
  static constexpr int kAuto = INT_MIN;
  // Numbered layout: series digit 0..9, 10 for OVERFLOW.QZE. V_DATA layout: set number, -1 for
  // the V_DATA<n> files. kAuto: from the series' place (numbered: 0, 1 ...; V_DATA: -1, 0 ...).
  int Number = kAuto;
  files::tCalendar Start{2024, 5, 1, 10, 0};        // first minute of the series
  std::optional<std::array<uint8_t, 5>> StartBcd;   // written as every file's start time instead
  int FirstCounter = 0;                             // numbered layout: counter of the first file
  int64_t RecordsPerFile = 1024;                    // records a card file holds from byte 496
  bool PadLastFile = true;                          // free space (255) to the last file's full size
  std::vector<VornMinute> Minutes;
  std::function<bool(VornMinute&)> More;            // further minutes, until it returns false
  std::vector<FileDamage> Damage;
};

struct VornCard {
  VornLayout Layout = VornLayout::Numbered;
  VornHeader Header;
  NameCase Case = NameCase::Upper;
  bool KeepRecords = true;  // false for big cards: the written series then list no records
  std::vector<VornSeries> Series;
};

// Name of file `file` (from 0) of a series: "<d>VORN<ccc>.QZE" with ccc = firstCounter + file,
// "OVERFLOW.QZE", "V_DATA<n>.QZE" or "<k>_DATA<n>.QZE", in upper case.
std::string VornCardFileName(VornLayout layout, int number, int firstCounter, int file);

// Writes the card's series into `folder` (which must exist). Never replaces a file; throws
// std::runtime_error (I/O, existing file) or std::invalid_argument (a description it cannot write).
std::vector<WrittenSeries> WriteVornCard(const VornCard& card, const std::filesystem::path& folder);

}  // namespace cards
