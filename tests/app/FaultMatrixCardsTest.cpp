// The fault matrix of the SD card's writers: both card conversions, whose VN1 or LK1 output a
// failure leaves closed and told as incomplete (the converted part of a card is the user's data),
// and the logger's settings and clock files.

#include "FaultMatrix.h"

#include <algorithm>
#include <set>

#include "cards/LiskCard.h"
#include "cards/VornCard.h"
#include "files/HeaderInts.h"

namespace faultmatrix::card_rows {
namespace {

// The Vorn card: one series of six minutes of three clicks, five records to a card file.
void VornCardFolder(const fs::path& dir) {
  cards::VornCard card;
  cards::VornSeries s;
  s.RecordsPerFile = 5;
  for (int m = 0; m < 6; ++m) s.Minutes.push_back(cards::VornMinute{}.Clicks(3));
  card.Series.push_back(s);
  fs::create_directories(dir / "card");
  fs::create_directories(dir / "out");
  cards::WriteVornCard(card, dir / "card");
}

void LiskCardFolder(const fs::path& dir) {
  cards::LiskCard card;
  for (int i = 0; i < 4; ++i) card.Minutes.push_back(cards::LiskMinute{}.Clicks(5));
  fs::create_directories(dir / "card");
  fs::create_directories(dir / "LISK data");
  cards::WriteLiskCard(card, dir / "card");
}

int32_t BigEndianAt(const Bytes& b, int64_t at) { return files::ReadBigEndian(b, at, 4); }

// The layout of a converted file, as far as the check of a kept part needs it.
struct tOutputLayout {
  const char* Folder;
  const char* Extension;
  size_t Header, Record, End;
  size_t KindByte;                                // within a record
  std::vector<std::pair<size_t, size_t>> Spans;   // header fields (offset, bytes) of the file's own span
  int32_t (*Clicks)(const Bytes& header);         // the click count the header gives; null: none kept
  bool (*IsClick)(uint8_t kind);
  // A file whose closing header could not be written keeps the one it was made with, which says
  // it holds nothing; the mapper finds its minutes.
  bool NamedWithEmptyHeader = false;
};

// Every record of the files of the layout that the unfaulted run made.
std::set<Bytes> RecordsMade(const tOutputLayout& l, const tFolder& clean) {
  std::set<Bytes> records;
  for (const auto& [name, a] : clean) {
    if (!name.starts_with(l.Folder) || !name.ends_with(l.Extension)) continue;
    for (auto at = a.begin() + static_cast<ptrdiff_t>(l.Header); at + static_cast<ptrdiff_t>(l.Record) <= a.end();
         at += static_cast<ptrdiff_t>(l.Record))
      records.insert(Bytes(at, at + static_cast<ptrdiff_t>(l.Record)));
  }
  return records;
}

// What a failed conversion may keep: a file of the layout whose records are whole, each a record
// that the unfaulted run wrote (a card file that could not be read may start a file at the next
// one's minute record), and which holds a minute; then its end block, which a file that
// could not be closed may lack (the data layer adds it); a header as the unfaulted run's but for
// the file's own span and counts, which are true to the records, unless the file kept its
// temporary name (or, for the previous generation, the header it was made with) because the
// closing header could not be written.
bool PartOfOutput(const tOutputLayout& l, const std::string& name, const Bytes& f, const tFolder& clean) {
  const bool temporary = name.ends_with(".part");
  const std::string own = temporary ? name.substr(0, name.size() - 5) : name;
  if (!name.starts_with(l.Folder) || !own.ends_with(l.Extension) || f.size() < l.Header) return false;
  const auto sameName = clean.find(own);
  const auto ofLayout = [&](const auto& e) { return e.first.starts_with(l.Folder) && e.first.ends_with(l.Extension); };
  const auto reference = sameName != clean.end() ? sameName : std::find_if(clean.begin(), clean.end(), ofLayout);
  if (reference == clean.end()) return false;
  const bool ends = f.size() >= l.Header + l.End &&
                    std::all_of(f.end() - static_cast<ptrdiff_t>(l.End), f.end(), [](uint8_t b) { return b == 255; });
  const size_t records = ends ? f.size() - l.End : f.size();
  if ((records - l.Header) % l.Record != 0) return false;
  const std::set<Bytes> made = RecordsMade(l, clean);
  int32_t minutes = 0, clicks = 0;
  for (size_t at = l.Header; at < records; at += l.Record) {
    // A file started from a card file's own header opens with a minute record of its making.
    const bool opening = at == l.Header && f[at + l.KindByte] == 254;
    const auto record = f.begin() + static_cast<ptrdiff_t>(at);
    if (!opening && !made.contains(Bytes(record, record + static_cast<ptrdiff_t>(l.Record)))) return false;
    minutes += f[at + l.KindByte] == 254;
    clicks += l.IsClick(f[at + l.KindByte]);
  }
  const Bytes& a = reference->second;
  const auto spanField = [&](size_t at) {
    for (const auto& [offset, bytes] : l.Spans)
      if (at >= offset && at < offset + bytes) return true;
    return false;
  };
  for (size_t at = 0; at < l.Header; ++at)
    if (f[at] != a[at] && !spanField(at)) return false;
  if (minutes == 0) return false;
  if (temporary) return true;
  const int32_t first = BigEndianAt(f, 256), last = BigEndianAt(f, 260);
  if (l.NamedWithEmptyHeader && last == first - 1 && BigEndianAt(f, 276) == last && l.Clicks(f) == 0) return true;
  return last == first + minutes - 1 && BigEndianAt(f, 272) == first && BigEndianAt(f, 276) == last &&
         (!l.Clicks || l.Clicks(f) == clicks);
}

// The span: the actual start (117..120), first and last minute (256, 260) and the stored
// selection (272, 276).
const tOutputLayout kVn1{.Folder = "out/", .Extension = ".VN1", .Header = 1024, .Record = 16, .End = 16, .KindByte = 0,
                         .Spans = {{117, 4}, {256, 4}, {260, 4}, {272, 4}, {276, 4}}, .Clicks = nullptr,
                         .IsClick = [](uint8_t kind) { return kind < 184; }};
// Records of 10 bytes, the kind in the last; an end of two records. Also in the span: the clicks
// (128..131) and the switch-range minutes (340..342).
const tOutputLayout kLk1{.Folder = "LISK data/", .Extension = ".LK1", .Header = 360, .Record = 10, .End = 20,
                         .KindByte = 9, .Spans = {{128, 4}, {256, 4}, {260, 4}, {272, 4}, {276, 4}, {340, 3}},
                         .Clicks = [](const Bytes& h) { return BigEndianAt(h, 128); },
                         .IsClick = [](uint8_t kind) { return kind < 128; },
                         .NamedWithEmptyHeader = true};

TEST(FaultMatrix, CardConversions) {
  const tRow rows[] = {
      {.Name = "Vorn: read SD card",
       .Build = VornCardFolder,
       .Act = [](tWorld& w) {
         w.Choose({"card/1VORN000.QZE"});
         w.Choose({"out/mine.VN1"});
         w.Click("ReadVorn_SD");
       },
       .AlsoWhole = [](const tRow::tFileState& s) { return PartOfOutput(kVn1, s.Name, s.Faulted, s.Clean); }},
      {.Name = "Lisk: read SD card",
       .Build = LiskCardFolder,
       .Prepare = [](tWorld& w) {
         for (const auto& [edit, text] : {std::pair{"FileYearEdit", "2012"}, {"FileMonthEdit", "3"},
                                          {"FileDayEdit", "5"}, {"PlaceEdit", "Bay"}})
           w.Type(edit, text);
       },
       .Act = [](tWorld& w) {
         w.Choose({"card/DATA0.QZE"});
         w.Dialogs().Answer(platform::mrYes);
         w.Choose({"LISK data/Bay 2012 03 05 YEB123 file01.LK1"});
         w.Click("ReadSDdataBtn");
       },
       .AlsoWhole = [](const tRow::tFileState& s) { return PartOfOutput(kLk1, s.Name, s.Faulted, s.Clean); }},
  };
  for (const tRow& row : rows) RunRow(row);
}

TEST(FaultMatrix, LoggerFiles) {
  const tRow rows[] = {
      {.Name = "V_SETS.txt",
       .Build = [](const fs::path& dir) { fs::create_directories(dir / "card"); },
       .Act = [](tWorld& w) {
         w.Choose({"card/V_SETS.txt"});
         w.Click("WriteV_SETSFileBtn");
       }},
      {.Name = "V_TIME.txt",
       .Build = [](const fs::path& dir) { fs::create_directories(dir / "card"); },
       .Act = [](tWorld& w) {
         w.Choose({"card/V_TIME.txt"});
         w.Click("CreateClockSetSDBtn");
       }},
  };
  for (const tRow& row : rows) RunRow(row);
}

}  // namespace
}  // namespace faultmatrix::card_rows
