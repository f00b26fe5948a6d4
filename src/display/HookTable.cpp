#include "display/HookTable.h"

#include <stdexcept>

namespace display {

void HookTable::Set(std::string_view name, Hook call) {
  bool found = false;
  for (Row& row : rows_)
    if (row.Name == name) {
      row.Call = call;
      found = true;
    }
  if (!found) throw std::logic_error("No step \"" + std::string(name) + "\" in this table");
}

bool HookTable::Filled(std::string_view name) const {
  for (const Row& row : rows_)
    if (row.Name == name && row.Call) return true;
  return false;
}

void HookTable::Run() const {
  // A step may fill or refill a later row; index so that the table is read as it stands.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Call) {
      const Hook call = rows_[i].Call;
      call();
    }
}

}  // namespace display
