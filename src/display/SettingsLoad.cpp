#include "display/SettingsLoad.h"

#include "files/Messages.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <stdexcept>

namespace display {

namespace {

bool gLoadingEdit = false;

struct tLoadingEdit {
  tLoadingEdit() { gLoadingEdit = true; }
  ~tLoadingEdit() { gLoadingEdit = false; }
  tLoadingEdit(const tLoadingEdit&) = delete;
  tLoadingEdit& operator=(const tLoadingEdit&) = delete;
};

std::string NotAnInteger(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

// A value as a refusal names it: a long one by its length.
std::string Named(const std::string& value) {
  constexpr size_t kLongestQuoted = 32;
  const size_t n = platform::CharacterCount(value);
  return n <= kLongestQuoted ? "'" + value + "'" : "a value of " + std::to_string(n) + " characters";
}

// Why the edit cannot take `value` from a file, or "" when it can (its change handler aside).
std::string WhyNot(const platform::Edit& edit, const std::string& value, const std::optional<tWholeNumbers>& range) {
  if (edit.NumbersOnly() && !platform::AllDigits(value)) return NotAnInteger(value);
  if (!range) return "";
  // As the handlers read it: a text that is no number counts as 0.
  const int32_t v = files::StrToIntDef(value, 0);
  if (v < range->Min || v > range->Max)
    return "'" + value + "' is not a whole number from " + std::to_string(range->Min) + " to " +
           std::to_string(range->Max);
  return "";
}

// The room of a message: the main window's, over which it shows, within the screen's.
int MessageRoom() {
  const int screen = platform::desktop().WorkArea().Height();
  const platform::Form* main = platform::app().MainForm();
  return main ? std::min(main->ClientHeight(), screen) : screen;
}

}  // namespace

bool tSettingsLoad::Longer(std::string_view section, std::string_view key, const std::string& value, size_t length,
                           size_t limit, std::string_view holder, const std::string& def) {
  if (length <= limit) return false;
  const size_t n = platform::CharacterCount(value);
  // A holder that counts some characters as more than one says so, or its limit would seem kept.
  const std::string counted =
      length == n ? "" : " (" + std::to_string(length) + " as " + std::string(holder) + " counts them)";
  Refuse(section, key,
         "a value of " + std::to_string(n) + " characters" + counted + " is longer than " + std::string(holder) +
             " holds (" + std::to_string(limit) + ")",
         def);
  return true;
}

// `def` is a copy: it may be the edit's own text, which the load changes.
void tSettingsLoad::SetEdit(platform::Edit& edit, std::string_view section, std::string_view key, std::string def,
                            std::optional<tWholeNumbers> range) {
  // A tab that a file written by hand (or by an older writer) holds goes, as from a user's paste.
  const std::string value = platform::WithoutControls(ini_.ReadString(section, key, def));
  // The default is what a refusal gives anyway; some are longer than a user may type.
  if (value != def) {
    if (Longer(section, key, value, platform::Utf16Length(value), static_cast<size_t>(edit.TypedLimit()), "its edit",
               def)) {
      edit.SetText(def);
      return;
    }
    if (const std::string why = WhyNot(edit, value, range); !why.empty()) {
      Refuse(section, key, why, def);
      edit.SetText(def);
      return;
    }
  }
  try {
    const tLoadingEdit loading;
    edit.SetText(value);
  } catch (const std::invalid_argument&) {
    // A handler's own conversion error, which the user saw while typing the text.
  }
}

int tSettingsLoad::ReadIndex(std::string_view section, std::string_view key, int def, int count) {
  if (!ini_.ValueExists(section, key)) return def;
  const std::string value = ini_.ReadString(section, key, "");
  // Read as the file's other numbers are; one that is no number reads as -1, no state either.
  if (const int v = ini_.ReadInteger(section, key, -1); v >= 0 && v < count) return v;
  Refuse(section, key, Named(value) + " is not one of 0 to " + std::to_string(count - 1), std::to_string(def));
  return def;
}

std::string tSettingsLoad::ReadText(std::string_view section, std::string_view key, const std::string& def,
                                    size_t limit, std::string_view holder) {
  std::string value = ini_.ReadString(section, key, def);
  if (value != def && Longer(section, key, value, platform::CharacterCount(value), limit, holder, def)) return def;
  return value;
}

void tSettingsLoad::Refuse(std::string_view section, std::string_view key, const std::string& why,
                           const std::string& def) {
  refused_.push_back("[" + std::string(section) + "] " + std::string(platform::TrimBlanks(key)) + ": " + why + "; \"" +
                     def + "\" is used instead");
}

void tSettingsLoad::Report() {
  if (refused_.empty()) return;
  const std::vector<std::string> refused = std::move(refused_);
  refused_.clear();
  const auto message = [&](size_t named) {
    std::string text = "Not taken from " + ini_.FileName() + ":";
    for (size_t i = 0; i < named; ++i) text += "\n" + refused[i];
    if (named < refused.size())
      text += "\n... and " + std::to_string(refused.size() - named) + " more keys, each left at its default";
    return text;
  };
  // The most keys whose message fits (the height grows with each key).
  const int room = MessageRoom();
  size_t fit = 0, over = refused.size() + 1;
  while (over - fit > 1) {
    const size_t mid = (fit + over) / 2;
    if (platform::dialogs().MessageHeight(message(mid)) <= room) fit = mid;
    else over = mid;
  }
  files::ShowMsg(message(fit));
}

void RefuseNotAnInteger(const std::string& text) {
  if (!gLoadingEdit) files::ShowMsg(NotAnInteger(text));
}

}  // namespace display
