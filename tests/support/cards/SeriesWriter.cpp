/*
 * Splits one byte stream across a run of numbered files. Each file is opened only when its first
 * byte is due, and starts with a per-file header; every file after the first then repeats the last
 * Overlap stream bytes of the file before. Write cuts data at the FileBytes limit, closes the full
 * file and opens the next. Files notes where each file's stream part begins, so PlaceAndDamage can
 * later turn record stream offsets into file offsets, change the files on disk and clear Intact on
 * records the damage reached. Finish closes the last file and returns the list.
 */
#include "cards/SeriesWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace cards::detail {

namespace {

// Reads errno, so call it straight after the failing C library call, before anything else can
// change errno.
std::runtime_error IoError(const std::string& what, const std::filesystem::path& path) {
  return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Stream bytes a damage destroyed, in stream offsets rather than file offsets.
struct StreamRange {
  int64_t From, To;  // [From, To)
};

}  // namespace

SeriesWriter::SeriesWriter(Shape shape) : Form(std::move(shape)), Buffer(1 << 20) {}

SeriesWriter::~SeriesWriter() {
  if (Out) std::fclose(Out);
}

void SeriesWriter::OpenNext() {
  const int k = static_cast<int>(Files.size());
  const std::filesystem::path path = Form.Folder / Form.Name(k);
  // Existing files are never overwritten; the exclusive "x" mode of fopen also fails if the file
  // appears in between.
  if (std::filesystem::exists(path))
    throw std::runtime_error("card file already exists, not replaced: " + path.string());
  const std::vector<uint8_t> header = Form.Header ? Form.Header(k) : std::vector<uint8_t>{};
  const int64_t carried = k > 0 ? static_cast<int64_t>(Tail.size()) : 0;
  // The header and the repeated tail must leave room for at least one new stream byte; otherwise
  // Write would keep closing and opening files without ever placing data.
  if (Form.FileBytes > 0 && static_cast<int64_t>(header.size()) + carried >= Form.FileBytes)
    throw std::invalid_argument("card file size leaves no room for records: " + path.string());
  Out = std::fopen(path.c_str(), "wbx");
  if (!Out) throw IoError("cannot create", path);
  std::setvbuf(Out, Buffer.data(), _IOFBF, Buffer.size());
  FileSize = 0;
  // The repeated bytes are already counted in StreamPos, so this file's stream part begins that
  // many bytes back: with Overlap 16 and StreamPos 1600 it starts at 1584, and StreamBytes begins
  // at 16.
  Files.push_back({path, true, static_cast<int64_t>(header.size()), StreamPos - carried, 0});
  Put(header.data(), header.size());
  if (carried > 0) {
    Put(Tail.data(), Tail.size());
    Files.back().StreamBytes = carried;
  }
}

void SeriesWriter::CloseCurrent() {
  if (!Out) return;
  std::FILE* f = Out;
  // Out is cleared before fclose so that a throw here leaves nothing for the destructor to close a
  // second time.
  Out = nullptr;
  if (std::fclose(f) != 0) throw IoError("cannot close", Files.back().Path);
}

void SeriesWriter::Put(const uint8_t* data, size_t n) {
  if (n == 0) return;
  if (std::fwrite(data, 1, n, Out) != n) throw IoError("cannot write", Files.back().Path);
  FileSize += static_cast<int64_t>(n);
}

void SeriesWriter::Write(const uint8_t* data, size_t n) {
  while (n > 0) {
    if (!Out) OpenNext();
    size_t part = n;
    if (Form.FileBytes > 0) {
      const int64_t room = Form.FileBytes - FileSize;
      // A full file is closed and the loop goes round again, opening the next one, so one Write
      // may be split across two files.
      if (room <= 0) {
        CloseCurrent();
        continue;
      }
      part = static_cast<size_t>(std::min<int64_t>(room, static_cast<int64_t>(n)));
    }
    Put(data, part);
    Files.back().StreamBytes += static_cast<int64_t>(part);
    StreamPos += static_cast<int64_t>(part);
    const size_t overlap = static_cast<size_t>(Form.Overlap);
    if (overlap > 0) {
      // Keeps only the last Overlap stream bytes: with Overlap 4, a tail abc and a part de, the
      // tail becomes abcde and is then trimmed to bcde.
      Tail.insert(Tail.end(), data + (part > overlap ? part - overlap : 0), data + part);
      if (Tail.size() > overlap) Tail.erase(Tail.begin(), Tail.end() - static_cast<ptrdiff_t>(overlap));
    }
    data += part;
    n -= part;
  }
}

void SeriesWriter::Fill(uint8_t byte, int64_t n) {
  // Writes in chunks of at most 64 KiB through Write, so a long fill splits across files like any
  // other data.
  std::vector<uint8_t> run(static_cast<size_t>(std::min<int64_t>(n, 1 << 16)), byte);
  while (n > 0) {
    const size_t part = static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(run.size())));
    Write(run.data(), part);
    n -= static_cast<int64_t>(part);
  }
}

void SeriesWriter::FillFileTo(uint8_t byte, int64_t fileBytes) {
  if (!Out) OpenNext();
  // Only the current file is measured, but the fill goes through Write, so a target beyond
  // FileBytes carries on into further files.
  if (fileBytes > FileSize) Fill(byte, fileBytes - FileSize);
}

std::vector<CardFile> SeriesWriter::Finish() {
  CloseCurrent();
  return Files;
}

void PlaceAndDamage(WrittenSeries& series, const std::vector<FileDamage>& damage) {
  // A file's stream start already steps back by the join overlap, so the last file starting at
  // or before a record is the one a reader takes it from.
  auto& files = series.Files;
  for (auto& r : series.Records) {
    // upper_bound finds the first file starting after the record, and the one before it is the
    // last starting at or before. Example: header 496, file stream start 1584, record at 1600
    // gives file offset 512. A record before the first file's start stays unplaced.
    const auto it = std::upper_bound(files.begin(), files.end(), r.StreamOffset,
                                     [](int64_t off, const CardFile& f) { return off < f.StreamStart; });
    const int k = static_cast<int>(it - files.begin()) - 1;
    if (k < 0) continue;
    r.File = k;
    r.Offset = files[k].HeaderBytes + (r.StreamOffset - files[k].StreamStart);
  }

  // Current length of each file; a Cut shortens it, so later damage to the same file is checked
  // against what is left.
  std::vector<int64_t> sizes;
  for (const auto& f : files) sizes.push_back(f.HeaderBytes + f.StreamBytes);
  std::vector<StreamRange> lost;
  // Turns a file byte range into a stream range, clipped to the file's stream part, so damage to
  // header bytes loses no record bytes.
  auto loseFileBytes = [&](int k, int64_t from, int64_t to) {
    const CardFile& f = files[k];
    from = std::max(from, f.HeaderBytes);
    to = std::min(to, f.HeaderBytes + f.StreamBytes);
    if (from < to) lost.push_back({f.StreamStart + from - f.HeaderBytes, f.StreamStart + to - f.HeaderBytes});
  };

  for (const auto& d : damage) {
    // A file removed by an earlier damage counts as not there, because damages apply in order.
    if (d.File < 0 || d.File >= static_cast<int>(files.size()) || !files[d.File].Present)
      throw std::invalid_argument("damage names a card file that is not there: " + std::to_string(d.File));
    CardFile& f = files[d.File];
    switch (d.What) {
      case FileDamage::Type::Cut:
        if (d.At < 0 || d.At > sizes[d.File]) throw std::invalid_argument("cut beyond the end of " + f.Path.string());
        std::filesystem::resize_file(f.Path, static_cast<uintmax_t>(d.At));
        loseFileBytes(d.File, d.At, sizes[d.File]);
        sizes[d.File] = d.At;
        break;
      case FileDamage::Type::Remove:
        std::filesystem::remove(f.Path);
        loseFileBytes(d.File, 0, sizes[d.File]);
        f.Present = false;
        break;
      case FileDamage::Type::Rename: {
        const auto to = f.Path.parent_path() / d.Name;
        if (std::filesystem::exists(to)) throw std::runtime_error("rename target exists: " + to.string());
        std::filesystem::rename(f.Path, to);
        f.Path = to;
        break;
      }
      case FileDamage::Type::Patch: {
        const int64_t end = d.At + static_cast<int64_t>(d.Data.size());
        if (d.At < 0 || end > sizes[d.File]) throw std::invalid_argument("patch beyond the end of " + f.Path.string());
        PatchFileBytes(f.Path, d.At, d.Data);
        // The patched range counts as lost even when the new bytes equal the old.
        loseFileBytes(d.File, d.At, end);
        break;
      }
    }
  }

  for (auto& r : series.Records) {
    const int64_t from = r.StreamOffset, to = r.StreamOffset + r.Size;
    // A record is marked broken when its stream range overlaps any lost range by even one byte.
    for (const auto& l : lost)
      if (from < l.To && l.From < to) r.Intact = false;
  }
}

void PatchFileBytes(const std::filesystem::path& path, int64_t offset, const std::vector<uint8_t>& bytes) {
  std::FILE* p = std::fopen(path.c_str(), "r+b");
  if (!p) throw IoError("cannot open", path);
  const bool ok = std::fseek(p, static_cast<long>(offset), SEEK_SET) == 0 &&
                  std::fwrite(bytes.data(), 1, bytes.size(), p) == bytes.size();
  // The file is closed even when the seek or write failed, and only then is the error thrown.
  if (std::fclose(p) != 0 || !ok) throw IoError("cannot patch", path);
}

void GarbageBytes(uint64_t seed, size_t n, std::vector<uint8_t>& bytes) {
  Rng rng(seed);
  // Values run from 0 to 253 and are appended after whatever bytes already holds.
  for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(rng.Next() % 254));
}

}  // namespace cards::detail
