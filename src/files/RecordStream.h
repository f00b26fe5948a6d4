#pragma once
// The record stream of the file slots: seek all slots or one slot to a time, read the next record
// of interest (a click that passed the filters, a minute record or the end), and write a changed
// record buffer back. It is the only way to read a data file; the VN reader (16-byte records,
// first byte the kind) is here, the LK reader plugs in through StreamServices.
//
// After ReadNextRecord(FN) the slot holds the record: NRtypeN (below 184 a click, 253 a click
// voided in place, 254 a minute record, 255 the end), NrTime, NrClk, MinuteRec, LastMinuteRec,
// and InPlay (false: nothing further; the record in hand may still be the last minute record
// of the range or the end). After GoToTimeInFile the slot reads on from the record where the
// target minute starts; a seek inside the buffer keeps the bytes before that record in FBuf
// (BufSource.Lead of them), so code that indexes FBuf from 0 or walks it to the end of its block
// calls StartBufferAtSeekTarget first. Records from the target on are where the reader expects
// them either way.
//
// Writers of data records of an open file go through FBuf and WriteBackBuffer; code that writes
// record bytes straight into a slot's stream calls NoteDataFileWrite, so that no slot serves a
// seek from bytes it read before.

#include <cstdint>

#include "files/FileSlot.h"

namespace files {

// The LK record reader, which lives in its own file, installs its functions here: reading on to
// the next record of interest, and decoding the minute record at a seek position. Until it does,
// LK slots give no records.
struct tStreamServices {
  void (*ReadLKToRecordOfInterest)(TFileRec& f, int FN) = nullptr;
  void (*DecodeLKMinuteRecord)(int FN) = nullptr;
};
tStreamServices& StreamServices();

// GoToTimeInFile for every open slot, in slot order.
void GoToTimeInAllFiles(int32_t Mn, int32_t FiveMuSec);

// Positions slot FN on the first record of interest at or after (Mn, FiveMuSec): a minute
// before the file starts gives its first minute; a minute after its last logged (or last mapped)
// minute leaves it not playing. An unmapped slot is mapped first when the target lies after its
// first minute. A buffer with unwritten changes is written back before it is replaced.
void GoToTimeInFile(int FN, int32_t Mn, int32_t FiveMuSec);

// Reads on until a record of interest or the end of play; nothing when the slot is not playing.
void ReadNextRecord(int FN);

// Decodes the one VN record at BufPosn, moves past it and applies the filters; true for a
// record of interest. Damaged records (a click with tick 0, a 255 record that is not the end)
// are voided in place as 253 and written back, unless the file was opened read-only.
bool ReadNextVNRecord(int FN);

// Makes the file hold the first NumBytesRead bytes of FBuf where they were read from (the stream
// stands just after them): only the bytes that differ from the file are written, none of the
// bytes a seek kept before its target. NumBytesWritten
// is the buffer's byte count once the file holds them, 0 when the write failed ("Writeback
// failed" for 2 s) or the file was opened read-only. Clears WriteBackChangesRequired.
void WriteBackBuffer(int FN);

// The next block of whole records from the stream into FBuf (after writing back a changed
// buffer); the slot stops when none come.
void RefillBuffer(int FN);

// Makes FBuf start at the record the last GoToTimeInFile went to, with the block a fresh read
// there gives, the bytes a seek inside the buffer kept before it moved away (BufPosn moves with
// them); nothing when FBuf starts there already. The slot reads on as before.
void StartBufferAtSeekTarget(int FN);

// The file position of FBuf[0]: bytes there and after were read from it; -1 when unknown.
int64_t BufferFilePosition(const TFileRec& f);

// Reads n bytes of the slot's file at `pos` without moving its stream; false when they are not all
// there.
bool ReadDataBytesAt(const TFileRec& f, int64_t pos, uint8_t* data, int32_t n);

// Writes n bytes into the slot's file at `pos` at once, for a record the buffer no longer holds; the
// stream reads on where it stood. A failure is reported and counted as a failed write-back; a slot
// opened read-only writes nothing (false).
bool WriteDataBytesAt(int FN, int64_t pos, const uint8_t* data, int32_t n);

// Counts writes that bypass WriteBackBuffer (see above).
void NoteDataFileWrite();

// Write-backs that failed since the program started. A job whose changes go through several
// buffers compares it before and after, so that it does not report changes as made when one of
// the buffers did not reach the file.
uint64_t WriteBackFailureCount();

}  // namespace files
