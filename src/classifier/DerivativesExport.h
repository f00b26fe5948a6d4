#pragma once
// The third party derivatives export runs the classifier over its files and writes one line per
// train while the classifier numbers each minute's trains. The export installs its writer here and
// sets DerivativesExportOn for the length of its run; the classifier only calls the writer.

#include <cstdint>

namespace classifier {

class TDerivativesWriter {
 public:
  virtual ~TDerivativesWriter() = default;
  // One line of the derivatives of the train in classifier slot `Slot`.
  virtual void WriteDerivativesLine(int32_t Slot) = 0;
};

// Set while the derivatives export runs the classifier.
inline bool DerivativesExportOn = false;
// The export's writer; nullptr writes nothing.
inline TDerivativesWriter* DerivativesWriter = nullptr;

}  // namespace classifier
