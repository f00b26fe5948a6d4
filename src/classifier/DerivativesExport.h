#pragma once
// The third party derivatives export runs the classifier's batch over its files and writes one line
// per train while the classifier numbers each minute's trains. The export installs its writer here
// and sets DerivativesExportOn for the length of its run; the classifier calls the writer: per train,
// and from the batch run per file (a file may be passed over, its export file is opened before and
// closed after its classification) and when the run stops the export.

#include <cstdint>
#include <string>

namespace classifier {

class TDerivativesWriter {
 public:
  virtual ~TDerivativesWriter() = default;
  // One line of the derivatives of the train in classifier slot `Slot`.
  virtual void WriteDerivativesLine(int32_t Slot) = 0;

  // The batch run has taken the export's files: the export counts as running.
  virtual void BatchStarted() {}
  // One export file per input file (true) or one for all of them.
  virtual bool OneFilePerInput() const { return false; }
  // Whether the export already holds file `Path` and may not replace it; the batch then passes the
  // file over. With `Announce` (file i of n, counted from 1) the export memo says so.
  virtual bool AlreadyExported(const std::string& /*Path*/, int32_t /*i*/, int32_t /*n*/, bool /*Announce*/) {
    return false;
  }
  // File i of n is about to be classified: its start is noted and, one file per input, its export
  // file opened with the column header. False when the export cannot take the file (its export
  // file could not be made or written): the batch passes the file over without classifying it.
  virtual bool BeginFile(const std::string& /*Path*/, int32_t /*i*/, int32_t /*n*/) { return true; }
  // The file's classification has ended, `Completed` or stopped or failed part way (one file per
  // input: its export file is closed).
  virtual void EndFile(bool /*Completed*/) {}
  // The batch stops the export; the status text says why (empty: the export's own text stays).
  virtual void Stop(const std::string& /*StatusText*/) {}
  // The export was stopped: the batch takes no further file.
  virtual bool Stopped() const { return false; }
};

// Set while the derivatives export runs the classifier.
inline bool DerivativesExportOn = false;
// The export's writer; nullptr writes nothing.
inline TDerivativesWriter* DerivativesWriter = nullptr;

// Set once a combined export file has its column header, so that no second header follows; every
// batch run and the file warnings' batch clear it.
inline bool ExportHeaderWritten = false;

}  // namespace classifier
