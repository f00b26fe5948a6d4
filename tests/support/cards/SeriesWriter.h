#pragma once
// Writes one series' record stream across numbered card files, and afterwards places every
// written record in its file and applies the deliberate damage. Shared by the Vorn and Lisk
// card builders.

#include "cards/CardSeries.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace cards::detail {

class SeriesWriter {
 public:
  struct Shape {
    std::filesystem::path Folder;
    std::function<std::string(int file)> Name;
    // Bytes before the stream in a file; called when the file is opened, that is when its
    // first stream byte is written.
    std::function<std::vector<uint8_t>(int file)> Header;
    int64_t FileBytes = 0;  // size of a full file; 0 = no limit
    int Overlap = 0;        // stream bytes a file repeats from the end of the file before
  };

  explicit SeriesWriter(Shape shape);
  ~SeriesWriter();
  SeriesWriter(const SeriesWriter&) = delete;
  SeriesWriter& operator=(const SeriesWriter&) = delete;

  void Write(const uint8_t* data, size_t n);
  void Write(const std::vector<uint8_t>& data) { Write(data.data(), data.size()); }
  void Fill(uint8_t byte, int64_t n);
  // Fills the current file with `byte` up to `fileBytes` (opening the first file when none
  // was written yet).
  void FillFileTo(uint8_t byte, int64_t fileBytes);
  int64_t Position() const { return StreamPos; }
  bool FileOpen() const { return Out != nullptr; }
  // Closes the last file and returns the files written.
  std::vector<CardFile> Finish();

 private:
  void OpenNext();
  void CloseCurrent();
  void Put(const uint8_t* data, size_t n);

  Shape Form;
  std::FILE* Out = nullptr;
  std::vector<char> Buffer;
  std::vector<CardFile> Files;
  std::vector<uint8_t> Tail;  // the last Overlap stream bytes, for the next file's start
  int64_t FileSize = 0;
  int64_t StreamPos = 0;
};

// Places every record in the file a reader takes it from, applies the damage in order and
// marks the records whose bytes it touched.
void PlaceAndDamage(WrittenSeries& series, const std::vector<FileDamage>& damage);

// Writes `bytes` over a file's own from `offset` on; throws std::runtime_error naming the file.
void PatchFileBytes(const std::filesystem::path& path, int64_t offset, const std::vector<uint8_t>& bytes);

// Appends n garbage bytes. They stay below 254, so garbage never holds a Lisk minute mark's
// first byte nor the 255 of free space, and a resynchronising reader has a fair chance.
void GarbageBytes(uint64_t seed, size_t n, std::vector<uint8_t>& bytes);

}  // namespace cards::detail
