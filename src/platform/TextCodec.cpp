/*
 * Converts between UTF-8 and single-byte Latin-1 or Windows-1252 text, picks the encoding of
 * loaded text files, and offers ASCII-only case and blank helpers. It also counts UTF-8 characters
 * and UTF-16 units and reads and writes whole files, reporting failures as FileError. Both 8-bit
 * directions share one decoder and one table for bytes 0x80..0x9F. A write goes to a temporary
 * file beside the target, is synced to the device, then renamed over the target.
 */
#include "platform/TextCodec.h"

#include "platform/Core.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Windows-1252 0x80..0x9F; 0 marks the five unassigned codes, which are kept as the C1 controls.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code point's range chooses one to four bytes: U+00E9 gives 0xC3 0xA9. Surrogates are not
// checked here.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not valid UTF-8.
int DecodeUtf8(std::string_view s, size_t i, char32_t& c) {
  // The lead byte sets the length and the smallest value allowed for it. A continuation byte or a
  // byte of 0xF8 or above in lead position is invalid.
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is invalid.
  if (i + len > s.size()) return 0;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and surrogates.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

std::string From8Bit(std::string_view bytes, bool cp1252) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    char32_t c = b;
    // For Latin-1 each byte is its own code point. For Windows-1252, bytes 0x80..0x9F take the
    // table's character, except the unassigned ones.
    if (cp1252 && b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0) c = kCp1252High[b - 0x80];
    AppendUtf8(out, c);
  }
  return out;
}

std::string To8Bit(std::string_view utf8, bool cp1252, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    int len = DecodeUtf8(utf8, i, c);
    if (len == 0) {  // a stray byte is kept as it is
      out += utf8[i++];
      continue;
    }
    i += len;
    // Code points that are a byte as they are: ASCII, 0xA0..0xFF, and for Latin-1 also 0x80..0x9F.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (!cp1252 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char mapped = replacement;
    // Searches the table. A C1 control whose slot is unassigned maps back to its own byte, so such
    // bytes survive a round trip; a C1 control whose slot holds a character, and anything else not
    // found, becomes the replacement (U+0100 in Latin-1, for example).
    if (cp1252) {
      for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == c || (kCp1252High[k] == 0 && c == static_cast<char32_t>(0x80 + k))) {
          mapped = static_cast<char>(0x80 + k);
          break;
        }
      }
    }
    out += mapped;
  }
  return out;
}

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int err) {
  // Message form: what "path": system error text.
  throw FileError(what + " \"" + path + "\": " + std::strerror(err), err);
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) { return From8Bit(bytes, false); }
std::string Windows1252ToUtf8(std::string_view bytes) { return From8Bit(bytes, true); }
std::string Utf8ToLatin1(std::string_view utf8, char replacement) { return To8Bit(utf8, false, replacement); }
std::string Utf8ToWindows1252(std::string_view utf8, char replacement) { return To8Bit(utf8, true, replacement); }

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    int len = DecodeUtf8(bytes, i, c);
    // Any invalid sequence fails; empty input is valid.
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string TextFileToUtf8(std::string_view bytes) {
  // A BOM is dropped. Valid UTF-8 (ASCII included) is kept unchanged, and anything else is read as
  // Windows-1252.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  // Only A..Z change; bytes of UTF-8 characters are left as they are.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  // Different lengths differ without comparing bytes.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Only spaces and tabs are trimmed. The result is a view into s, so s must outlive it.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string WithoutControls(std::string_view s) {
  std::string out(s);
  // Removes bytes 0..31 and 127, tab, CR and LF included; bytes of multi-byte UTF-8 characters are
  // all 0x80 or above and stay.
  std::erase_if(out, [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
  return out;
}

bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharacterCount(std::string_view utf8) {
  // Lead and single bytes count one each; continuation bytes count none.
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return !ContinuesCharacter(c); }));
}

namespace {

// A character counts at its first byte; the leads above 0xF4 start none and read as one
// replacement character.
size_t Utf16Units(char c) {
  const auto b = static_cast<unsigned char>(c);
  // Four-byte leads count two units (a surrogate pair): "a€😀" counts 1 + 1 + 2 = 4.
  return ContinuesCharacter(c) ? 0 : (b >= 0xF0 && b <= 0xF4) ? 2 : 1;
}

}  // namespace

size_t Utf16Length(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += Utf16Units(c);
  return n;
}

// The longest prefix of at most units UTF-16 units, cut before the lead byte that would pass the
// limit. Continuation bytes add nothing, so they stay with their lead: "a😀" with 2 units gives
// "a".
std::string_view Utf16Prefix(std::string_view utf8, size_t units) {
  size_t used = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    used += Utf16Units(utf8[i]);
    if (used > units) return utf8.substr(0, i);
  }
  return utf8;
}

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ReadWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // The program reports a file it cannot open by name followed by " not opened".
  if (!f) {
    const int err = errno;
    throw FileError(path + " not opened: " + std::strerror(err), err);
  }
  std::string data;
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  // errno is saved before fclose can change it.
  const int err = errno;
  std::fclose(f);
  if (failed) ThrowFileError("Cannot read file", path, err);
  return data;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  struct stat old {};
  // A path that stat can see is an existing file to be replaced.
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  // The read-only attribute is the owner's write permission; a rename would pass it by.
  if (replacing && (old.st_mode & S_IWUSR) == 0) ThrowFileError("Cannot replace file", path, EACCES);
  // The process id in the name keeps two processes writing the same path from sharing a temporary
  // file.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) ThrowFileError("Cannot create file", path, errno);
  // The old file's permission bits go onto the temporary file so the rename keeps them; a new file
  // keeps the mode fopen gave it.
  bool wrote = !replacing || ::fchmod(::fileno(f), old.st_mode & 07777) == 0;
  if (wrote) wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // On the device before it takes the name: a card may be pulled out as soon as the program says
  // the file is there, and a rename must never leave an empty file after a power cut.
  if (wrote) wrote = std::fflush(f) == 0 && ::fdatasync(::fileno(f)) == 0;
  int err = errno;
  const bool closed = std::fclose(f) == 0;
  // The first error is kept; a close error is reported only when writing went well.
  if (wrote && !closed) err = errno;
  if (!wrote || !closed) {
    // On any failure the temporary file is removed and the target is left as it was.
    std::remove(temp.c_str());
    ThrowFileError("Cannot write file", path, err);
  }
  // Rename within the same directory replaces the target in one step, so readers see either the
  // old file or the new one.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    std::remove(temp.c_str());
    ThrowFileError("Cannot replace file", path, err);
  }
}

std::string ToHex(Color c) {
  char buf[8];
  // "#" followed by the value zero-padded to six uppercase hex digits.
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c.rgb));
  return buf;
}

}  // namespace platform
