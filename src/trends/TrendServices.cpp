/*
 * Supplies the message sink's default time stamp for log lines.
 */
#include "trends/TrendServices.h"

#include "trends/TrendText.h"

namespace trends {

// Sinks that don't override NowText stamp with NowDateTimeText.
std::string tTrendMessageSink::NowText() { return NowDateTimeText(); }

}  // namespace trends
