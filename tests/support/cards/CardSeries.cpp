/*
 * Implements the shared parts of the synthetic card builders: a seeded generator whose output
 * depends only on its 64-bit state, name casing per file, factories for damage records, record
 * lookup by kind, and a whole-file reader. Each Rng call advances State once through Next, so the
 * same seed and the same sequence of calls give the same values on every platform. The damage
 * factories only fill in a FileDamage and touch no file. Of returns pointers into Records, which
 * stay valid only while that vector is not changed.
 */
#include "cards/CardSeries.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace cards {

uint64_t Rng::Next() {
  uint64_t z = (State += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// hi <= lo returns lo, so an empty or reversed range yields its lower bound; Between(3, 5) adds
// Next() % 3 to 3.
int Rng::Between(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

// Keeps the top 53 bits of Next() and scales them by 2^-53, so every result is below 1.
double Rng::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

std::string CasedName(const std::string& upperName, NameCase nameCase, int file) {
  // Mixed lowers odd-numbered files: file 0 keeps upper case and file 1 is lowered.
  const bool lower = nameCase == NameCase::Lower || (nameCase == NameCase::Mixed && file % 2 == 1);
  if (!lower) return upperName;
  std::string s = upperName;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

FileDamage CutFile(int file, int64_t keptBytes) {
  return {FileDamage::Type::Cut, file, keptBytes, {}, {}};
}
FileDamage EmptyFile(int file) { return CutFile(file, 0); }
FileDamage RemoveFile(int file) { return {FileDamage::Type::Remove, file, 0, {}, {}}; }
FileDamage RenameFile(int file, std::string newName) {
  return {FileDamage::Type::Rename, file, 0, std::move(newName), {}};
}
FileDamage PatchFile(int file, int64_t offset, std::vector<uint8_t> bytes) {
  return {FileDamage::Type::Patch, file, offset, {}, std::move(bytes)};
}

std::vector<const WrittenRecord*> WrittenSeries::Of(RecordKind kind) const {
  std::vector<const WrittenRecord*> out;
  for (const auto& r : Records)
    if (r.Kind == kind) out.push_back(&r);
  return out;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  // In one read: byte by byte, a file of megabytes takes seconds in an unoptimised build.
  std::vector<uint8_t> bytes;
  char buffer[1 << 16];
  // The last read can fall short and set failbit while still having copied bytes, so gcount() > 0
  // keeps that tail; the loop stops on the read that gets nothing.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

}  // namespace cards
