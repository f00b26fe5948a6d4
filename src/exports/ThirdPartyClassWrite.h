#pragma once
// Writing imported train classes into a VN3 file: the species code of every train click (byte 13
// of the train record before it) and the classes with the classifier's name in the header. The
// changes are gathered in one read-only pass through a file slot and then written into a copy of
// the file that replaces it only when complete, so that a stop or a failure leaves the file as it
// was. No record moves, so the file's minute map stays valid.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "exports/ThirdPartyClassList.h"

namespace exports {

// The header bytes 360..459 that hold the six encounter species and the classifier's name.
inline constexpr int kClassHeaderFirst = 360;
inline constexpr int kClassHeaderBytes = 100;
using tClassHeader = std::array<uint8_t, kClassHeaderBytes>;

// `now` (bytes 360..459 of a header) with the classes (at most six, in header slot order; names
// in UTF-8, Latin-1 in the file) and the classifier's name. Each name's bytes are zero-filled
// before the name goes in, cut to 8 (classes) or 12 (classifier) bytes; slots past the classes get
// code 0 and zero name bytes. Bytes 408..439, 446 and 447 stay as they were.
tClassHeader ClassHeaderBytes(const tClassHeader& now, std::span<const tImportClass> classes,
                              const std::string& classifier);

// A class name as a VN3 header holds it: its first 8 characters, each one Latin-1 byte.
std::string HeaderClassName(const std::string& name);

// The copy is written in blocks of this size; `stop` is asked once per block.
inline constexpr int64_t kClassCopyBlockBytes = int64_t{4} << 20;

struct tClassPatch {
  int64_t Offset = 0;
  uint8_t Byte = 0;
};

// What writing a file's classes changes.
struct tClassPlan {
  std::string Path;
  std::vector<tClassPatch> Patches;  // in file order, only bytes that change
  int32_t Listed = 0;                // list trains of the file
  int32_t Found = 0;                 // of them, a train click lies at their minute and tick
  int32_t TrainsUpdated = 0;         // trains of the file given a listed class
  bool Ok = false;
  bool Stopped = false;
  std::string Error;  // the file's name and the reason, when not Ok and not stopped
};

// The changes for the VN3 file open in slot FN: from the file's first minute, every train click
// gets code 0 unless its train (minute and train number) has a listed train starting at exactly
// its minute and tick, which gives its class (the later of two list lines for one train); the
// header gets the classes and the classifier (ClassHeaderBytes). `stop` is asked once per minute.
tClassPlan GatherClassPatches(int FN, const FileRec& list, std::span<const tImportClass> classes,
                              const std::string& classifier, const std::function<bool()>& stop);

// Writes the plan into a copy of its file that then takes the file's name. A read-only file is
// refused before anything is written. True when the file was replaced; otherwise the file is as
// it was, with no copy left, and the plan says whether it was stopped or why it failed. `stop` is
// asked once per block.
bool ApplyClassPatches(tClassPlan& plan, const std::function<bool()>& stop);

}  // namespace exports
