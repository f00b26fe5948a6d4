#pragma once
// Editing trains by hand in open train files: the species class of a train, the trash, a type
// number, the mark, and the species code of the third party import. Edits change bytes of the
// slot buffer FBuf of the record just read, set WriteBackChangesRequired, and every routine ends
// with WriteBackBuffer (which reports a failed write); no record is inserted or removed.
// Routines with F in their names serve VN3 files, those with C LK3 files; the slot's VORN flag
// chooses.

#include <array>
#include <cstdint>

#include "files/FileSlot.h"
#include "platform/Core.h"
#include "platform/Form.h"

namespace classifier {

enum tTrainChangeType : uint8_t {
  tSetSpeciesToPorpoise,
  tSetSpeciesToDolphin,
  tRemoveSpClass,
  tSetSpeciesToSonar,
  tSendTrainToTrash,
  tGiveSpeciesNumber,
  tChangeNotSpecified
};

// ---- byte edits of the record just read ----

// The train record and raw click record of the VN3 train click the slot reader returned last,
// counted from FBuf[0]; a group that began in the block before lies partly before the buffer and is
// read from the file there. False when the bytes are not a train record and a click (damage, or a
// click of no train), so that nothing is written where it does not belong.
struct tVn3ClickBytes {
  int64_t Train = -1;  // the 249 record; the click record follows it
  int64_t BufferAt = -1;  // the file position of FBuf[0]
  std::array<uint8_t, 32> Group{};  // both records as they stand
};
bool Vn3ClickBytes(const files::TFileRec& f, tVn3ClickBytes& at);

// The change applied to one VN3 train click; typeNumber 1..6 for tGiveSpeciesNumber. True when a
// byte changed (WriteBackChangesRequired is then set).
bool ChangeVn3Click(files::TFileRec& f, tTrainChangeType change, int32_t typeNumber);
bool MarkVn3Click(files::TFileRec& f, bool mark);
bool SetVn3ClickSpeciesCode(files::TFileRec& f, uint8_t code);

// The LK3 flag byte: its offset in a record of version `version`, and the byte with species
// class k (tSpClass 0..3) in the coding the LK reader reads back.
int32_t Lk3FlagOffset(int32_t version);
uint8_t Lk3FlagWithSpecies(uint8_t flag, int32_t version, int32_t k);

// ---- walks ----

void ReclassifyFtrain(int FN, tTrainChangeType Change, bool SingleTrain);
void ReclassifyCtrain(int FN, files::tRecTime TimeBeforeTrain, tTrainChangeType Change);
void ReclassifyDisplayedTrains(int FN, tTrainChangeType Change);
void MarkFtrain(bool Mark, int FN, files::tRecTime TimeBeforeTrain);
void MarkCtrain(bool Mark, int FN, files::tRecTime TimeBeforeTrain);
void MarkDisplayedFtrains(int FN, bool Mark);
void MarkDisplayedCtrains(int FN, bool Mark);
void MarkSelectedFtrains(int FN, bool Mark, platform::Object* Sender);
void MarkSelectedCtrains(int FN, bool Mark);
void MarkOrClearFminute(bool Mark, int32_t MinuteN, int FN);
void MarkOrClearCminute(bool Mark, bool Refresh, int32_t MinuteN, int FN);
// The third party import: species code EncCode into the trains of a VN3 file.
void TF_SetOrClearFTrainSpEnc(int32_t MinuteN, int32_t TrnN, int FN, int32_t EncCode);
void TF_SetSelectedFtrainsSpEnc(int FN, int32_t EncCode);
void SetOrClearFminuteSpEnc(bool Refresh, int32_t MinuteN, int FN, int32_t EncCode);

// ---- handlers ----

// The pop-up menu's species, trash and type-number items; the mark items; the two mark buttons
// of the "Filters +files" page (also called by the batch mark clearing).
void TF_ReclassifyTrain(platform::Object* Sender);
void TF_MarkTrains(platform::Object* Sender);
void TF_MarkSelectedTrainsClick(platform::Object* Sender);

// The number of the digit key pressed last on the main window (0: none yet).
int32_t LastNumberKeyPressed();

// The pop-up menu items and the two buttons, on the main window being built.
void AddTrainEditingControls(platform::Form& f);

}  // namespace classifier
