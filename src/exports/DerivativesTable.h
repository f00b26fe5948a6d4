#pragma once
// The classifier derivatives table: for every train the classifier finds, one line of 212 values,
// the train's file, minute and start, the classifier's own features of the train and its metrics
// of the train's minute, from which it takes its species decisions. Other people build and test
// classifiers of their own on these tables.
//
// Column 1 is the text "FileID" (the VN1 file's short name); the others are 32-bit integers in
// plain decimal, but two Booleans of the minute, which are "-1" or "0". The header names the
// columns by their short names ("a1", "tm93"), or by the long names (the classifier's own) for a
// developer who has given the admin password. Six values stand in two columns each.

#include <array>
#include <cstdint>
#include <string>

#include "classifier/Records.h"

namespace exports {

inline constexpr int kDerivativeColumnCount = 212;

// One column: where its value is read. A column with no field (beyond the first) names a metric
// that this classifier does not keep; it is written as the value a fresh record holds, 0.
struct tDerivativeColumn {
  const char* Short;
  const char* Long;
  int32_t classifier::tFtrainHead::*Train = nullptr;
  int32_t classifier::tCurMinuteRec::*Minute = nullptr;
  bool classifier::tCurMinuteRec::*Flag = nullptr;
};

// The columns in file order.
const std::array<tDerivativeColumn, kDerivativeColumnCount>& DerivativeColumns();

// The header line, without its line end: the long names when `useAdmin` (admin mode) and
// `accepted` (the admin password given), else the short names.
std::string BuildDerivativesHeader(bool useAdmin, bool accepted);

// A file's short name as the table's first column: UTF-8 (a name that is not is read as
// Windows-1252), control characters, which would split the line, as blanks.
std::string DerivativesFileId(const std::string& shortName);

// The line of one train, without its line end: `fileId`, then the train's and its minute's values.
std::string DerivativesLine(const std::string& fileId, const classifier::tFtrainRec& train,
                            const classifier::tCurMinuteRec& minute);

}  // namespace exports
