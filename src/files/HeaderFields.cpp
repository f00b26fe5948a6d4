/*
 * Reads and writes the fixed fields of a header image, and patches bytes of a slot's open file.
 * Every buffer access first passes CheckRun, so a run that leaves the buffer raises ERangeError
 * before any byte is read or changed. ReadAt and WriteAt reset errno and the stream state around
 * each transfer. As a result, SystemErrorText reports the latest failure, and one failed transfer
 * does not block the next.
 */
#include "files/HeaderFields.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "files/HeaderInts.h"
#include "files/RangeError.h"
#include "platform/Core.h"
#include "platform/TextCodec.h"

namespace files {

namespace {
// The end is computed in 64 bits so that offset plus width cannot wrap. For example, size 10,
// offset 8 and width 3 end at 11, which raises.
void CheckRun(std::size_t size, int offset, int width) {
  if (offset < 0 || width < 0 || static_cast<int64_t>(offset) + width > static_cast<int64_t>(size))
    RaiseRangeError("header position");
}
}  // namespace

std::string HeaderText(std::span<const uint8_t> buf, int offset, int width, tCharSet keep) {
  CheckRun(buf.size(), offset, width);
  std::string out;
  for (int i = offset; i < offset + width; ++i)
    if (keep.Contains(buf[static_cast<std::size_t>(i)])) out += static_cast<char>(buf[static_cast<std::size_t>(i)]);
  return out;
}

std::string HeaderLatin1Text(std::span<const uint8_t> buf, int offset, int width) {
  CheckRun(buf.size(), offset, width);
  std::string bytes;
  for (int i = offset; i < offset + width; ++i) {
    const uint8_t b = buf[static_cast<std::size_t>(i)];
    if (PrintableChars.Contains(b) || b >= 160) bytes += static_cast<char>(b);
  }
  return platform::Latin1ToUtf8(bytes);
}

void PutHeaderText(std::span<uint8_t> buf, int offset, int width, std::string_view text) {
  CheckRun(buf.size(), offset, width);
  // Characters that Latin-1 cannot hold become '?', and the round trip below finds them before buf
  // changes. A '?' that was typed comes back equal and passes.
  const std::string bytes = platform::Utf8ToLatin1(text, '?');
  // A replaced character does not come back unchanged.
  if (platform::Latin1ToUtf8(bytes) != text) RaiseRangeError("header text character above 255");
  // Exactly width bytes are written: a longer text is cut at width, and a shorter one is followed
  // by zeros.
  for (int i = 0; i < width; ++i)
    buf[static_cast<std::size_t>(offset + i)] =
        i < static_cast<int>(bytes.size()) ? static_cast<uint8_t>(bytes[static_cast<std::size_t>(i)]) : 0;
}

int32_t ReadLittleEndian16(std::span<const uint8_t> buf, int offset) {
  CheckRun(buf.size(), offset, 2);
  return buf[static_cast<std::size_t>(offset)] + 256 * buf[static_cast<std::size_t>(offset) + 1];
}

void WriteLittleEndian16(std::span<uint8_t> buf, int offset, int32_t value) {
  CheckRun(buf.size(), offset, 2);
  // Only the low 16 bits are kept, so 300 is stored as 44, 1.
  buf[static_cast<std::size_t>(offset)] = static_cast<uint8_t>(value & 0xFF);
  buf[static_cast<std::size_t>(offset) + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

std::string VersionText(uint8_t major, uint8_t minor) {
  return std::to_string(major) + "." + std::to_string(minor);
}

std::string HeaderYearText(uint8_t year) { return (year < 10 ? "200" : "20") + std::to_string(year); }

int32_t ReadHeaderIntoBuf(int FN, int count) {
  TFileRec& f = Fs[FN];
  // The buffer is cleared before the count is checked, so a rejected count also leaves HeaderBuf
  // all zero.
  HeaderBuf.fill(0);
  if (count < 0 || count > static_cast<int>(HeaderBuf.size())) RaiseRangeError("header length");
  f.NumBytesRead = static_cast<int32_t>(ReadAt(f.Infile, 0, HeaderBuf.data(), count));
  return f.NumBytesRead;
}

int64_t ReadAt(std::fstream& stream, int64_t pos, uint8_t* dst, int64_t count) {
  stream.clear();
  // errno is cleared so that SystemErrorText, after a failure, reports this call and not an older
  // one.
  errno = 0;
  if (!stream.seekg(pos)) {
    stream.clear();
    return 0;
  }
  stream.read(reinterpret_cast<char*>(dst), count);
  // gcount counts the bytes really read, so a read past the end of the file returns the shorter
  // count instead of failing.
  const int64_t got = stream.gcount();
  stream.clear();
  return got;
}

bool WriteAt(std::fstream& stream, int64_t pos, const uint8_t* src, int64_t count) {
  stream.clear();
  errno = 0;
  bool ok = static_cast<bool>(stream.seekp(pos));
  if (ok) ok = static_cast<bool>(stream.write(reinterpret_cast<const char*>(src), count));
  // Flushing here makes a write error show up in this call's result rather than at some later
  // flush.
  if (ok) ok = static_cast<bool>(stream.flush());
  stream.clear();
  return ok;
}

void WriteByteAtPosition(uint8_t Value, int64_t Position, std::fstream& Stream, const std::string& fileName) {
  Stream.clear();
  // tellg gives -1 when the position is unknown, and the read position is then left where the
  // write put it.
  const std::streamoff back = Stream.tellg();
  const bool ok = WriteAt(Stream, Position, &Value, 1);
  // The reason is captured before the seek below, which could change errno.
  const std::string reason = ok ? "" : SystemErrorText();
  if (back >= 0) Stream.seekg(back);
  Stream.clear();
  if (!ok) throw platform::FileError(fileName + ": byte not written at " + std::to_string(Position) + ": " + reason);
}

void WriteBigEndianToFile(int FN, int64_t position, int64_t value, int count) {
  TFileRec& f = Fs[FN];
  uint8_t bytes[4] = {};
  if (count < 1 || count > 4) return;
  WriteBigEndian(std::span<uint8_t>(bytes, 4), 0, value, count);
  if (!WriteAt(f.Infile, position, bytes, count)) {
    const std::string reason = SystemErrorText();
    throw platform::FileError(f.Name + ": header not written at " + std::to_string(position) + ": " + reason);
  }
}

tBytePatch MinutePatch(int offset, int32_t minute) {
  std::array<uint8_t, 4> bytes{};
  WriteBigEndian(bytes, 0, minute, 4);
  return {offset, {bytes.begin(), bytes.end()}};
}

std::string SystemErrorText() { return errno != 0 ? std::strerror(errno) : "unknown error"; }

void RebuildEncounterClassifierNames() {
  std::string names;
  // Slots are taken in Fs order. Each name is compared with the whole text built so far, so names
  // A, A, B give A/B.
  for (const TFileRec& f : Fs) {
    if (!f.Open) continue;
    if (names.empty())
      names = f.EncounterClassifierName;
    else if (f.EncounterClassifierName != names)
      names += "/" + f.EncounterClassifierName;
  }
  EncounterClassifierNames = names;
}

}  // namespace files
