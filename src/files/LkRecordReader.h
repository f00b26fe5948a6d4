#pragma once
// The reader of the previous generation's data files (LK1 clicks, LK2 and LK3 trains): records of
// the header's length RecBytes whose last byte is their kind (0..127 a click and its train number,
// 128..250 a wrong kind read as a click of train 0, 251..253 skipped, 254 a minute record, 255 the
// end). It plugs into the record stream (RecordStream.h), which seeks and calls it; the filter
// tests are those of FilterTests.h.
//
// Record bytes that a layout places at or past the record's kind byte (a header whose record length
// is too short for its file type) read as 0, so that no field comes from the next record.

#include <cstdint>

namespace files {

// Decodes the record at BufPosn of slot FN, moves past it and applies the filters; true for a
// record of interest: a click that passes the filters (any click with IgnoreFilters ticked), a
// click whose tick is 0 (NRtypeN 253, blank, not filtered), a minute record or the end. A call
// that finds nothing left in the buffer reads the next block and decodes its first record; with
// nothing left in the file, or a record the file holds only part of, the slot ends (NRtypeN 255).
// A minute record past RangeEndMin ends play undecoded, the buffer position staying on it.
bool ReadNextLKRecord(int FN);

// The minute record at BufPosn into MinuteRec without moving on; fields the record does not carry
// keep their values. NrClk is blanked and the tick set to 0.
void DecodeLKMinuteRecord(int FN);

// The next block of whole records into FBuf (a changed buffer written back first); the slot ends
// when it holds no whole record.
void RefillLKBuffer(int FN);

// NBHF index 0..32 of an LK click: how much its cycles, envelope, amplitude and bandwidth look like
// a porpoise click's, for clicks of more than 4 cycles at 108..155 kHz.
int32_t LKClickNBHFindex(int32_t khz, int32_t ncyc, int32_t envelope, int32_t maxPkRaw, int32_t bw);

// Makes the record stream read LK slots with this reader; InitFileSlots calls it at start-up.
void InstallLKRecordReader();

}  // namespace files
