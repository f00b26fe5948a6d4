/*
 * Writes the six synthetic deployment files once per process, into a temporary folder named after
 * the process id, and hands back their paths. Later calls return the same object. A function-local
 * tFolder, constructed before the files object, deletes the folder and everything in it when
 * static objects are destroyed at exit.
 */
#include "support/SixFiles.h"

#include "support/SyntheticDeployment.h"

#include <filesystem>
#include <unistd.h>

namespace testsupport {
namespace {

struct tFolder {
  ~tFolder() {
    std::error_code ec;
    if (!Path.empty()) std::filesystem::remove_all(Path, ec);
  }
  std::filesystem::path Path;
};

}  // namespace

const tSixFiles& SixFiles() {
  static tFolder folder;
  static tSixFiles files;
  // A non-empty Paths means the files have already been written.
  if (!files.Paths.empty()) return files;
  folder.Path = std::filesystem::temp_directory_path() / ("vorn-six-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder.Path);
  struct tFile {
    const char* Name;
    DeploymentFormat Format;
    uint64_t Seed;
  } const six[] = {{"Bay 1.VN1", DeploymentFormat::VN1, 1},    {"Bay 1.VN3", DeploymentFormat::VN3, 1},
                   {"Harbour.LK1", DeploymentFormat::LK1, 3},  {"Bay 2.VN1", DeploymentFormat::VN1, 2},
                   {"Bay 2.VN3", DeploymentFormat::VN3, 2},    {"Point.VN3", DeploymentFormat::VN3, 4}};
  for (const tFile& f : six) {
    DeploymentSpec spec;
    spec.Format = f.Format;
    spec.Seed = f.Seed;
    // Two days at 20 clicks a minute keeps each file small.
    spec.Minutes = 2 * 1440;
    spec.ClicksPerMinute = 20;
    files.Paths.push_back(GenerateDeployment(folder.Path / f.Name, spec).DataPath.string());
  }
  return files;
}

}  // namespace testsupport
