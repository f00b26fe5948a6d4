#pragma once
// The developer's spike test files: VN1 files gathered from minutes of other files, on which the
// classifier is checked. Plain file work, without the window.

#include <cstdint>
#include <string>

namespace display {

// Appends `count` bytes from byte `start` of the VN1 file `source` to the spike file `spike`: two
// empty minute records take the place of the spike file's last 32 bytes (its end block and the
// record before it), the copied bytes follow (none of the source's header) and a new end block
// closes the file. The file is
// written beside itself and renamed over itself, with its permissions, when complete, so a failure
// leaves it as it was.
// Refused, with the reason in `error`, when the two are one file, when the spike file is shorter
// than a header and two records or does not end in an end block, or when the bytes lie outside
// the source.
bool AppendToSpikeFile(const std::string& source, int64_t start, int64_t count, const std::string& spike,
                       std::string& error);

}  // namespace display
