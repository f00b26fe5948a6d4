#pragma once
// Runs the card generator tool, tools/cardgen, from a test. The test's build passes the tool's
// path as VORN_CARDGEN and builds the tool first.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace cards {

// Runs the tool with `args` (as a shell would split them), its output and errors going to
// `output`; its exit status, -1 when it did not end by itself.
inline int RunCardTool(const std::string& args, const std::filesystem::path& output) {
  const std::string command = std::string(VORN_CARDGEN) + " " + args + " > '" + output.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace cards
