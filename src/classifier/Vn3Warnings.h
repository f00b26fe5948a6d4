#pragma once
// The file warnings of a VN3 file: every click tallied by class, quality and click rate, every
// logging minute by threshold, noise and tilt; from the tallies twelve warnings and a risk sum,
// written into the file's header (risk-reporting version 2: byte 63 = 2, bytes 241 and 242 the
// warning bits and the risk sum, byte 244 the NBHF mode), and the columns "Path" to "Angle off
// vertical" of the batch result table. They run for each file the classifier makes and, from
// "Generate version 2 file warnings", over VN3 files the user chooses.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace classifier {

// The tallies of one file.
struct tWarningTallies {
  std::array<int32_t, 4> Q{};  // clicks of quality class 0..3
  int32_t AllClicks = 0;
  int32_t NBHFclicks = 0, DOLclicks = 0, UNXclicks = 0, SONclicks = 0;
  int32_t FastNBHF = 0, SlowNBHF = 0, FastDOL = 0, SlowDOL = 0, FastUNX = 0, HFsonar = 0;
  std::array<int32_t, 256> NBHFkHZ{};  // NBHF clicks by kHz
  int32_t MinsON = 0, SedMins = 0;
  int64_t SumAngle = 0, SumDeadband = 0;
};

// The lowest kHz of 20..220 with the most NBHF clicks; 0 when none lies there.
int32_t NBHFmodeOf(const tWarningTallies& t);

// The twelve warnings (1 = holds) and the risk sum of a file's tallies.
struct tWarnings {
  std::array<bool, 12> Holds{};
  int32_t RiskSum = 0;
  int32_t Byte241() const;
  int32_t Byte242() const;  // warnings 9..12 in bits 0..3, the risk sum in bits 7..4
};
tWarnings EvaluateWarnings(const tWarningTallies& t, int32_t modeKHZ, int32_t targetKHZ);

// The texts handed back: Str1 the file columns, Str2 the risk sum and the twelve warnings.
struct tStringArr {
  std::string Str1, Str2, Str3;
};

// JustClassified: the file in slot 1, as the classifier leaves it; otherwise the batch over chosen
// VN3 files. Texts get the results of the last file tallied.
void GenerateVN3Warnings(bool JustClassified, platform::Object* Caller, tStringArr& Texts);
// Tallies slot 1 (the whole file, every click, kHz from the duration; the filters and boxes as they
// were afterwards), evaluates and writes the header; the batch's button adds the line to the
// Results memo.
void TallyVN3Warnings(platform::Object* Caller, tStringArr& Texts);
// Str2 from the tallies of slot 1's file, the header written.
std::string EvaluateVN3Warnings(const tWarningTallies& t);
// Header bytes 63 (2), 241, 242 and 244 of slot 1's file, in place; false, with the file's name
// and the system's reason in the errors memo, when they could not be written.
bool WriteWarningsToHeader(int32_t Byte241, int32_t Byte242, int32_t ModeKHZ);

// "Generate version 2 file warnings".
void TF_ApplyV2errorBtnClick(platform::Object* Sender);

}  // namespace classifier
