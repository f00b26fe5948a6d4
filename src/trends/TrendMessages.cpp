/*
 * Turns a message code into log lines and message boxes. LogTrendMessage splits the code into a
 * kind, the text before its first digit, and a number, the rest. It then walks kCodedTexts twice:
 * first it applies every entry of that kind marked kAnyNumber, then every entry whose number
 * matches. So a kind's common line comes before the number's own line or box. Fill puts the sink's
 * time text, the caller's argument and the whole code into each text. The sink does the writing
 * and showing, and the table is read-only.
 */
#include "trends/TrendMessages.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>
#include <utility>

#include "trends/TrendText.h"

namespace trends {

namespace {

// Unparsable or negative numbers become 0, never -1, so this marker never matches a parsed number.
constexpr int kAnyNumber = -1;

// Texts with the placeholders {now}, {arg} and {code}.
struct tCodedText {
  const char* Kind;
  int Number;  // kAnyNumber: the kind's common line, written for every number
  tLogColour Colour;
  const char* Line;  // nullptr: no log line
  const char* Box;   // nullptr: no message box
};

// Shared by ERVD and ERPD as their common line, so every numbered error of either kind is followed
// in the log by this stop notice.
constexpr const char* kReadFailedLine = "\tData reading failed. Trend analysis stopped at {now}. Please restart.";

constexpr tCodedText kCodedTexts[] = {
    {"StartAnalysis", kAnyNumber, tLogColour::Black, "\r\nStarted trend analysis at {now}", nullptr},
    {"Completed", kAnyNumber, tLogColour::Green, "\tTrend analysis completed at {now}.",
     "View graphs and more results via buttons on trend analysis page."},

    {"ERVD", kAnyNumber, tLogColour::Red, kReadFailedLine, nullptr},
    {"ERVD", 0, tLogColour::Red, nullptr, "Data reading failed. Error code: {code}"},
    {"ERVD", 1, tLogColour::Red, nullptr, "Data reading stopped by user. Error code: {code}"},
    {"ERVD", 2, tLogColour::Red, nullptr, "Data reading failed. Error code: {code}"},
    {"ERVD", 3, tLogColour::Red, nullptr, "Data reading failed. Invalid day number on line {arg}. Error code: {code}"},
    {"ERVD", 4, tLogColour::Red, nullptr,
     "Data reading failed. Check line {arg} for errors or tabs at the end of the data line. Error code: {code}"},
    {"ERVD", 5, tLogColour::Red, nullptr,
     "Data reading from line {arg} skipped due to empty data position. Error code: {code}"},

    {"WRVD", 0, tLogColour::Olive, "\tUnknown warning reading data", nullptr},
    {"WRVD", 1, tLogColour::Olive, "\tWARNING: Data duplication in {arg}. Warning code: {code}", nullptr},
    {"WRVD", 2, tLogColour::Olive, "\tWARNING: Data duplication in {arg}. Warning code: {code}", nullptr},

    {"ERVDH", kAnyNumber, tLogColour::Red,
     "\tFile structure does not match a PYRA data structure. PLease check file or rerun original data.", nullptr},
    {"ERVDH", 0, tLogColour::Red, nullptr, "Unknown file structure. Error code: Unknown error"},
    {"ERVDH", 1, tLogColour::Red, nullptr,
     "Unexpected file headers. Please check the data file or rerun the original data files. Error code: {code}"},
    {"ERVDH", 2, tLogColour::Red, nullptr,
     "The file structure does not match that of PYRA data file. Please check it or rerun the original data "
     "files. Error code: {code}"},

    {"ERPD", kAnyNumber, tLogColour::Red, kReadFailedLine, nullptr},
    {"ERPD", 0, tLogColour::Red, nullptr, "Data reading failed. Error code: {code}"},
    {"ERPD", 1, tLogColour::Red, nullptr, "\t{arg} is of the wrong/different file type. Error code: {code}"},
    {"ERPD", 2, tLogColour::Red, nullptr, "Could not open any files. Trend analysis reset. Error code: {code}"},
    {"ERPD", 3, tLogColour::Red, nullptr, "Too few data lines {arg}. Error code: {code}"},
    {"ERPD", 4, tLogColour::Red, nullptr, "No sites found. Restart trend analysis. Error code: {code}"},

    {"WRPD", 0, tLogColour::Olive, "\tUnknown warning reading data", nullptr},
    {"WRPD", 1, tLogColour::Olive,
     "\tWarning: Metric changed to Nclx/day with no filters as files are {arg}. Warning code: {code}", nullptr},
    {"WRPD", 2, tLogColour::Olive,
     "\tWarning: Time Present/day is only available from Vorn data files. Warning code: {code}", nullptr},
    {"WRPD", 3, tLogColour::Olive, "\tWarning: Could not open {arg}", nullptr},

    {"WAD", 0, tLogColour::Olive, "\tUnknown warning analysing data", nullptr},
    {"WAD", 1, tLogColour::Olive, "\tWARNING: Number of resampling runs is low (N = {arg}). Warning code: {code}",
     nullptr},
    {"WAD", 2, tLogColour::Olive, nullptr, "Data reading stopped by user. Error code: {code}"},

    {"EAD", 0, tLogColour::Red, "\tUnknown error analysing data", nullptr},
    {"EAD", 1, tLogColour::Olive, "\tOut of range error while marking matched data. Error code: {code}", nullptr},
};

std::string Fill(const char* text, const std::string& now, const std::string& argument, const std::string& code) {
  // Pointers to the caller's strings, so the table of fields copies no text.
  const std::pair<std::string_view, const std::string*> fields[] = {{"{now}", &now}, {"{arg}", &argument}, {"{code}", &code}};
  std::string out;
  for (std::string_view rest(text); !rest.empty();) {
    const auto field = std::find_if(std::begin(fields), std::end(fields),
                                    [&](const auto& f) { return rest.substr(0, f.first.size()) == f.first; });
    if (field != std::end(fields)) {
      out += *field->second;
      rest.remove_prefix(field->first.size());
    } else {
      out += rest.front();
      rest.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace

void LogTrendMessage(tTrendMessageSink& sink, const std::string& code, const std::string& argument) {
  // With no digit this is code.end(): the kind is the whole code and the number text is empty.
  const auto firstDigit =
      std::find_if(code.begin(), code.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  const std::string kind(code.begin(), firstDigit);
  int64_t parsed = 0;
  // A number that fails to parse or lies outside 0..INT32_MAX is taken as 0, so such a code gets
  // its kind's number-0 entry. For example, "WRVD99999999999" logs "Unknown warning reading data".
  const int number =
      TryParseInt64(std::string(firstDigit, code.end()), parsed) && parsed >= 0 && parsed <= INT32_MAX
          ? static_cast<int>(parsed)
          : 0;

  // Read once, so every line and box of one call shows the same time.
  const std::string now = sink.NowText();
  const auto apply = [&](const tCodedText& entry) {
    if (entry.Line) sink.AddTrendLogLine(entry.Colour, Fill(entry.Line, now, argument, code));
    if (entry.Box) sink.ShowMessage(Fill(entry.Box, now, argument, code));
  };
  // First pass: the kind's common entries, written for any number.
  for (const tCodedText& entry : kCodedTexts) {
    if (kind == entry.Kind && entry.Number == kAnyNumber) apply(entry);
  }
  // Second pass: the entries for this exact number. A kind with no entry for the number writes
  // only its common line, if it has one.
  for (const tCodedText& entry : kCodedTexts) {
    if (kind == entry.Kind && entry.Number == number) apply(entry);
  }
}

}  // namespace trends
