#pragma once
// Text encodings: the program keeps text as UTF-8; data-file headers are Latin-1 bytes and older text
// files are Windows-1252.

#include <string>
#include <string_view>

namespace platform {

std::string Latin1ToUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// Characters that the 8-bit set cannot hold become `replacement`.
std::string Utf8ToLatin1(std::string_view utf8, char replacement = '?');
std::string Utf8ToWindows1252(std::string_view utf8, char replacement = '?');
bool IsValidUtf8(std::string_view bytes);
// The contents of a text file as UTF-8: a BOM is dropped, valid UTF-8 is kept, anything else is read as
// Windows-1252.
std::string TextFileToUtf8(std::string_view bytes);

// ASCII-only case folding and trimming used by names, keys and lists.
std::string AsciiLower(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view s);  // blanks and tabs at both ends
// The text of one line: control characters (line ends, tabs) dropped, wherever they stand.
std::string WithoutControls(std::string_view s);
// A byte of a UTF-8 character after its first.
bool ContinuesCharacter(char c);
// The characters of a UTF-8 text.
size_t CharacterCount(std::string_view utf8);
// The length of a UTF-8 text as the desktop's edit counts it, and its limit with it: UTF-16 units,
// two for a character above U+FFFF.
size_t Utf16Length(std::string_view utf8);
// The longest start of a UTF-8 text, in whole characters, whose Utf16Length is at most `units`.
std::string_view Utf16Prefix(std::string_view utf8, size_t units);
bool AllDigits(std::string_view s);  // '0' to '9' only; true for ""


// Whole-file helpers; both throw FileError naming the file with the system's reason.
std::string ReadWholeFile(const std::string& path);
// Writes beside the file under a temporary name, flushed to the device, and renames it over the file
// only when complete; the file keeps its permissions. A read-only file (no write permission for its owner) is refused.
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace platform
