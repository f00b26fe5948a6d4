/*
 * Edits trains in VN3 and LK3 files from the display's popup menu and buttons: species
 * reclassification, trashing, type numbers, marks, and encounter species codes over minutes of a
 * range. A handler picks the file slot under the pointer and the choice between the train after
 * the pointer and all trains shown. It then drives the file reader with GoToTimeInFile and
 * ReadNextRecord and changes bytes in the slot's FBuf through SetByte or SetGroupByte, which flag
 * WriteBackChangesRequired. WriteBackBuffer ends each walk. tEditingTrains switches the reader to
 * train filters only for the length of a walk. tWritesReached compares write-back failure counts
 * taken before and after, which decides what the log and labels report.
 */
#include "classifier/TrainEditing.h"

#include <algorithm>
#include <array>
#include <string>

#include "display/Bands.h"
#include "display/Placer.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/DataFileChanges.h"
#include "files/DisplayCallbacks.h"
#include "files/FileReports.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/SpeciesTable.h"
#include "files/TimeTexts.h"
#include "files/Waiting.h"
#include "platform/Component.h"
#include "platform/Controls.h"

namespace classifier {

using files::Fs;
using files::TFileRec;
using files::tRecTime;

namespace {

// Bytes of one VN3 record. A click's group is its train record followed by its click record, 2 *
// kRec bytes: Group 0..15 and 16..31.
constexpr int kRec = 16;
// A Yes answer edits one train and a No answer edits every train shown; any other answer, such as
// a closed dialog, changes nothing.
constexpr const char* kOnlyAfterPointer =
    "Change only the train after the pointer? (NO changes all shown - NB all trains must be fully shown)";

// The texts of the edit logs.
constexpr std::array<const char*, 4> kVn3MarkSpecies{"NBHF", "Dol", "unclassed", "Sonar"};
// The species texts are looked up by the species code read from a flag byte, the quality texts by
// the quality bits (flag & 3), and the new-value texts by the change type.
constexpr std::array<const char*, 5> kLk3ReclassifySpecies{"NBHF \t", "Dol \t", "unclassed \t", "Sonar \t",
                                                           "SonarRisk \t"};
constexpr std::array<const char*, 5> kLk3MarkSpecies{"NBHF\t", "Dol\t", "unclassed\t", "Sonar\t", "SonarRisk\t"};
constexpr std::array<const char*, 4> kVn3ReclassifyQuality{"\t? ", "\tLo ", "\tMod ", "\tHi "};
constexpr std::array<const char*, 4> kVn3MarkQuality{"?", "Lo", "Mod", "Hi"};
constexpr std::array<const char*, 4> kLk3ReclassifyQuality{"\t? \t", "\tLo \t", "\tMod \t", "\tHi \t"};
constexpr std::array<const char*, 4> kLk3MarkQuality{"\t?\t", "\tLo\t", "\tMod\t", "\tHi\t"};
constexpr std::array<const char*, 6> kVn3NewValue{"NBHF ", "Dol ", "no sp ", "Sonar ", "trashed ", ""};
constexpr std::array<const char*, 4> kLk3NewValue{"NBHF", "Dolphin", " to unclassed  ", "Sonar"};

// An index outside the table gives an empty text, so an unexpected code leaves a blank field in
// the log line instead of reading past the table.
template <size_t N>
std::string TextOf(const std::array<const char*, N>& table, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < N ? table[static_cast<size_t>(i)] : "";
}

// A sender that is not a Component gives an empty name, which matches no menu item or button name.
std::string NameOf(const platform::Object* sender) {
  const auto* c = dynamic_cast<const platform::Component*>(sender);
  return c ? c->Name() : std::string();
}

// The limit is the smaller of the bytes read and the buffer size. With 4096 bytes read, a 16-byte
// record at 4080 fits, while one at 4088 does not.
bool InBuffer(const TFileRec& f, int64_t pos, int64_t n) {
  const int64_t limit = std::min<int64_t>(f.NumBytesRead, static_cast<int64_t>(f.FBuf.size()));
  return pos >= 0 && pos + n <= limit;
}

// Strictly later, minute first and then ticks, so a record at exactly the screen end still belongs
// to the screen.
bool Later(const tRecTime& a, const tRecTime& b) { return a.Mn > b.Mn || (a.Mn == b.Mn && a.FiveMuSec > b.FiveMuSec); }

// The record the reader stands on ends the walk: the next minute, the end, or nothing more.
bool WalkEnds(const TFileRec& f) { return f.NRtypeN >= 254; }

// Does nothing when the main window has no BigLbl control.
void SetBigLbl(const std::string& text) {
  if (auto* c = files::MainWindowControl<platform::Control>("BigLbl")) {
    c->SetCaption(text);
    c->Invalidate();
  }
}

void Redraw() { files::Display().TF_RefreshBtnClick(); }

// A redraw is needed only when single clicks are drawn; other time units show nothing the edit
// changed.
void RedrawIfClickUnit() {
  if (files::Display().TimeUnitShowsSingleClicks()) Redraw();
}

// The time of the last press on the display moved back by 4 pixels, within its minute.
tRecTime TargetAfterPointer() {
  // The press position is converted to a recording time, then pulled back so the walk starts just
  // before the train under the pointer.
  tRecTime t = display::XposnToRecTime(display::RightClickX);
  // The result is clamped at tick 0 rather than borrowing from the previous minute. If FiveMuSec
  // is 10 and 4 pixels is 20 ticks, the result is 0.
  t.FiveMuSec = std::max(0, t.FiveMuSec - 4 * display::TicksPerPixel);
  return t;
}

// The start and end of the screen on show, from the file's first minute at the earliest.
void ShownScreen(const TFileRec& f, tRecTime& start, tRecTime& end) {
  end = files::ScreenEndTime;
  // The start is the screen end less the span on show, and it is held at tick 0 of the file's
  // first logged minute.
  start = files::RecTimeSub(end, display::ScreenSpan);
  if (start.Mn < f.FirstLoggedMin) start = {f.FirstLoggedMin, 0};
}

// The column header goes into the Results only once, guarded by the shared EditLogHeaderWritten
// flag.
void EditLogHeader(const char* header) {
  if (display::EditLogHeaderWritten) return;
  files::AddDataMemoLine(header);
  display::EditLogHeaderWritten = true;
}

std::string TimeText(const TFileRec& f) { return files::RecTimeToFullText(f.NrTime, true); }

// The type number from the last digit key, refused unless 1..6 and confirmed; 0 when refused.
int32_t AskTypeNumber() {
  // The number comes from the last digit key pressed, so the key must be pressed before the menu
  // item is chosen.
  const int32_t n = LastNumberKeyPressed();
  if (n < 1 || n > 6) {
    files::ShowMsg(
        "The number is not in the range 1..6. The number comes from the last key press and has to be from the keys "
        "at the top of the keyboard");
    return 0;
  }
  // A No answer and a closed dialog both refuse the number.
  if (files::MsgDlgAt("is " + std::to_string(n) + " the number you wish to use?", platform::MsgDlgType::Confirmation,
                      platform::mbYesNo) != platform::mrYes) {
    files::ShowMsg(
        "The number key has to be from the keys at the top of the keyboard, and pressed just before you activate "
        "this train type numbering process");
    return 0;
  }
  return n;
}

// The header bytes of the type numbers' codes as they were before this edit wrote them; none
// when it wrote none.
struct tTypeCodesBefore {
  // Empty when the header already held the codes or the write failed; TakeBackTypeNumberCodes then
  // restores nothing.
  std::vector<uint8_t> Bytes;
};

// Header offset at which the six type number codes are patched.
constexpr int kTypeCodes = 440;

// The encounter codes 175..180 for the type numbers, into a header that has none.
bool WriteTypeNumberCodes(TFileRec& f, tTypeCodesBefore& before) {
  // A file that already has encounter species codes needs no patch, and the call counts as a
  // success.
  if (f.FileHasEncSpecies) return true;
  const files::tBytePatch patch{kTypeCodes, {175, 176, 177, 178, 179, 180}};
  std::vector<std::vector<uint8_t>> now;
  // The patch is checked first, which also collects the bytes now at the site, and is applied only
  // when the check passes.
  files::tPatchResult r = files::CheckDataFilePatch(f.Name, std::span(&patch, 1), &now);
  if (r.Ok) r = files::PatchDataFile(f.Name, std::span(&patch, 1));
  if (!r.Ok) {
    files::ShowMsg("Species numbers could not be added to the file: " + r.Error);
    return false;
  }
  // No bytes written means the header already held these codes, so nothing is recorded for a later
  // take-back.
  if (r.BytesWritten > 0) {
    before.Bytes = now[0];
    files::AddDataMemoLine("Species numbers 1..6 added to file");
  }
  return true;
}

// The codes go with the numbers: when no train took its number, the header is put back.
void TakeBackTypeNumberCodes(const TFileRec& f, const tTypeCodesBefore& before) {
  if (before.Bytes.empty()) return;
  const files::tBytePatch patch{kTypeCodes, before.Bytes};
  // Writes the saved bytes back. A failure is reported twice: once in the error log and once to
  // the user.
  const files::tPatchResult r = files::PatchDataFile(f.Name, std::span(&patch, 1));
  if (r.Ok) {
    files::AddDataMemoLine("Species numbers 1..6 taken out of the file again: no train was numbered");
  } else {
    files::AddErrorsMemoLine("Species numbers not taken out again: " + r.Error);
    files::ShowMsg("Species numbers 1..6 stay in the file, though no train was numbered: " + r.Error);
  }
}

int32_t LkTrainNumberAt(const TFileRec& f, int32_t pos) {
  // The train number is the last byte of an LK record. Values of 128 and up mark records that are
  // not clicks.
  return f.FBuf[static_cast<size_t>(pos + f.RecBytes - 1)];
}

// The start in FBuf of the LK record just read.
int32_t LkCurrentRecord(const TFileRec& f) { return f.BufPosn - f.RecBytes; }

// A record long enough to hold the flag byte of its version before its train number.
bool LkUsableRecord(const TFileRec& f) {
  // Version 2 and later read the flag at 36 and the species byte at 38, so they need 40 bytes;
  // earlier versions need 20 for the flag at 18. Records longer than 64 bytes are refused.
  return f.RecBytes >= (f.LK3version >= 2 ? 40 : 20) && f.RecBytes <= 64 && InBuffer(f, LkCurrentRecord(f), f.RecBytes);
}

// Walks the LK records of train trainNo from the current one on, within the block read, while
// they are clicks; `edit` changes one record at `pos`. Returns the records changed.
template <class Edit>
int32_t WalkLkTrain(int FN, int32_t trainNo, Edit edit) {
  files::StartBufferAtSeekTarget(FN);  // the whole block a seek gives, not the bytes it kept
  TFileRec& f = Fs[FN];
  int32_t count = 0;
  for (int32_t pos = LkCurrentRecord(f); InBuffer(f, pos, f.RecBytes); pos += f.RecBytes) {
    const int32_t kind = LkTrainNumberAt(f, pos);
    // The first record that is not a click ends the walk. Clicks of other trains are passed over
    // and the walk goes on.
    if (kind >= 128) break;
    // Only records whose bytes really changed are counted, because SetByte reports false when a
    // byte already holds the value.
    if (kind == trainNo && edit(pos)) {
      ++count;
      f.WriteBackChangesRequired = true;
    }
  }
  return count;
}

bool SetByte(TFileRec& f, int32_t pos, uint8_t value) {
  // An unchanged byte returns false and leaves the write-back flag as it was, so callers count
  // only real changes.
  uint8_t& b = f.FBuf[static_cast<size_t>(pos)];
  if (b == value) return false;
  b = value;
  f.WriteBackChangesRequired = true;
  return true;
}

bool SetLkMark(TFileRec& f, int32_t pos, bool mark) {
  // The mark is the top bit of the byte 6 before the record's end. Setting or clearing it keeps
  // the other 7 bits.
  const int32_t at = pos + f.RecBytes - 6;
  const uint8_t b = f.FBuf[static_cast<size_t>(at)];
  return SetByte(f, at, static_cast<uint8_t>(mark ? b | 0x80 : b & 0x7F));
}

bool IsTrainFile(const TFileRec& f) { return f.Open && (f.FileType == files::ftLK3 || f.FileType == files::ftVN3); }

// The import's routines are called with any slot number.
bool IsVn3Slot(int FN) { return FN >= 1 && FN <= files::MaxFileSlots && Fs[FN].Open && Fs[FN].FileType == files::ftVN3; }

int32_t PointerSlot() {
  // Gives 0 when the pointer is over no file slot, and every handler returns early on 0.
  const int32_t FN = files::Display().GetFNofRightClickMousePosn();
  return FN >= 1 && FN <= files::MaxFileSlots ? FN : 0;
}

// Set while a walk runs: the reader applies the train filters only.
struct tEditingTrains {
  // The constructor switches the reader to train filters only. The destructor sets the flag back
  // to false at scope end, including on an early exit.
  tEditingTrains() { files::SkipClickFilters = true; }
  ~tEditingTrains() { files::SkipClickFilters = false; }
};

// Whether the changes of a walk reached the file: no write-back of its buffers failed since it
// began (each failure was reported with its reason), and the slot may write.
class tWritesReached {
 public:
  explicit tWritesReached(const TFileRec& f) : f_(f) {}
  // A read-only slot never counts as reached. Otherwise the walk reached the file only if the
  // failure count still equals the one taken at construction.
  bool operator()() const { return !f_.OpenedReadOnly && files::WriteBackFailureCount() == failures_; }

 private:
  const TFileRec& f_;
  uint64_t failures_ = files::WriteBackFailureCount();
};

std::string NotWrittenText(const TFileRec& f) { return "Changes not written to " + f.ShortName; }

// Ends a one-train edit whose log line is in the Results: the buffer written back, and a line that
// says so when its changes did not reach the file.
void WriteBackEdit(int FN, int32_t count, const tWritesReached& reached) {
  // The buffer is always written back. The not-written line appears only when something changed
  // and a write-back failed or the slot is read-only.
  files::WriteBackBuffer(FN);
  if (count > 0 && !reached()) files::AddDataMemoLine(NotWrittenText(Fs[FN]));
}

void ReclassifyFtrainWith(int FN, tTrainChangeType Change, int32_t n) {
  TFileRec& f = Fs[FN];
  // T is the train ID of the click the reader stands on. Every click of the minute with the same
  // ID is edited.
  const int32_t T = f.NrClk.TrnIDn;
  std::string line = "Edit:\t" + f.ShortName + "\t" + TimeText(f) + "\t" +
                     std::string(files::SpClassNames[std::min<size_t>(f.NrClk.SpClass, 4)]) + "\t";
  if (Change != tGiveSpeciesNumber)
    line += TextOf(kVn3NewValue, Change) + "\t" + TextOf(kVn3ReclassifyQuality, f.NrClk.Qn) + "\t" + std::to_string(T);
  files::AddDataMemoLine(line);
  const tWritesReached reached(f);
  int32_t count = 0;
  {
    tEditingTrains editing;
    for (;;) {
      if (WalkEnds(f)) break;
      // Only click records (type below 184) of train T are edited. A T of 0 edits nothing, because
      // clicks outside trains carry no ID.
      if (f.NRtypeN < 184 && f.NrClk.TrnIDn == T && T > 0 && ChangeVn3Click(f, Change, n)) ++count;
      // The current record is handled before the stop, so the last record still in play is edited
      // too.
      if (!f.InPlay) break;
      files::ReadNextRecord(FN);
    }
  }
  WriteBackEdit(FN, count, reached);
  // The count is reported only when the changes reached the file. WriteBackEdit has already logged
  // a failure.
  if (count > 0 && reached())
    files::AddDataMemoLine(Change == tGiveSpeciesNumber ? std::to_string(count) + " marked as type " + std::to_string(n)
                                                        : std::to_string(count) + " marked");
  RedrawIfClickUnit();
}

// Every VN3 or LK3 train click on show, changed by `edit`; the count.
template <class Edit>
int32_t WalkShownClicks(int FN, bool lisk, Edit edit) {
  TFileRec& f = Fs[FN];
  tRecTime start, end;
  // The walk covers the screen on show, from its start, held at the first logged minute, to its
  // end.
  ShownScreen(f, start, end);
  const tWritesReached reached(f);
  int32_t count = 0;
  {
    tEditingTrains editing;
    files::GoToTimeInFile(FN, start.Mn, start.FiveMuSec);
    int32_t minute = start.Mn;
    for (;;) {
      // Type 255 or a record after the screen end stops the walk. LK click records are below 128
      // and VN3 click records below 184.
      if (f.NRtypeN == 255 || Later(f.NrTime, end)) break;
      if (f.NRtypeN < (lisk ? 128 : 184) && edit(f)) ++count;
      // The label is updated once per new minute: with the count, or, while a VN3 walk has changed
      // nothing, with the minutes walked.
      if (f.NrTime.Mn > minute) {
        minute = f.NrTime.Mn;
        SetBigLbl(count > 0 || lisk ? std::to_string(count) + " changed"
                                    : std::to_string(minute - start.Mn) + " minutes");
      }
      if (!f.InPlay) break;
      files::ReadNextRecord(FN);
    }
  }
  files::WriteBackBuffer(FN);
  // The final label says the changes did not reach the file only when there were changes and a
  // write failed.
  SetBigLbl(count > 0 && !reached() ? NotWrittenText(f) : "Completed  " + std::to_string(count) + " changed");
  return count;
}

}  // namespace

int32_t LastNumberKeyPressed() { return display::LastNumberKey; }

bool Vn3ClickBytes(const TFileRec& f, tVn3ClickBytes& at) {
  // A negative wave record count leaves no way to find the group, so the click is refused.
  if (f.NrClk.nWavRecs < 0) return false;
  // The group sits just before the click's wave records. With BufPosn 1000 and 3 wave records, it
  // starts at 1000 - 48 - 32 = 920: the train record is 920..935 and the click record 936..951.
  const int64_t train = int64_t{f.BufPosn} - int64_t{kRec} * f.NrClk.nWavRecs - 2 * kRec;
  const int64_t held = std::min<int64_t>(f.NumBytesRead, static_cast<int64_t>(f.FBuf.size()));
  // Bytes a seek kept before its target are not written back: a group there goes to the file too.
  const int64_t first = std::max<int64_t>(0, f.BufSource.Lead);
  // The whole group must end within bytes both read and held.
  if (train + 2 * kRec > held) return false;
  // A group at or after the kept lead is copied from FBuf. Otherwise it is read from the file at
  // BufferAt + train, which SetGroupByte also uses when writing.
  if (train >= first) {
    std::copy_n(f.FBuf.begin() + train, at.Group.size(), at.Group.begin());
  } else {
    at.BufferAt = files::BufferFilePosition(f);
    if (at.BufferAt < 0 || !files::ReadDataBytesAt(f, at.BufferAt + train, at.Group.data(), 2 * kRec)) return false;
  }
  // A trashed click (251) is still its train's click.
  if (at.Group[0] != 249 || (at.Group[kRec] >= 185 && at.Group[kRec] != 251)) return false;
  at.Train = train;
  return true;
}

namespace {

// Byte k of the group (0..15 the train record, 16..31 the click record) becomes `value`: in FBuf,
// written back with it, or, for a byte before the buffer, in the file at once. True when it changed.
bool SetGroupByte(TFileRec& f, tVn3ClickBytes& at, int k, uint8_t value) {
  // An unchanged byte returns false, so no count or write-back follows.
  if (at.Group[static_cast<size_t>(k)] == value) return false;
  const int64_t pos = at.Train + k;
  if (pos >= std::max<int64_t>(0, f.BufSource.Lead)) {
    if (!SetByte(f, static_cast<int32_t>(pos), value)) return false;
  } else {
    // The slot index of f is found by address, because the file write needs the slot number.
    int FN = 1;
    while (FN < files::MaxFileSlots && &Fs[FN] != &f) ++FN;
    // No matching slot or a failed file write returns false and leaves the group copy unchanged.
    if (&Fs[FN] != &f || !files::WriteDataBytesAt(FN, at.BufferAt + pos, &value, 1)) return false;
    // Only a position inside FBuf also updates the buffer copy; a negative one exists only in the
    // file.
    if (pos >= 0) f.FBuf[static_cast<size_t>(pos)] = value;
  }
  at.Group[static_cast<size_t>(k)] = value;
  return true;
}

}  // namespace

bool ChangeVn3Click(TFileRec& f, tTrainChangeType change, int32_t typeNumber) {
  tVn3ClickBytes at;
  if (!Vn3ClickBytes(f, at)) return false;
  switch (change) {
    case tSetSpeciesToPorpoise:
    case tSetSpeciesToDolphin:
    case tRemoveSpClass:
    case tSetSpeciesToSonar: {
      const uint8_t flag = at.Group[14];
      // The species lives in bits 2 and 3 of the train record's flag; mask 243 clears them. With
      // flag 7 and change 3, (7 & 243) | 12 gives 15.
      return SetGroupByte(f, at, 14, static_cast<uint8_t>((flag & 243) | (4 * change)));
    }
    // Trashing rewrites the click record's type byte to 251, which Vn3ClickBytes still accepts as
    // a train click.
    case tSendTrainToTrash: return SetGroupByte(f, at, kRec, 251);
    case tGiveSpeciesNumber:
      if (typeNumber < 1 || typeNumber > 6) return false;
      // The type numbers 1..6 become codes 175..180, the same codes WriteTypeNumberCodes puts in
      // the header.
      return SetGroupByte(f, at, 13, static_cast<uint8_t>(174 + typeNumber));
    default: return false;
  }
}

bool MarkVn3Click(TFileRec& f, bool mark) {
  tVn3ClickBytes at;
  if (!Vn3ClickBytes(f, at)) return false;
  const uint8_t flag = at.Group[14];
  // The mark is bit 16 of the train record's flag byte.
  return SetGroupByte(f, at, 14, static_cast<uint8_t>(mark ? flag | 16 : flag & ~16));
}

bool SetVn3ClickSpeciesCode(TFileRec& f, uint8_t code) {
  tVn3ClickBytes at;
  // Byte 13 of the train record takes the code as given, with no range check beyond its uint8_t
  // type.
  return Vn3ClickBytes(f, at) && SetGroupByte(f, at, 13, code);
}

int32_t Lk3FlagOffset(int32_t version) { return version >= 2 ? 36 : 18; }

uint8_t Lk3FlagWithSpecies(uint8_t flag, int32_t version, int32_t k) {
  // From version 2 the species is the high nibble and the low 4 bits are kept: flag 0x23 with k 1
  // gives 0x13. Earlier versions replace bits 2..4 with k.
  if (version >= 2) return static_cast<uint8_t>((flag & 15) | (16 * k));
  return static_cast<uint8_t>((flag & ~0x1C) | (k << 2));
}

// The bool argument is not used. A type number change stops here when the number is refused.
void ReclassifyFtrain(int FN, tTrainChangeType Change, bool) {
  int32_t n = 0;
  if (Change == tGiveSpeciesNumber && (n = AskTypeNumber()) == 0) return;
  ReclassifyFtrainWith(FN, Change, n);
}

void ReclassifyCtrain(int FN, tRecTime, tTrainChangeType Change) {
  TFileRec& f = Fs[FN];
  const int32_t trainNo = f.NRtypeN;
  // The train number is the type of the current record. Numbers below 5 and records too short for
  // their flag are refused before any byte is written.
  if (trainNo < 5 || !LkUsableRecord(f)) {
    files::ShowTimedMessage(5000, "Train not identified.  No change made");
    return;
  }
  const int32_t version = f.LK3version;
  const int32_t flagAt = Lk3FlagOffset(version);
  const int32_t pos = LkCurrentRecord(f);
  const uint8_t flag = f.FBuf[static_cast<size_t>(pos + flagAt)];
  // The species bits are taken from the high nibble from version 2 on, and from bits 2..4 before
  // that.
  const int32_t species = version >= 2 ? (flag >> 4) & 7 : (flag >> 2) & 7;
  std::string oldSpecies = TextOf(kLk3ReclassifySpecies, species);
  // With an encounter classifier in use, the old species is left blank. From version 2, the name
  // is otherwise looked up by the record's byte 38.
  if (files::Filters.EncSpInUse) oldSpecies.clear();
  if (version >= 2 && !files::Filters.EncSpInUse)
    oldSpecies = std::string(files::SpeciesNames[f.FBuf[static_cast<size_t>(pos + 38)]]) + "  ";
  const std::string base = "Edit:\t" + f.ShortName + "\t" + TimeText(f) + "\t";
  const std::string quality = TextOf(kLk3ReclassifyQuality, flag & 3);
  // The log line has three forms: a species change, trashing with the old quality, or a bare line
  // for other changes.
  if (Change <= tSetSpeciesToSonar)
    files::AddDataMemoLine(base + oldSpecies + TextOf(kLk3NewValue, Change) + quality + std::to_string(trainNo) + "\t");
  else if (Change == tSendTrainToTrash)
    files::AddDataMemoLine(base + "Q" + std::to_string(flag & 3) + "\tQtrash\t" + std::to_string(trainNo) + "\t");
  else
    files::AddDataMemoLine(base + "\t");
  // The digit is taken without confirmation here; TF_ReclassifyTrain has already asked through
  // AskTypeNumber.
  const int32_t n = Change == tGiveSpeciesNumber ? LastNumberKeyPressed() : 0;
  const tWritesReached reached(f);
  const int32_t count = WalkLkTrain(FN, trainNo, [&](int32_t p) {
    // Trashing rewrites the train number byte itself, so later LK walks read the record as a
    // non-click.
    if (Change == tSendTrainToTrash) return SetByte(f, p + f.RecBytes - 1, 251);
    // With an encounter classifier in use, every change clears byte 38, and only in version 2 or
    // later records.
    if (files::Filters.EncSpInUse) return version >= 2 && SetByte(f, p + 38, 0);
    if (Change == tGiveSpeciesNumber) return version >= 2 && n >= 1 && n <= 6 && SetByte(f, p + 38, 174 + n);
    if (Change > tSetSpeciesToSonar) return false;
    // Species changes rewrite the flag at the version's offset through Lk3FlagWithSpecies.
    return SetByte(f, p + flagAt, Lk3FlagWithSpecies(f.FBuf[static_cast<size_t>(p + flagAt)], version, Change));
  });
  WriteBackEdit(FN, count, reached);
}

void ReclassifyDisplayedTrains(int FN, tTrainChangeType Change) {
  int32_t n = 0;
  if (Change == tGiveSpeciesNumber && (n = AskTypeNumber()) == 0) return;
  WalkShownClicks(FN, false, [&](TFileRec& f) { return ChangeVn3Click(f, Change, n); });
  RedrawIfClickUnit();
}

void MarkFtrain(bool Mark, int FN, tRecTime TimeBeforeTrain) {
  TFileRec& f = Fs[FN];
  // The reader is placed just before the train. A minute or end record there means no train was
  // found.
  files::GoToTimeInFile(FN, TimeBeforeTrain.Mn, TimeBeforeTrain.FiveMuSec);
  if (f.NRtypeN >= 254) {
    files::ShowTimedMessage(5000, "Start of minute found.  No change made");
    return;
  }
  const int32_t T = f.NrClk.TrnIDn;
  tVn3ClickBytes at;
  // The flag is read only for the log line; it is 0 when the click's group cannot be found.
  const uint8_t flag = Vn3ClickBytes(f, at) ? at.Group[14] : 0;
  EditLogHeader("\tFile\ttime\tSpecies\tQclass\tTrain ID\tN of clicks\tchange");
  files::AddDataMemoLine("Marked Trains:\t" + f.ShortName + "\t" + TimeText(f) + "\t" +
                         TextOf(kVn3MarkSpecies, (flag >> 2) & 3) + "\t" + TextOf(kVn3MarkQuality, flag & 3) + "\t" +
                         std::to_string(T) + "\t" + std::to_string(f.NrClk.tNinIncGaps) + "\t" +
                         (Mark ? "marked" : "unmarked") + "\t");
  const tWritesReached reached(f);
  int32_t count = 0;
  {
    tEditingTrains editing;
    for (;;) {
      if (WalkEnds(f)) break;
      // Each click of train T up to the end of the minute has bit 16 set or cleared.
      if (f.NRtypeN < 184 && T > 0 && f.NrClk.TrnIDn == T && MarkVn3Click(f, Mark)) ++count;
      if (!f.InPlay) break;
      files::ReadNextRecord(FN);
    }
  }
  WriteBackEdit(FN, count, reached);
  Redraw();
}

void MarkCtrain(bool Mark, int FN, tRecTime TimeBeforeTrain) {
  TFileRec& f = Fs[FN];
  files::GoToTimeInFile(FN, TimeBeforeTrain.Mn, TimeBeforeTrain.FiveMuSec);
  if (f.NRtypeN >= 254) {
    files::ShowTimedMessage(5000, "Start of minute found.  No change made");
    return;
  }
  const int32_t trainNo = f.NRtypeN;
  if (trainNo < 5 || !LkUsableRecord(f)) {
    files::ShowTimedMessage(5000, "Train not identified.  No change made");
    return;
  }
  // The flag is read at offset 36, the version 2 layout; TF_MarkTrains refuses version 1 files.
  const uint8_t flag = f.FBuf[static_cast<size_t>(LkCurrentRecord(f) + 36)];
  EditLogHeader("\tFile\ttime\tOldSpecies\tNew value\tQclass\tTrain ID");
  files::AddDataMemoLine("Marked\t" + f.ShortName + "\t" + TimeText(f) + "\t" + TextOf(kLk3MarkSpecies, (flag >> 4) & 7) +
                         (Mark ? "marked" : "unmarked") + TextOf(kLk3MarkQuality, flag & 3) + std::to_string(trainNo) +
                         "\t");
  const tWritesReached reached(f);
  const int32_t count = WalkLkTrain(FN, trainNo, [&](int32_t p) { return SetLkMark(f, p, Mark); });
  WriteBackEdit(FN, count, reached);
  Redraw();
}

void MarkDisplayedFtrains(int FN, bool Mark) {
  WalkShownClicks(FN, false, [&](TFileRec& f) { return MarkVn3Click(f, Mark); });
  RedrawIfClickUnit();
}

void MarkDisplayedCtrains(int FN, bool Mark) {
  WalkShownClicks(FN, true, [&](TFileRec& f) {
    // Records shorter than 40 bytes, or not wholly in the buffer, are passed over.
    return f.RecBytes >= 40 && InBuffer(f, LkCurrentRecord(f), f.RecBytes) && SetLkMark(f, LkCurrentRecord(f), Mark);
  });
  RedrawIfClickUnit();
}

namespace {

// The VN3 minutes of the display range that hold a train, each handed to `minute`.
template <class Minute>
void WalkRangeMinutes(int FN, Minute minute) {
  TFileRec& f = Fs[FN];
  // The progress bar moves in about 120 steps. A 600-minute range gives a step of 5 minutes, and
  // ranges under 240 minutes step each minute.
  const int32_t step = std::max(1, files::RangeLengthMins / 120);
  int32_t next = files::RangeStartMin + step;
  files::StartProgressBar("Clearing train marks");
  files::GoToTimeInFile(FN, files::RangeStartMin, 0);
  while (f.InPlay) {
    files::ReadNextRecord(FN);
    // The callee is handed a minute for each train click it reaches. The minute walks reposition
    // the reader, and this loop goes on reading from wherever they leave it.
    if (f.NRtypeN < 184 && f.NrClk.TrnIDn > 0) minute(f.NrTime.Mn);
    // A single read can cross several steps, so the bar is advanced once for each step passed.
    while (f.NrTime.Mn >= next && f.InPlay) {
      files::StepProgressBar();
      next += step;
    }
  }
  files::EndProgressBar("");
}

// The train clicks of one VN3 minute, changed by `edit`.
template <class Edit>
void WalkVn3Minute(int FN, int32_t MinuteN, Edit edit) {
  TFileRec& f = Fs[FN];
  // Edits only train clicks of MinuteN, and stops at a minute or end record or at the next minute.
  // The buffer is written back once at the end.
  files::GoToTimeInFile(FN, MinuteN, 0);
  for (;;) {
    if (f.NRtypeN < 184 && f.NrClk.TrnIDn > 0 && f.NrTime.Mn == MinuteN) edit(f);
    if (!f.InPlay) break;
    files::ReadNextRecord(FN);
    if (WalkEnds(f) || f.NrTime.Mn > MinuteN) break;
  }
  files::WriteBackBuffer(FN);
}

}  // namespace

void MarkSelectedFtrains(int FN, bool Mark, platform::Object*) {
  // The Sender argument is not used.
  WalkRangeMinutes(FN, [&](int32_t m) { MarkOrClearFminute(Mark, m, FN); });
}

void TF_SetSelectedFtrainsSpEnc(int FN, int32_t EncCode) {
  if (!IsVn3Slot(FN) || EncCode < 0 || EncCode > 255) return;
  // The per-minute routine is called without a redraw.
  WalkRangeMinutes(FN, [&](int32_t m) { SetOrClearFminuteSpEnc(false, m, FN, EncCode); });
}

void MarkOrClearFminute(bool Mark, int32_t MinuteN, int FN) {
  WalkVn3Minute(FN, MinuteN, [&](TFileRec& f) { MarkVn3Click(f, Mark); });
}

void SetOrClearFminuteSpEnc(bool Refresh, int32_t MinuteN, int FN, int32_t EncCode) {
  // The write-back flag starts cleared, and a code outside 0..255 returns before anything is
  // written.
  Fs[FN].WriteBackChangesRequired = false;
  if (EncCode < 0 || EncCode > 255) return;
  WalkVn3Minute(FN, MinuteN, [&](TFileRec& f) { SetVn3ClickSpeciesCode(f, static_cast<uint8_t>(EncCode)); });
  if (Refresh) Redraw();
}

void TF_SetOrClearFTrainSpEnc(int32_t MinuteN, int32_t TrnN, int FN, int32_t EncCode) {
  // Only clicks of train TrnN within MinuteN take the code. A TrnN of 0 or less matches nothing.
  if (!IsVn3Slot(FN) || EncCode < 0 || EncCode > 255) return;
  Fs[FN].WriteBackChangesRequired = false;
  WalkVn3Minute(FN, MinuteN, [&](TFileRec& f) {
    if (TrnN > 0 && f.NrClk.TrnIDn == TrnN) SetVn3ClickSpeciesCode(f, static_cast<uint8_t>(EncCode));
  });
}

void MarkSelectedCtrains(int FN, bool Mark) {
  TFileRec& f = Fs[FN];
  files::GoToTimeInFile(FN, files::RangeStartMin, 0);
  while (f.InPlay) {
    files::ReadNextRecord(FN);
    // Each click record reached starts a walk of its minute. The walk moves the reader, and this
    // loop reads on from where it leaves off.
    if (f.NRtypeN < 128 && f.InPlay) MarkOrClearCminute(Mark, false, f.NrTime.Mn, FN);
  }
}

void MarkOrClearCminute(bool Mark, bool, int32_t MinuteN, int FN) {
  TFileRec& f = Fs[FN];
  files::GoToTimeInFile(FN, MinuteN, 0);
  for (;;) {
    // Every LK click record of the minute is marked, whatever its train number, if it is at least
    // 40 bytes and in the buffer.
    if (f.NRtypeN < 128 && f.NrTime.Mn == MinuteN && f.RecBytes >= 40 && InBuffer(f, LkCurrentRecord(f), f.RecBytes))
      SetLkMark(f, LkCurrentRecord(f), Mark);
    if (!f.InPlay) break;
    files::ReadNextRecord(FN);
    if (f.NRtypeN >= 254 || f.NrTime.Mn > MinuteN) break;
  }
  files::WriteBackBuffer(FN);
}

void TF_ReclassifyTrain(platform::Object* Sender) {
  if (!display::PointerTimesShown()) return;
  static constexpr std::array<const char*, 6> kItems{"SetSpeciesToPorpoise", "SetSpeciesToDolphin",
                                                     "RemoveSpClass",        "SetSpeciesToSonar",
                                                     "SendTrainToTrash",     "GivetrainSpeciesnumber1"};
  const std::string name = NameOf(Sender);
  const auto item = std::find(kItems.begin(), kItems.end(), name);
  if (item == kItems.end()) return;
  // The menu item's position in kItems gives the change type, so the names and their order must
  // match the menu built in AddTrainEditingControls.
  const auto Change = static_cast<tTrainChangeType>(item - kItems.begin());
  const int32_t FN = PointerSlot();
  if (FN == 0 || !IsTrainFile(Fs[FN])) return;
  TFileRec& f = Fs[FN];
  // Every refusal comes before the first byte is written.
  if (files::Filters.EncSpInUse && Change != tRemoveSpClass) {
    files::ShowMsg("While an encounter classifier is in use you can only remove a species classification");
    return;
  }
  int32_t n = 0;
  if (Change == tGiveSpeciesNumber && (n = AskTypeNumber()) == 0) return;
  bool single = true;
  // Only when VORN is set is the user asked between the train after the pointer and all shown;
  // otherwise one train is edited.
  if (f.VORN) {
    const int answer = files::MsgDlgAt(kOnlyAfterPointer, platform::MsgDlgType::Confirmation, platform::mbYesNo);
    if (answer != platform::mrYes && answer != platform::mrNo) return;  // closed: nothing changes
    single = answer == platform::mrYes;
  }
  tTypeCodesBefore codes;
  // The header codes are written before any click changes. If the click writes then fail to reach
  // the file, they are taken back.
  if (Change == tGiveSpeciesNumber && !WriteTypeNumberCodes(f, codes)) return;
  const tWritesReached reached(f);
  if (!single) {
    WalkShownClicks(FN, false, [&](TFileRec& g) { return ChangeVn3Click(g, Change, n); });
    if (!reached()) TakeBackTypeNumberCodes(f, codes);
    RedrawIfClickUnit();
    return;
  }
  // The reader is placed 4 pixels before the pointer. A minute record there means the train is not
  // in the first minute on screen.
  const tRecTime t = TargetAfterPointer();
  files::GoToTimeInFile(FN, t.Mn, t.FiveMuSec);
  if (f.NRtypeN >= 254) {
    files::ShowTimedMessage(
        5000, "Start of minute found. Move display window so that your target train is in the first minute shown.");
    return;
  }
  EditLogHeader("\tFile\ttime\tOldSpecies\tNew value\tQclass\tTrain ID");
  // VORN selects the VN3 editor; otherwise the LK3 editor runs on the same target.
  if (f.VORN)
    ReclassifyFtrainWith(FN, Change, n);
  else
    ReclassifyCtrain(FN, t, Change);
  if (!reached()) TakeBackTypeNumberCodes(f, codes);
  RedrawIfClickUnit();
}

void TF_MarkTrains(platform::Object* Sender) {
  if (!display::PointerTimesShown()) return;
  const int32_t FN = PointerSlot();
  // ftVN2 passes this check too, and VORN then decides which editor runs.
  if (FN == 0 || !Fs[FN].Open ||
      (Fs[FN].FileType != files::ftVN2 && Fs[FN].FileType != files::ftLK3 && Fs[FN].FileType != files::ftVN3)) {
    files::ShowMsg("Pointer must be over an VN3 or LK3 file display area");
    return;
  }
  TFileRec& f = Fs[FN];
  if (f.FileType == files::ftLK3 && f.LK3version == 1) {
    files::ShowMsg("LK3 file version is too early to allow train marking");
    return;
  }
  // Only the MarkTrain item marks; UnmarkTrains, or any other sender, clears marks.
  const bool Mark = NameOf(Sender) == "MarkTrain";
  // No marks every train shown, Yes marks the train after the pointer, and any other answer does
  // nothing.
  const int answer = files::MsgDlgAt(kOnlyAfterPointer, platform::MsgDlgType::Confirmation, platform::mbYesNo);
  if (answer == platform::mrNo) {
    if (f.VORN)
      MarkDisplayedFtrains(FN, Mark);
    else
      MarkDisplayedCtrains(FN, Mark);
    return;
  }
  if (answer != platform::mrYes) return;
  const tRecTime t = TargetAfterPointer();
  if (f.VORN)
    MarkFtrain(Mark, FN, t);
  else
    MarkCtrain(Mark, FN, t);
}

void TF_MarkSelectedTrainsClick(platform::Object* Sender) {
  int32_t FN = 0;
  // The first open LK3 or VN3 slot is the one edited.
  for (int i = 1; i <= files::MaxFileSlots && FN == 0; ++i)
    if (IsTrainFile(Fs[i])) FN = i;
  if (FN == 0) {
    files::ShowMsg("No LK3 or VN3 file found");
    return;
  }
  // The MarkSelectedTrains button marks; the clear button removes marks.
  const bool Mark = files::IsMainWindowControl(Sender, "MarkSelectedTrains");
  if (auto* c = dynamic_cast<platform::Control*>(Sender)) c->SetCaption("wait");
  auto restore = [] {
    files::SetMainWindowCaption("MarkSelectedTrains", "Mark selected trains");
    files::SetMainWindowCaption("RemoveAllSelectedMarksBtn", "Clear all train marks");
  };
  TFileRec& f = Fs[FN];
  if (f.FileType == files::ftVN3) {
    MarkSelectedFtrains(FN, Mark, Sender);
  } else if (f.LK3version == 1) {
    files::ShowMsg(
        "LK3 file version is too early to allow train marking.\nReprocess the LK1 file using the latest version of "
        "Lisk.exe");
    restore();
    return;
  } else if (NameOf(Sender) != "WriteThirdPartySpeciesIntoVN3TrnsBtn") {
    MarkSelectedCtrains(FN, Mark);
  }
  // The "wait" caption is held for a second before both button captions are restored.
  files::WaitMs(1000);
  restore();
}

void AddTrainEditingControls(platform::Form& f) {
  // The menu's own order and captions come with the display's list of its items; whichever is
  // made first makes an item, the other finds it.
  auto& menu = f.Get<platform::PopupMenu>("ZoomMenu");
  const std::pair<const char*, const char*> items[] = {
      {"SetSpeciesToPorpoise", "Set train species to NBHF"},
      {"SetSpeciesToDolphin", "    Set train species to 'other cet'"},
      {"RemoveSpClass", "    Set species to unclassed"},
      {"SetSpeciesToSonar", "    Set train species to sonar"},
      {"SendTrainToTrash", "Send train to trash"},
      {"GivetrainSpeciesnumber1", "        Give train a type number"},
      {"MarkTrain", "Mark this train"},
      {"UnmarkTrains", "        Unmark this train"}};
  // An item already on the form is reused and only its handler is set. Names starting with Mark or
  // Unmark go to TF_MarkTrains and the rest to TF_ReclassifyTrain.
  for (const auto& [name, caption] : items) {
    platform::MenuItem* item = f.Find<platform::MenuItem>(name);
    if (!item) item = menu.AddItem(name, caption);
    item->OnClick = std::string_view(name).starts_with("Mark") || std::string_view(name).starts_with("Unmark")
                        ? TF_MarkTrains
                        : TF_ReclassifyTrain;
  }
  auto& page = f.Get<platform::TabSheet>("FileDetails");
  auto* mark = display::Put<platform::Button>(page, "MarkSelectedTrains", 700, 322, 220, 28);
  mark->SetCaption("Mark selected trains");
  mark->OnClick = TF_MarkSelectedTrainsClick;
  auto* clear = display::Put<platform::Button>(page, "RemoveAllSelectedMarksBtn", 700, 356, 220, 28);
  clear->SetCaption("Clear marks from 1 file");
  clear->OnClick = TF_MarkSelectedTrainsClick;
}

}  // namespace classifier
