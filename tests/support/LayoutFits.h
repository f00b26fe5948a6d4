#pragma once
// The layout check as a test assertion:
//   EXPECT_TRUE(testsupport::LayoutFits(f.Get<platform::TabSheet>("UploadSheet")));

#include "support/LayoutCheck.h"

#include <gtest/gtest.h>

namespace testsupport {

// Success, or every fault under `root`, one a line.
inline ::testing::AssertionResult LayoutFits(const platform::Control& root) {
  const std::vector<std::string> faults = LayoutFaults(root);
  if (faults.empty()) return ::testing::AssertionSuccess();
  auto result = ::testing::AssertionFailure();
  result << faults.size() << " layout fault(s) under " << ControlTitle(root) << ":";
  for (const std::string& f : faults) result << "\n  " << f;
  return result;
}

}  // namespace testsupport
