#pragma once
// The running test's own scratch folder name. Suites of several checkouts may run at once on one
// machine, so the name carries the process id as well as the suite and test names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

inline std::filesystem::path TestFolderPath(std::string_view prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::temp_directory_path() /
         (std::string(prefix) + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
          std::to_string(getpid()));
}

}  // namespace testsupport
