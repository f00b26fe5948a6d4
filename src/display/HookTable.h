#pragma once
// An ordered table of named steps. The order is fixed where a table is written; a row is filled
// by name once the code it stands for exists (often in a subsystem built later), and Run calls
// the filled rows in their order. An empty row is skipped.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace display {

class HookTable {
 public:
  using Hook = std::function<void()>;
  struct Row {
    std::string Name;
    Hook Call;
  };

  HookTable() = default;
  HookTable(std::initializer_list<Row> rows) : rows_(rows) {}
  explicit HookTable(std::vector<Row> rows) : rows_(std::move(rows)) {}

  // Fills every row of that name (one handler may run at two places); a name that is not in the
  // table is a programming error and throws std::logic_error.
  void Set(std::string_view name, Hook call);
  bool Filled(std::string_view name) const;
  void Run() const;
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

}  // namespace display
