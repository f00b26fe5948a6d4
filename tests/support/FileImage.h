#pragma once
// What every data-file builder shares: the byte image a header is written into, deliberate damage,
// the result of a build (bytes, map entries, where each minute and item landed), minute-map files
// and a scratch folder for tests.
//
// The builders are written from the file layouts alone and never call the program's readers, so a
// reader that disagrees with them shows up in a test.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Minute number (minutes since 30/12/1899 00:00) of a date-time; throws std::invalid_argument for an
// impossible one.
int32_t MinuteOf(int year, int month, int day, int hour = 0, int minute = 0);

// 1 May 2024 12:00, the start of a file whose description gives none.
inline constexpr int32_t kDefaultStart = 65'395'440;

// Bytes of a value, most significant first; throws when the value does not fit the width.
std::vector<uint8_t> BigEndian(int64_t value, int width);

// Bytes overwritten after the file is built: wrong header values, broken records.
struct BytePatch {
  int64_t Offset = 0;
  std::vector<uint8_t> Bytes{};
};

// Damage done on purpose, in this order: patches, appended bytes, then the cut.
struct FileDamage {
  std::vector<BytePatch> Patches{};
  std::vector<uint8_t> Append{};        // e.g. records left after the end block
  std::optional<int64_t> TruncateTo{};  // the file ends at this byte, mid-record or not
  int64_t DropLastBytes = 0;
};

// Whether a builder writes the minute map beside the data file.
enum class MapMode { Write, Omit };

struct BuiltFile {
  std::vector<uint8_t> Bytes{};                     // the data file as written, damage included
  std::vector<int64_t> MapEntries{};                // the map as written (or as it would be)
  std::vector<int64_t> MinuteOffsets{};             // byte offset of each minute record
  std::vector<std::vector<int64_t>> ItemOffsets{};  // per minute: byte offset of each item's first record
  int64_t EndOffset = 0;                            // byte offset of the end block (or where it would be)
  std::filesystem::path DataPath{};                 // set by the Write functions
  std::filesystem::path MapPath{};                  // empty when no map was written
};

// A header or record under construction. Every write is range-checked and names its field, so a
// description that cannot be stored fails loudly instead of writing something else.
class ByteImage {
 public:
  explicit ByteImage(size_t size) : bytes_(size, 0) {}
  void Put8(size_t offset, int64_t value, std::string_view field);
  void PutBE(size_t offset, int64_t value, int width, std::string_view field);
  void PutLE16(size_t offset, int64_t value, std::string_view field);
  // Text bytes as given (Latin-1), no terminator; the bytes after the text are left as they are.
  void PutText(size_t offset, std::string_view text, size_t width, std::string_view field);
  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void Check(size_t offset, size_t width, std::string_view field) const;
  std::vector<uint8_t> bytes_{};
};

void ApplyDamage(std::vector<uint8_t>& bytes, const FileDamage& damage);

// What the VN and LK builders share: header, minutes, end block, map (entries are byte offsets
// divided by `mapUnit`, or `mapOverride`), then the damage.
// `appendMinute(i, out, offsets)` appends minute i to `out` and the file offset of each item to `offsets`.
template <class AppendMinute>
BuiltFile AssembleFile(std::vector<uint8_t> header, size_t minutes, AppendMinute appendMinute,
                       std::span<const uint8_t> endBlock, int64_t mapUnit,
                       const std::optional<std::vector<int64_t>>& mapOverride, const FileDamage& damage) {
  BuiltFile built;
  built.Bytes = std::move(header);
  for (size_t i = 0; i < minutes; ++i) {
    const auto offset = static_cast<int64_t>(built.Bytes.size());
    built.MinuteOffsets.push_back(offset);
    built.MapEntries.push_back(offset / mapUnit);
    built.ItemOffsets.emplace_back();
    appendMinute(i, built.Bytes, built.ItemOffsets.back());
  }
  built.EndOffset = static_cast<int64_t>(built.Bytes.size());
  built.MapEntries.push_back(built.EndOffset / mapUnit);
  built.Bytes.insert(built.Bytes.end(), endBlock.begin(), endBlock.end());
  if (mapOverride) built.MapEntries = *mapOverride;
  ApplyDamage(built.Bytes, damage);
  return built;
}

// The path of a data file with its extension replaced (a minute map beside it).
std::filesystem::path WithExtension(const std::filesystem::path& data, std::string_view extension);

// Whole-file helpers; failures throw std::runtime_error naming the file and the system's reason.
void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
// The 64-bit FNV-1a digest of a file's bytes, for digests pinned in tests.
uint64_t Fnv1a(std::span<const uint8_t> bytes);
// The offsets whose bytes differ, with the byte after; a byte that one side lacks counts as -1.
std::map<int64_t, int> ChangedBytes(std::span<const uint8_t> before, std::span<const uint8_t> after);

// A minute map: signed 64-bit little-endian entries, nothing else.
std::vector<uint8_t> MinuteMapBytes(std::span<const int64_t> entries);
void WriteMinuteMap(const std::filesystem::path& path, std::span<const int64_t> entries);

// Writes a built file and, unless omitted, its map beside it (the data path with `mapExtension`).
BuiltFile WriteBuiltFile(const std::filesystem::path& path, BuiltFile built, MapMode map,
                         std::string_view mapExtension);

// Appends a data file to disk a minute at a time, for files too large to hold in memory. The header,
// whose counts are known only at the end, is written over the start by Finish.
class StreamedFile {
 public:
  StreamedFile(const std::filesystem::path& path, size_t headerSize);
  // One minute's bytes, its minute record first.
  void AddMinute(std::span<const uint8_t> bytes);
  int64_t BytesWritten() const { return written_; }
  int64_t Minutes() const { return static_cast<int64_t>(minuteOffsets_.size()); }
  // Appends the end block and writes the header; returns the byte offset of every minute and,
  // last, of the end block.
  std::vector<int64_t> Finish(std::span<const uint8_t> endBlock, std::span<const uint8_t> header);

 private:
  void Flush();
  std::filesystem::path path_{};
  std::ofstream out_{};
  std::vector<uint8_t> pending_{};
  std::vector<int64_t> minuteOffsets_{};
  int64_t written_ = 0;
};

// Concatenates items and vectors of items in the order given.
template <class Item, class... Parts>
std::vector<Item> Concat(const Parts&... parts) {
  std::vector<Item> out;
  auto add = [&out](const auto& part) {
    if constexpr (requires { part.begin(); })
      out.insert(out.end(), part.begin(), part.end());
    else
      out.push_back(part);
  };
  (add(parts), ...);
  return out;
}

// Deterministic noise for files that are not data files at all.
std::vector<uint8_t> RandomBytes(size_t count, uint64_t seed);

// While it lives, writes beyond `bytes` into any file fail with EFBIG, as on a full disk (the
// process's file size limit; the signal it would raise is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  uint64_t savedCur_ = 0;
  void (*savedHandler_)(int) = nullptr;
};

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_{};
};

}  // namespace testsupport
