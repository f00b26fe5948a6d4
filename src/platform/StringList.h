#pragma once
// An ordered list of text lines: memo contents and the program's scratch lists.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StringList {
 public:
  // What changed, for a memo that shows the list. Appended: lines Index .. end were added at the end.
  enum class Change { Appended, Reset };
  using ChangeHook = std::function<void(Change, int Index)>;

  StringList() = default;
  StringList(std::initializer_list<std::string> lines);
  StringList(const StringList& other) : lines_(other.lines_), caseSensitive_(other.caseSensitive_) {}
  StringList& operator=(const StringList& other);  // copies lines; keeps this list's hook

  int Count() const { return static_cast<int>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }
  const std::string& operator[](int i) const;
  void Put(int i, std::string line);
  int Add(std::string line);  // returns the new line's index
  void Insert(int i, std::string line);
  void Delete(int i);
  void Clear();
  void Assign(std::vector<std::string> lines);
  const std::vector<std::string>& Lines() const { return lines_; }

  // Every line followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, LF or a lone CR; a final line break adds no empty line.
  void SetText(std::string_view text);

  // Comparisons ignore ASCII letter case unless SetCaseSensitive(true).
  int IndexOf(std::string_view line) const;
  void Sort();  // stable
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on) { caseSensitive_ = on; }

  // UTF-8 with CR LF, written beside the file and renamed over it; throws FileError.
  void SaveToFile(const std::string& path) const;
  // Accepts UTF-8 (with or without BOM) or Windows-1252; throws FileError.
  void LoadFromFile(const std::string& path);

  // Many changes, one notification.
  void BeginUpdate();
  void EndUpdate();

  void SetChangeHook(ChangeHook hook) { hook_ = std::move(hook); }

 private:
  void Changed(Change c, int index);
  int Compare(std::string_view a, std::string_view b) const;

  std::vector<std::string> lines_;
  bool caseSensitive_ = false;
  int updateDepth_ = 0;
  bool changedInUpdate_ = false;
  ChangeHook hook_;
};

}  // namespace platform
