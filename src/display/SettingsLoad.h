#pragma once
// Loading a settings file sets the controls one key at a time, each through its own handler. What
// a user can leave in a control loads back as it was; a value that the control cannot hold must
// neither end the load nor slip into the control: the key keeps its default, the keys after it
// still load, and the refused keys are told together, by file and key.

#include "platform/Platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

// The whole numbers that an edit's own handlers take (a count of runs); they read a text that is no
// number as 0.
struct tWholeNumbers {
  int32_t Min = 0;
  int32_t Max = 0;
};

class tSettingsLoad {
 public:
  explicit tSettingsLoad(const platform::IniFile& ini) : ini_(ini) {}

  // The edit takes the key's text (`def` when the key is missing, and always when the text is
  // `def`), as a user could have left it: a text that the edit's change handler refuses while it
  // is typed stays in the edit, and the value stays as it was. Refused, as the edit does not let a
  // user enter them: a text longer than a user can type into it (its TypedLimit, counted as the
  // edit counts), anything but digits in a numbers-only edit, and a number outside `range` (what
  // the edit's handlers let a user leave in it). A tab or other control character in the file is
  // dropped, as from a user's paste.
  void SetEdit(platform::Edit& edit, std::string_view section, std::string_view key, std::string def,
               std::optional<tWholeNumbers> range = std::nullopt);
  // One of `count` states (a radio group's items, a label's states): the key's number when it is
  // 0..count-1, else `def`.
  int ReadIndex(std::string_view section, std::string_view key, int def, int count);
  // A text that no edit holds (a file name): the key's text unless it is longer than `limit`; the
  // message says what would not hold it ("a path").
  std::string ReadText(std::string_view section, std::string_view key, const std::string& def, size_t limit,
                       std::string_view holder);
  // One message naming the file and each refused key with its default, none when all were taken.
  // A message of many keys names as many as the main window has room for, and how many more.
  void Report();

 private:
  void Refuse(std::string_view section, std::string_view key, const std::string& why, const std::string& def);
  // `length` is the value's length as `holder` counts it, against its `limit`.
  bool Longer(std::string_view section, std::string_view key, const std::string& value, size_t length, size_t limit,
              std::string_view holder, const std::string& def);

  const platform::IniFile& ini_;
  std::vector<std::string> refused_;
};

// A change handler's refusal of a text that is not a whole number: shown, as the user types it; a
// settings load that sets the edit keeps the text, untold.
void RefuseNotAnInteger(const std::string& text);

}  // namespace display
