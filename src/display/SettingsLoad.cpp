#include "display/SettingsLoad.h"

#include "files/Messages.h"

#include <stdexcept>

namespace display {

namespace {

// Far longer than any number these edits take (a 32-bit integer has at most 11 characters), and
// short enough for the filter texts that show it.
constexpr size_t kLongestNumberText = 32;

bool gLoadingEdit = false;

struct tLoadingEdit {
  tLoadingEdit() { gLoadingEdit = true; }
  ~tLoadingEdit() { gLoadingEdit = false; }
  tLoadingEdit(const tLoadingEdit&) = delete;
  tLoadingEdit& operator=(const tLoadingEdit&) = delete;
};

}  // namespace

// `def` is a copy: it may be the edit's own text, which the load changes.
void tSettingsLoad::SetEdit(platform::Edit& edit, std::string_view section, std::string_view key, std::string def) {
  const std::string value = ini_.ReadString(section, key, def);
  const size_t limit = edit.MaxLength() > 0 ? static_cast<size_t>(edit.MaxLength()) : kLongestNumberText;
  if (value.size() > limit) {
    Refuse(section, key,
           "a value of " + std::to_string(value.size()) + " characters is longer than its edit holds (" +
               std::to_string(limit) + ")",
           def);
    edit.SetText(def);
    return;
  }
  try {
    const tLoadingEdit loading;
    edit.SetText(value);
  } catch (const std::invalid_argument& e) {
    Refuse(section, key, e.what(), def);
    edit.SetText(def);
  }
}

void tSettingsLoad::Refuse(std::string_view section, std::string_view key, const std::string& why,
                           const std::string& def) {
  refused_.push_back("[" + std::string(section) + "] " + std::string(platform::TrimBlanks(key)) + ": " + why + "; \"" +
                     def + "\" is used instead");
}

void tSettingsLoad::Report() {
  if (refused_.empty()) return;
  std::string text = "Not taken from " + ini_.FileName() + ":";
  for (const std::string& line : refused_) text += "\n" + line;
  refused_.clear();
  files::ShowMsg(text);
}

void RefuseNotAnInteger(const std::string& text) {
  const std::string message = "'" + text + "' is not a valid integer value";
  if (gLoadingEdit) throw std::invalid_argument(message);
  files::ShowMsg(message);
}

}  // namespace display
