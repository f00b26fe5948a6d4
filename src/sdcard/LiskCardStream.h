#pragma once
// The record stream of a Lisk card series, read in blocks. The stream starts at byte 512 of
// DATA0.QZE and runs on through DATA1.QZE, DATA2.QZE ... (names in any letter case, beside the
// first). Blocks overlap by 10 bytes so that a record that begins near the end of one is whole in
// the next; every card file after the first begins with the last 10 stream bytes of the file
// before, so its first byte takes the place of the tenth-last byte of that file. A file that does
// not repeat them simply follows the one before. A file that holds no more than those 10 bytes
// (an empty one, say) adds nothing and is passed over; the file after it then follows the last
// file that held data. A record is looked at only once the block holds it whole; the overlap at
// the end of a block is always read from the next block.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace sdcard {

inline constexpr int32_t LiskBlockBytes = 1'048'586;  // 1 MiB and the overlap
inline constexpr int32_t LiskOverlap = 10;
inline constexpr int64_t LiskStreamStart = 512;  // the card header comes first

// The card file stem of the chosen first file: its folder and its name up to and including the
// "DATA" of the first "DATA0" (any case); the name's first three characters when it holds none.
std::filesystem::path LiskCardStem(const std::filesystem::path& chosen);

class tLiskCardSeries {
 public:
  enum class tEnd { None, NoMoreFiles, OpenFailed, ReadFailed };

  explicit tLiskCardSeries(std::filesystem::path first);
  ~tLiskCardSeries();
  tLiskCardSeries(const tLiskCardSeries&) = delete;
  tLiskCardSeries& operator=(const tLiskCardSeries&) = delete;

  // Opens the first file; false with the system's error in ErrorText.
  bool Open();
  // Bytes from the start of the card file in use; the count read, -1 on a read error (ErrorText).
  int64_t ReadHead(uint8_t* dst, int64_t count);
  // Closes the card file in use; false when the system reported an error.
  bool Close();

  // The first block, from byte 512 of the first file; Pos 0. False when it brought no bytes.
  bool ReadFirstBlock();
  // Makes the 10 bytes from Pos valid, reading on through blocks and card files; false once the
  // series has ended (End tells why).
  bool Need();

  std::span<const uint8_t> Bytes() const { return {Block.data(), static_cast<size_t>(Valid)}; }
  int32_t ValidBytes() const { return Valid; }
  uint8_t At(int32_t i) const { return Block.at(static_cast<size_t>(i)); }

  int32_t Pos = 0;  // the current record in the block

  // Where in the block the bytes of a card file begin that did not repeat the end of the file
  // before (so the stream may have lost its step, or data, there); -1 otherwise. Forgotten at the
  // next block.
  int32_t LooseJoinAt() const { return LooseJoin; }
  void ForgetLooseJoin() { LooseJoin = -1; }

  tEnd End() const { return Ended; }
  int ErrorCode() const { return Errno; }
  const std::string& ErrorText() const { return ErrText; }
  const std::filesystem::path& CardPath() const { return Path; }
  int CardNumber() const { return Number; }

  // Called with the bytes of every block read, and with the number of every further card file
  // opened.
  std::function<void(int32_t bytes)> OnBlock;
  std::function<void(int number)> OnCardFile;
  // Closing a card file failed (the system's text).
  std::function<void(const std::string& error)> OnCloseError;
  // A card file held no more than the bytes it would repeat and was passed over.
  std::function<void(const std::filesystem::path& path)> OnEmptyFile;

 private:
  bool ReadBlockAt(int64_t offset, int32_t lead);
  bool NextBlock();
  bool OpenNextFile();
  bool Fail(tEnd why);
  void NoteError();

  std::filesystem::path Stem;
  std::filesystem::path Path;
  int Number = 0;
  int Fd = -1;
  int64_t FileSize = 0;
  int64_t BlockOffset = 0;  // file offset of the first byte read into the block
  int32_t Lead = 0;         // bytes ahead of it, carried from the file before
  int32_t LooseJoin = -1;
  std::vector<uint8_t> Block;
  int32_t Valid = 0;
  tEnd Ended = tEnd::None;
  int Errno = 0;
  std::string ErrText;
};

}  // namespace sdcard
