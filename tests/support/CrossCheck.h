#pragma once
// Checks against an independent reimplementation: a script in tests/, run by python3 with the
// standard library only, reads a case file and writes one "key value" line per result; the test
// compares them with its own results under the same keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace testsupport {

using CrossResults = std::map<std::string, std::string>;

// Runs `script` by `python` over `casePath`; the results it wrote to `outPath`. A script that
// cannot be run fails the test.
inline CrossResults RunReferenceScript(const std::string& python, const std::string& script,
                                       const std::string& casePath, const std::string& outPath) {
  CrossResults results;
  const std::string command = "'" + python + "' '" + script + "' '" + casePath + "' '" + outPath + "'";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return results;
  }
  std::ifstream f(outPath);
  std::string key, value;
  while (f >> key >> value) results[key] = value;
  return results;
}

// Every key whose values differ, or that one side lacks, fails the test (the first 20 are named,
// `ours` naming our side); returns how many there are.
inline int CompareWithReference(const CrossResults& script, const CrossResults& mine, const std::string& ours) {
  int mismatches = 0;
  for (const auto& [key, value] : script) {
    const auto it = mine.find(key);
    const std::string got = it == mine.end() ? "(none)" : it->second;
    if (got != value && ++mismatches <= 20) ADD_FAILURE() << key << ": " << ours << " " << got << ", script " << value;
  }
  for (const auto& [key, value] : mine)
    if (!script.count(key) && ++mismatches <= 20) ADD_FAILURE() << key << " only from the " << ours << ": " << value;
  return mismatches;
}

}  // namespace testsupport
