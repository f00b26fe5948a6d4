#pragma once
// Loading a settings file sets the edits one key at a time, each through its change handler. A
// value that the edit's handler refuses, or one longer than the edit can hold, must neither end
// the load nor slip into the edit: the key keeps its default, the keys after it still load, and
// the refused keys are told together, by file and key.

#include "platform/Platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace display {

class tSettingsLoad {
 public:
  explicit tSettingsLoad(const platform::IniFile& ini) : ini_(ini) {}

  // The edit, of a number unless it has a length limit of its own, takes the key's text (`def`
  // when the key is missing).
  void SetEdit(platform::Edit& edit, std::string_view section, std::string_view key, std::string def);
  // One message naming the file and each refused key with its default; none when all were taken.
  void Report();

 private:
  void Refuse(std::string_view section, std::string_view key, const std::string& why, const std::string& def);

  const platform::IniFile& ini_;
  std::vector<std::string> refused_;
};

// A change handler's refusal of a text that is not a whole number. While a settings load sets the
// edit it is raised as the conversion error, for the load to name the key and put its default
// back; otherwise it is shown.
void RefuseNotAnInteger(const std::string& text);

}  // namespace display
