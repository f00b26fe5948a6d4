#pragma once
// The wav index beside a data file made from wav data: a text file of the data file's name with
// ".txt", one line per source wav file. Characters 1..8 of a line give the minute and characters
// 4..5 the second (the two fields overlap, as the files are written).

namespace files {

// Reads the index of slot FN into WavFileTimes (entry 0 stays empty, one entry per line from 1)
// and keeps it open in WavIndexFile until the slot is closed. A missing index is skipped silently;
// one that cannot be opened is reported and the slot goes on without it.
void ReadWavIndexFile(int FN);

}  // namespace files
