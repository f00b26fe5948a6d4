#include "display/SpikeFile.h"

#include "files/DataFileChanges.h"
#include "files/PartFile.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace display {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kHeaderBytes = 1024;
constexpr int64_t kRecordBytes = 16;
constexpr uint8_t kMinuteRecord = 254;
constexpr uint8_t kEndByte = 255;

bool Fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

bool EndsInEndBlock(int fd, int64_t size) {
  std::array<uint8_t, kRecordBytes> tail{};
  if (files::ReadAllAt(fd, tail.data(), kRecordBytes, size - kRecordBytes) != kRecordBytes) return false;
  for (uint8_t b : tail)
    if (b != kEndByte) return false;
  return true;
}

}  // namespace

bool AppendToSpikeFile(const std::string& source, int64_t start, int64_t count, const std::string& spike,
                       std::string& error) {
  std::error_code ec;
  if (fs::equivalent(source, spike, ec))
    return Fail(error, "The spike file " + spike + " is the file minutes are taken from");
  const files::tReadFile in(spike);
  if (in.Error()) return Fail(error, spike + " not opened: " + files::ErrnoText(in.Error()));
  const files::tReadFile from(source);
  if (from.Error()) return Fail(error, source + " not opened: " + files::ErrnoText(from.Error()));
  const int64_t spikeSize = in.Size();
  if (spikeSize < kHeaderBytes + 2 * kRecordBytes || !EndsInEndBlock(in.Fd(), spikeSize))
    return Fail(error, spike + " does not end as a VN1 file: nothing added");
  // The record before a file's first minute is the header's end, which is not copied.
  if (start < kHeaderBytes) {
    count -= kHeaderBytes - start;
    start = kHeaderBytes;
  }
  const int64_t sourceSize = from.Size();
  if (count < 0 || start + count > sourceSize)
    return Fail(error, "The minutes to add lie outside " + source);

  std::array<uint8_t, 3 * kRecordBytes> marks{};
  marks[0] = marks[kRecordBytes] = kMinuteRecord;  // two empty minute records, then the end block
  std::fill(marks.begin() + 2 * kRecordBytes, marks.end(), kEndByte);
  // The longer file replaces the spike file as any rewritten data file does: with its permissions,
  // followed by the slots that hold it, and nothing left beside it when it fails.
  files::tDataFileRewrite out(spike);
  const bool written = out.CopyOriginal(0, spikeSize - 2 * kRecordBytes) &&
                       out.Append(marks.data(), 2 * kRecordBytes) && out.CopyFrom(from.Fd(), source, start, count) &&
                       out.Append(marks.data() + 2 * kRecordBytes, kRecordBytes) && out.Commit();
  if (!written) return Fail(error, "Spike file not written: " + out.Error());
  return true;
}

}  // namespace display
