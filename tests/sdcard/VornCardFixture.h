#pragma once
// A headless world for conversions of generated Vorn cards: a card folder, an output folder, a
// host that records the upload log and answers the save dialog, and a reader of the VN1 files
// produced that walks their records byte by byte (independently of the converter) and tells each
// record's minute.

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/CardSeries.h"
#include "cards/VornCard.h"
#include "files/HeaderInts.h"
#include "files/SlotFixture.h"
#include "files/VnHeader.h"
#include "sdcard/VornCardConvert.h"

namespace sdcard {

using Bytes16 = std::array<uint8_t, 16>;

class RecordingHost : public tVornCardHost {
 public:
  void Log(const std::string& line) override { Lines.push_back(line); }
  bool ChooseVN1Path(const std::string& folder, std::string& path) override {
    Proposals.push_back(path);
    Folders.push_back(folder);
    if (Choices.empty()) return true;
    const std::optional<std::string> choice = Choices.front();
    Choices.pop_front();
    if (!choice) return false;
    path = *choice;
    return true;
  }
  void Poll(const tVornCardProgress& progress) override {
    ++Polls;
    Last = progress;
    if (OnPoll) OnPoll(progress);
  }
  bool Logged(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }

  std::vector<std::string> Lines;
  std::vector<std::string> Proposals;
  std::vector<std::string> Folders;
  std::deque<std::optional<std::string>> Choices;  // nullopt cancels; none left: the proposal
  int Polls = 0;
  tVornCardProgress Last;
  std::function<void(const tVornCardProgress&)> OnPoll;
};

struct Vn1Record {
  int32_t Minute = 0;
  Bytes16 Bytes{};
};

struct Vn1Image {
  std::vector<uint8_t> Raw;
  int32_t First = 0;
  int32_t Last = 0;
  std::vector<Vn1Record> Records;  // from byte 1024 up to the end record
  bool EndsWithEndRecord = false;
  int32_t MinuteRecords = 0;
  int32_t Header(int at, int count) const { return files::ReadBigEndian(Raw, at, count); }
};

inline Vn1Image ReadVn1(const std::filesystem::path& path) {
  Vn1Image v;
  v.Raw = cards::ReadFileBytes(path);
  EXPECT_GE(v.Raw.size(), 1040u) << path;
  if (v.Raw.size() < 1040) return v;
  v.First = v.Header(files::vnhdr::FirstLoggedMin, 4);
  v.Last = v.Header(files::vnhdr::LastLoggedMin, 4);
  int32_t minute = v.First - 1;
  for (size_t at = 1024; at + 16 <= v.Raw.size(); at += 16) {
    Vn1Record r;
    std::copy_n(v.Raw.begin() + static_cast<ptrdiff_t>(at), 16, r.Bytes.begin());
    if (r.Bytes[0] == 255) {
      v.EndsWithEndRecord = at + 16 == v.Raw.size() &&
                            std::all_of(r.Bytes.begin(), r.Bytes.end(), [](uint8_t b) { return b == 255; });
      break;
    }
    if (r.Bytes[0] == 254) {
      ++minute;
      ++v.MinuteRecords;
    }
    r.Minute = minute;
    v.Records.push_back(r);
  }
  return v;
}

// The VN1 record a card record of an intact series becomes: clicks carry the wave flag in bit 0
// of byte 15 and a click of zero bytes is void; minute records lose the raw count (numbered
// layout) and the noise byte; 255 records amid data are void. A VN1 file made from a card file's
// header (`fromCardHeader`: the record opens it) keeps that file's first minute record as the
// card holds it.
inline Bytes16 ExpectedVn1Record(const cards::WrittenRecord& r, cards::VornLayout layout, bool fromCardHeader = false) {
  if (fromCardHeader && r.Kind == cards::RecordKind::Minute && r.Offset == 496) return r.Bytes;
  Bytes16 b = r.Bytes;
  switch (r.Kind) {
    case cards::RecordKind::Click:
      if (std::all_of(b.begin(), b.end(), [](uint8_t x) { return x == 0; })) {
        b[0] = 253;
      } else {
        b[15] = static_cast<uint8_t>((b[15] & 0xFE) | (r.Waves > 0 ? 1 : 0));
      }
      break;
    case cards::RecordKind::Minute:
      b[6] = 0;
      if (layout == cards::VornLayout::Numbered) b[4] = b[5] = 0;
      break;
    default:
      if (b[0] == 255) b[0] = 253;
      break;
  }
  return b;
}

class VornCardTest : public files::SlotTest {
 protected:
  VornCardTest() {
    std::filesystem::create_directories(Card);
    std::filesystem::create_directories(Out);
    ResetVornCardNotices();
    Host.Choices.push_back((Out / "first.VN1").string());
  }

  tVornCardOptions Options() const {
    tVornCardOptions o;
    o.SdFolder = Card;
    o.OutputFolder = Out.string();
    o.Site.Place = "Bay";
    return o;
  }
  std::vector<cards::WrittenSeries> Write(const cards::VornCard& card) { return cards::WriteVornCard(card, Card); }
  tVornCardResult Convert() { return ConvertVornCard(Options(), Host); }
  tVornCardResult Convert(const tVornCardOptions& o) { return ConvertVornCard(o, Host); }

  std::vector<std::string> DataMemoLines() const { return Lines(window.dataMemo); }
  bool MessageShown(const std::string& text) const {
    const auto m = Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
  }

  // Every intact record of the series that is not trailing free space, in order, stands in the
  // files produced, as the VN1 format has it and in its minute; records the converter added
  // (a minute record opening a file that starts inside a minute) are skipped over. Every file is
  // taken as made from a card header (as all are in the numbered layout).
  void ExpectSeriesInFiles(const cards::WrittenSeries& s, const std::vector<Vn1Image>& files,
                           cards::VornLayout layout) {
    std::vector<Vn1Record> got;
    std::vector<bool> opens;  // the record opens a file
    for (const Vn1Image& f : files) {
      got.insert(got.end(), f.Records.begin(), f.Records.end());
      opens.resize(got.size());
      if (!f.Records.empty()) opens[got.size() - f.Records.size()] = true;
    }
    size_t at = 0;
    for (const cards::WrittenRecord& r : s.Records) {
      if (!r.Intact || r.Kind == cards::RecordKind::Garbage) continue;
      const auto matches = [&](size_t i) {
        return got[i].Bytes == ExpectedVn1Record(r, layout, opens[i]) && got[i].Minute == r.Minute;
      };
      while (at < got.size() && !matches(at)) ++at;
      ASSERT_LT(at, got.size()) << "record at stream offset " << r.StreamOffset << " (minute " << r.Minute
                                << ", first byte " << int(r.Bytes[0]) << ") not found in order";
      ++at;
    }
  }

  std::filesystem::path Card = dir / "card";
  std::filesystem::path Out = dir / "out";
  RecordingHost Host;
};

}  // namespace sdcard
