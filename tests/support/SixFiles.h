#pragma once
// The six files a user opens together on the display: a VN1 with its VN3, an LK1, a second VN1 with
// its VN3, and a VN3 of a third site. Two days of few clicks each, so that a screen holds a whole day
// (the diel graphs need one), kept small; written once per test process into a temporary folder that
// is removed when the process ends.
//
//   const testsupport::tSixFiles& six = testsupport::SixFiles();
//   dialogs.ChooseFiles(six.Paths);   // "open up to 6 unrelated files"

#include <string>
#include <vector>

namespace testsupport {

struct tSixFiles {
  std::vector<std::string> Paths;  // in the order above
  // The first pair, for a case that opens a file set.
  const std::string& Vn1() const { return Paths[0]; }
  const std::string& Vn3() const { return Paths[1]; }
};

const tSixFiles& SixFiles();

}  // namespace testsupport
