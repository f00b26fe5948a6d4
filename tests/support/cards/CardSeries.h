#pragma once
// What the synthetic SD-card builders share: the list of what they wrote (so that tests can
// compare every record a converter produces), damage done to card files on purpose, the case of
// card file names, and a seeded random source that gives the same bytes on every platform.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cards {

// splitmix64; the standard distributions differ between library versions, this does not.
class Rng {
 public:
  explicit Rng(uint64_t seed) : State(seed) {}
  uint64_t Next();
  int Between(int lo, int hi);  // inclusive
  double Unit();                // [0, 1)
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t State;
};

// FAT cards show names in either case; Mixed writes every second file of a series in lower case.
enum class NameCase { Upper, Lower, Mixed };
std::string CasedName(const std::string& upperName, NameCase nameCase, int file);

enum class RecordKind : uint8_t { Minute, Click, Wave, Other, Blank, Garbage };

// One record (or run of garbage) as the builder put it into a series' record stream.
struct WrittenRecord {
  RecordKind Kind = RecordKind::Other;
  // Vorn: minute number (minutes since 30/12/1899) of the minute the record belongs to.
  // Lisk: the logger has no clock, so the ordinal of its minute mark (0 = first; -1 before it).
  int32_t Minute = 0;
  int64_t StreamOffset = 0;  // byte offset in the series' record stream
  // The card file a reader takes the record from (index into WrittenSeries::Files) and the
  // offset of its first byte there. At a Lisk join the bytes of the overlap are read from the
  // later file, so a record starting inside the overlap is placed there.
  int File = 0;
  int64_t Offset = 0;
  int Size = 0;                      // 16 (Vorn), 6 or 10 (Lisk), any length for garbage
  std::array<uint8_t, 16> Bytes{};   // the first Size bytes as written; garbage keeps none
  // False when deliberate damage touched any of its bytes in any file holding them (at a Lisk
  // join the overlap stands in two files). Converters must keep every intact record they reach.
  bool Intact = true;
  // Clicks: the values the bytes were made from (Waves: wave records written after it).
  int32_t Tick = 0;
  int Khz = 0;
  int Ncyc = 0;
  int Amp = 0;
  int Waves = 0;
};

struct CardFile {
  std::filesystem::path Path;  // as it stands after the damage (a renamed file has its new name)
  bool Present = true;         // false once removed
  int64_t HeaderBytes = 0;     // bytes before the first stream byte in the file
  int64_t StreamStart = 0;     // stream offset of the first stream byte in the file
  int64_t StreamBytes = 0;     // stream bytes held (the copy of a join overlap included)
};

// Deliberate damage to the files of one series, applied in the order given after writing.
// File numbers count the series' files from 0 in the order written.
struct FileDamage {
  enum class Type { Cut, Remove, Rename, Patch };
  Type What = Type::Cut;
  int File = 0;
  int64_t At = 0;              // Cut: bytes kept; Patch: offset of the first byte replaced
  std::string Name;            // Rename: the new name (same folder)
  std::vector<uint8_t> Data;   // Patch: the bytes written over the file's own
};
FileDamage CutFile(int file, int64_t keptBytes);  // mid-record cuts and truncated headers
FileDamage EmptyFile(int file);
FileDamage RemoveFile(int file);                   // a gap in the numbering
FileDamage RenameFile(int file, std::string newName);
FileDamage PatchFile(int file, int64_t offset, std::vector<uint8_t> bytes);

struct WrittenSeries {
  // Vorn numbered layout: the series digit (10 = OVERFLOW.QZE); V_DATA layout: the set number
  // (-1 for the V_DATA<n> files); Lisk: 0.
  int Number = 0;
  int FirstCounter = 0;          // Vorn numbered layout: counter of the first file
  int32_t FirstMinute = 0;       // Vorn: minute number of the first minute record; Lisk: 0
  int32_t MinuteCount = 0;       // minutes described (minute records or marks written)
  int64_t StreamBytes = 0;
  std::vector<CardFile> Files;
  std::vector<WrittenRecord> Records;  // stream order; empty when the card asked not to keep them

  std::vector<const WrittenRecord*> Of(RecordKind kind) const;
};

// Reads a whole file; throws std::runtime_error naming the file when it cannot.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace cards
