/*
 * Keeps lines in a vector and reports each change to an optional hook, either as Appended with the
 * first new index or as Reset with index 0. Every notification goes through Changed: inside a
 * BeginUpdate/EndUpdate bracket it only marks that something changed, and the outermost EndUpdate
 * then sends a single Reset. Text and SetText convert between the lines and CR LF text, and the
 * file methods use them with the text codec.
 */
#include "platform/StringList.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

StringList::StringList(std::initializer_list<std::string> lines) : lines_(lines) {}

StringList& StringList::operator=(const StringList& other) {
  // Copies the lines and the case flag but not the hook or the update state. A Reset is sent even
  // when the lines were equal.
  if (this != &other) {
    lines_ = other.lines_;
    caseSensitive_ = other.caseSensitive_;
    Changed(Change::Reset, 0);
  }
  return *this;
}

const std::string& StringList::operator[](int i) const {
  // Indexes are checked, and the message names the bad index.
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  return lines_[static_cast<size_t>(i)];
}

void StringList::Put(int i, std::string line) {
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  // Setting an equal line sends nothing.
  if (lines_[static_cast<size_t>(i)] == line) return;
  lines_[static_cast<size_t>(i)] = std::move(line);
  Changed(Change::Reset, 0);
}

int StringList::Add(std::string line) {
  lines_.push_back(std::move(line));
  Changed(Change::Appended, Count() - 1);
  return Count() - 1;
}

void StringList::Insert(int i, std::string line) {
  if (i < 0 || i > Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  lines_.insert(lines_.begin() + i, std::move(line));
  // Appended only when inserting at the old end: Insert(3, ...) on three lines sends Appended 3,
  // and any earlier position sends Reset.
  Changed(i == Count() - 1 ? Change::Appended : Change::Reset, i);
}

void StringList::Delete(int i) {
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  lines_.erase(lines_.begin() + i);
  Changed(Change::Reset, 0);
}

void StringList::Clear() {
  if (lines_.empty()) return;
  lines_.clear();
  Changed(Change::Reset, 0);
}

void StringList::Assign(std::vector<std::string> lines) {
  // Identical content sends no notification.
  if (lines == lines_) return;
  lines_ = std::move(lines);
  Changed(Change::Reset, 0);
}

std::string StringList::Text() const {
  size_t size = 0;
  // Sized ahead of time, with two bytes per line end.
  for (const auto& l : lines_) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (const auto& l : lines_) {
    out += l;
    out += "\r\n";
  }
  return out;
}

void StringList::SetText(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each CR, LF or CR LF closes a line, so "a\n\nb" gives "a", "", "b". "a\r\n" gives only "a",
    // and empty text gives no lines.
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last break still becomes a line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  Assign(std::move(lines));
}

int StringList::Compare(std::string_view a, std::string_view b) const {
  // Byte comparison; the result is a sign, not necessarily -1 or 1.
  if (caseSensitive_) return a.compare(b);
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    // Bytes compare unsigned after ASCII folding, so non-ASCII bytes sort after all ASCII.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  // A prefix sorts first: "ab" before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int StringList::IndexOf(std::string_view line) const {
  for (int i = 0; i < Count(); ++i)
    if (Compare(lines_[static_cast<size_t>(i)], line) == 0) return i;
  return -1;
}

void StringList::Sort() {
  // Lines that compare equal keep their order, for example "b" then "B" without case sensitivity.
  // A Reset is sent even if nothing moved.
  std::stable_sort(lines_.begin(), lines_.end(),
                   [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  Changed(Change::Reset, 0);
}

void StringList::SaveToFile(const std::string& path) const { WriteWholeFile(path, Text()); }

void StringList::LoadFromFile(const std::string& path) { SetText(TextFileToUtf8(ReadWholeFile(path))); }

void StringList::BeginUpdate() { ++updateDepth_; }

void StringList::EndUpdate() {
  // An EndUpdate with no matching BeginUpdate is ignored.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0 && changedInUpdate_) {
    // Cleared before the hook runs, so changes the hook makes are not folded into this
    // notification.
    changedInUpdate_ = false;
    if (hook_) hook_(Change::Reset, 0);
  }
}

void StringList::Changed(Change c, int index) {
  if (updateDepth_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  if (hook_) hook_(c, index);
}

}  // namespace platform
