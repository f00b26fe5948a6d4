/*
 * Test helpers that build, damage, write and inspect data files byte by byte. A header or record
 * is built in a ByteImage whose writes are range-checked and named after their field. A finished
 * byte vector then goes through ApplyDamage and is written with WriteBytes, and WriteBuiltFile can
 * add a minute map of little-endian 64-bit entries beside it. StreamedFile writes very large files
 * in chunks: it queues a zeroed header, appends minutes, and in Finish seeks back to write the
 * real header. FileSizeLimit and ScratchDir are scoped guards that restore the file size limit and
 * remove the scratch folder when they are destroyed.
 */
#include "support/FileImage.h"

#include <algorithm>

#include "cards/CardSeries.h"
#include "files/DateSerial.h"

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace testsupport {

namespace {

std::string FieldError(std::string_view field, const std::string& what) {
  return std::string(field) + ": " + what;
}

[[noreturn]] void ThrowIo(const std::filesystem::path& path, const char* action) {
  throw std::runtime_error(std::string(action) + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

// An impossible date-time makes TryEncodeMinute return false, and this turns that into an
// exception so a test cannot silently use a zero minute.
int32_t MinuteOf(int year, int month, int day, int hour, int minute) {
  int32_t mn = 0;
  if (!files::TryEncodeMinute(year, month, day, hour, minute, mn))
    throw std::invalid_argument("not a valid date-time");
  return mn;
}

// Builds a throwaway image of exactly `width` bytes, so PutBE's width and fit checks apply. For
// example, BigEndian(0x0102, 3) gives {0x00, 0x01, 0x02}.
std::vector<uint8_t> BigEndian(int64_t value, int width) {
  ByteImage image(static_cast<size_t>(width));
  image.PutBE(0, value, width, "BigEndian");
  return image.Bytes();
}

// Every Put method calls this before it writes, so an out-of-range field throws instead of growing
// or corrupting the vector.
void ByteImage::Check(size_t offset, size_t width, std::string_view field) const {
  if (offset + width > bytes_.size())
    throw std::out_of_range(FieldError(field, "lies outside the image"));
}

void ByteImage::Put8(size_t offset, int64_t value, std::string_view field) {
  PutBE(offset, value, 1, field);
}

void ByteImage::PutBE(size_t offset, int64_t value, int width, std::string_view field) {
  if (width < 1 || width > 8) throw std::invalid_argument(FieldError(field, "bad width"));
  Check(offset, static_cast<size_t>(width), field);
  // For widths below 8 the value must lie in 0..2^(8*width)-1, so 256 fails for width 1 and 65535
  // passes for width 2. Width 8 accepts any non-negative value, because shifting by 64 bits would
  // be undefined.
  const bool fits = value >= 0 && (width == 8 || value < (int64_t{1} << (8 * width)));
  if (!fits)
    throw std::out_of_range(FieldError(field, std::to_string(value) + " does not fit " +
                                                  std::to_string(width) + " byte(s)"));
  // The loop fills from the last byte backwards, taking the low byte each time, so the most
  // significant byte lands at `offset`.
  for (int i = width - 1; i >= 0; --i) {
    bytes_[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

void ByteImage::PutLE16(size_t offset, int64_t value, std::string_view field) {
  Check(offset, 2, field);
  // Low byte first: 0x1234 becomes {0x34, 0x12}.
  if (value < 0 || value > 0xFFFF) throw std::out_of_range(FieldError(field, "does not fit 16 bits"));
  bytes_[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void ByteImage::PutText(size_t offset, std::string_view text, size_t width, std::string_view field) {
  if (text.size() > width)
    throw std::length_error(FieldError(field, "longer than " + std::to_string(width) + " bytes"));
  Check(offset, width, field);
  // Only text.size() bytes are copied. The rest of the `width` field keeps whatever the image
  // already holds, which is zero in a fresh ByteImage.
  std::memcpy(bytes_.data() + offset, text.data(), text.size());
}

// The order matters. Patches are bounds-checked against the file before Append, so they cannot
// reach appended bytes. TruncateTo is checked after Append and may cut into it. DropLastBytes
// applies last, to what remains. For example, a 100-byte file with Append of 4, TruncateTo 50 and
// DropLastBytes 2 ends at 48 bytes.
void ApplyDamage(std::vector<uint8_t>& bytes, const FileDamage& damage) {
  for (const BytePatch& p : damage.Patches) {
    if (p.Offset < 0 || static_cast<size_t>(p.Offset) + p.Bytes.size() > bytes.size())
      throw std::out_of_range("patch at " + std::to_string(p.Offset) + " lies outside the file");
    std::memcpy(bytes.data() + p.Offset, p.Bytes.data(), p.Bytes.size());
  }
  bytes.insert(bytes.end(), damage.Append.begin(), damage.Append.end());
  if (damage.TruncateTo) {
    if (*damage.TruncateTo < 0 || static_cast<size_t>(*damage.TruncateTo) > bytes.size())
      throw std::out_of_range("TruncateTo lies outside the file");
    bytes.resize(static_cast<size_t>(*damage.TruncateTo));
  }
  if (damage.DropLastBytes < 0 || static_cast<size_t>(damage.DropLastBytes) > bytes.size())
    throw std::out_of_range("DropLastBytes is more than the file holds");
  bytes.resize(bytes.size() - static_cast<size_t>(damage.DropLastBytes));
}

std::filesystem::path WithExtension(const std::filesystem::path& data, std::string_view extension) {
  std::filesystem::path p = data;
  // "dir/a.dat" with ".l1m" gives "dir/a.l1m"; a path without an extension simply gains one.
  p.replace_extension(std::filesystem::path(std::string(extension)));
  return p;
}

void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) ThrowIo(path, "cannot create");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream's buffer, so a failure that only shows on flush is caught by the
  // check after close (for example EFBIG under FileSizeLimit).
  out.close();
  if (!out) ThrowIo(path, "cannot write");
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) { return cards::ReadFileBytes(path); }

uint64_t Fnv1a(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325u;
  // These are the standard 64-bit FNV-1a offset basis and prime: each byte is XORed in, then the
  // hash is multiplied, wrapping modulo 2^64.
  for (const uint8_t byte : bytes) h = (h ^ byte) * 0x100000001b3u;
  return h;
}

std::map<int64_t, int> ChangedBytes(std::span<const uint8_t> before, std::span<const uint8_t> after) {
  std::map<int64_t, int> out;
  // A position past the end of one side reads as -1. So before {1,2} and after {1,3,4} give {1:3,
  // 2:4}, and a shorter `after` records -1 for each lost byte.
  const auto at = [](std::span<const uint8_t> bytes, size_t i) { return i < bytes.size() ? int{bytes[i]} : -1; };
  for (size_t i = 0; i < std::max(before.size(), after.size()); ++i)
    if (at(before, i) != at(after, i)) out[static_cast<int64_t>(i)] = at(after, i);
  return out;
}

std::vector<uint8_t> MinuteMapBytes(std::span<const int64_t> entries) {
  std::vector<uint8_t> bytes;
  bytes.reserve(entries.size() * 8);
  for (int64_t e : entries) {
    auto u = static_cast<uint64_t>(e);
    // Casting to uint64_t keeps the two's-complement bits, so a negative entry is written as its 8
    // little-endian bytes.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  return bytes;
}

void WriteMinuteMap(const std::filesystem::path& path, std::span<const int64_t> entries) {
  WriteBytes(path, MinuteMapBytes(entries));
}

BuiltFile WriteBuiltFile(const std::filesystem::path& path, BuiltFile built, MapMode map,
                         std::string_view mapExtension) {
  // DataPath is always set. MapPath stays as it came in (empty for a fresh BuiltFile) when the map
  // is omitted.
  built.DataPath = path;
  WriteBytes(path, built.Bytes);
  if (map == MapMode::Write) {
    built.MapPath = WithExtension(path, mapExtension);
    WriteMinuteMap(built.MapPath, built.MapEntries);
  }
  return built;
}

StreamedFile::StreamedFile(const std::filesystem::path& path, size_t headerSize) : path_(path) {
  out_.open(path_, std::ios::binary | std::ios::trunc);
  if (!out_) ThrowIo(path_, "cannot create");
  // Zeroed placeholder bytes hold the header's place. Starting `written_` at headerSize makes the
  // first minute's offset equal to headerSize.
  pending_.assign(headerSize, 0);
  written_ = static_cast<int64_t>(headerSize);
}

void StreamedFile::AddMinute(std::span<const uint8_t> bytes) {
  // The offset is taken before the bytes are appended, so it points at the minute's first byte.
  minuteOffsets_.push_back(written_);
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  written_ += static_cast<int64_t>(bytes.size());
  // Pending bytes are written out once 8 MiB (8 << 20) have queued, which bounds memory however
  // many minutes are added.
  if (pending_.size() >= (8u << 20)) Flush();
}

void StreamedFile::Flush() {
  out_.write(reinterpret_cast<const char*>(pending_.data()), static_cast<std::streamsize>(pending_.size()));
  if (!out_) ThrowIo(path_, "cannot write");
  pending_.clear();
}

std::vector<int64_t> StreamedFile::Finish(std::span<const uint8_t> endBlock, std::span<const uint8_t> header) {
  std::vector<int64_t> offsets = minuteOffsets_;
  // The end block's offset is recorded before its bytes are added, which gives the list its final
  // element.
  offsets.push_back(written_);
  pending_.insert(pending_.end(), endBlock.begin(), endBlock.end());
  written_ += static_cast<int64_t>(endBlock.size());
  Flush();
  // The header overwrites the start of the file. A header longer than headerSize would overwrite
  // the first minute's bytes.
  out_.seekp(0);
  out_.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  out_.close();
  // Stream errors are sticky, so this single check also covers a failed seek or header write.
  if (!out_) ThrowIo(path_, "cannot write");
  return offsets;
}

std::vector<uint8_t> RandomBytes(size_t count, uint64_t seed) {
  cards::Rng rng(seed);
  std::vector<uint8_t> bytes(count);
  // Each byte keeps bits 56 and up of one Next() value, so the same seed always gives the same
  // bytes.
  for (auto& b : bytes) b = static_cast<uint8_t>(rng.Next() >> 56);
  return bytes;
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  // The resource name stands in for the path in the error message.
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) ThrowIo("RLIMIT_FSIZE", "cannot read");
  savedCur_ = limit.rlim_cur;
  // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
  // process. Only the soft limit is changed; the hard limit stays as it was.
  savedHandler_ = signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ThrowIo("RLIMIT_FSIZE", "cannot set");
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  // Results are not checked, so the destructor never throws. The saved soft limit and signal
  // handler are restored.
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = savedCur_;
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, savedHandler_);
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the string's own buffer, so `pattern` holds the created
  // folder's name afterwards.
  if (!mkdtemp(pattern.data())) ThrowIo(pattern, "cannot create");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
