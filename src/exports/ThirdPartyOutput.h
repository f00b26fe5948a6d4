#pragma once
// The output writer of the third party exports: the VN3 feature export of the "Third party export"
// window and the classifier's derivatives export write their tables through it. It holds the
// destination chosen in the window, the folder and name of the current output file, the open file,
// a text buffer, the clipboard lines and the stop state that every loop of these exports polls.
//
// Files are UTF-8 without a byte-order mark, lines end in CR LF, fields are separated by TAB. A file
// is written beside its name and takes it when closed (files::tPartFile): a run that stops leaves a
// file it would have replaced as it was, while a new file keeps what was written before the stop.
// A file whose write failed takes no name at all.
//
//   ExportDestination = "SingleFile";
//   if (OpenExportFile(ExportFileName)) { EmitExportLine(header); ...; CloseExportFile(); }

#include <cstdint>
#include <string>

#include "platform/StringList.h"

namespace exports {

// "SingleFile", "MultiFile", "Clipboard", or "None" while no export runs.
inline std::string ExportDestination = "None";
// The item of the window's destination group: 0 a file per input file, 1 one file, 2 the clipboard.
inline int32_t DestinationIndex = 0;
inline std::string ExportFolder;
inline std::string ExportFileName;
// Set by the Stop button, by a failed write and by the line limit of the clipboard; the loops end
// after their current item. StopReason says why, for the run's report.
inline bool ExportStopped = false;
inline std::string StopReason;
// The lines of a clipboard export, gathered during the run.
inline platform::StringList ClipLines;

// The buffer is written out once it holds more than this many characters.
inline constexpr int64_t kExportBufferLimit = 999'999;

// Creates the output file ExportFolder joined with `name` (an absolute name stands alone); a file
// of that name is replaced when the file is closed. Clears ExportStopped and, with one file for
// the whole run, tells the third party memo where the output goes. A file that cannot be made:
// "I/O error " + the system's text in the errors memo and "Failed to create output text file " +
// name in the third party memo; false, and nothing is written until a file is open.
bool OpenExportFile(const std::string& name);
// One line (CR LF added) to the buffer of the open file, or to ClipLines in clipboard mode; any
// other destination takes nothing. The buffer is written out above kExportBufferLimit characters,
// and at once while ExportStopped is set, so that a stopped export keeps every line it emitted.
void EmitExportLine(const std::string& line);
// Writes the buffer to the open file. A failed write stops the export: ExportStopped, with a
// StopReason naming the file and the system's text, also in the errors memo.
void FlushExportBuffer();
// Writes out the buffer and closes the file, which then takes its name: a new file also after a
// stop, a file that replaces another only when the export was not stopped (else the old one stays
// and the memo says so), and neither after a failed write (the memo says so). A failure stops the
// export as a failed write does, and leaves no file. Nothing when no file is open.
void CloseExportFile();
// Drops the open file unfinished: no file takes its name, and a file it would have replaced stays
// as it was. For an output that cannot be trusted whole, such as one whose write failed.
void DiscardExportFile();
// A file is open for output.
bool ExportFileOpen();
// The characters waiting in the buffer.
int64_t ExportBufferedCharacters();

// "N file(s) not exported": what the end of a run says of the input files it passed over.
std::string FilesNotExportedText(int32_t n);

// A line in the third party memo of the "Third party export" window (nothing while it does not
// exist).
void AddThirdPartyMemoLine(const std::string& text);

// Back to idle: the open file discarded, the buffer and ClipLines emptied, the destination "None",
// not stopped. For the end of a run and for tests.
void ResetExportOutput();

}  // namespace exports
