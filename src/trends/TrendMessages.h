#pragma once
// The coded messages of the trend window's log.

#include <string>

#include "trends/TrendServices.h"

namespace trends {

// Writes the log line of `code` (such as "ERVD0003" or "Completed") and shows its message box,
// if it has one. The code's kind is the text before its first digit, its number the rest.
void LogTrendMessage(tTrendMessageSink& sink, const std::string& code, const std::string& argument);

}  // namespace trends
