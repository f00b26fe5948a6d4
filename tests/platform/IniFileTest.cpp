/*
 * Tests IniFile against real files in a temporary folder of the process. It covers reading with
 * trimmed, case-blind matching of sections and keys, and defaults for missing or malformed values.
 * It also covers writes that edit the existing text in place, quoting that makes any value read
 * back unchanged, 8-bit input turned into UTF-8, and writes batched between BeginUpdate and
 * EndUpdate. Each test writes its input with WriteWholeFile and compares the result byte for byte
 * with ReadWholeFile, CRLF line ends included.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps concurrent test processes apart. Each test creates the
  // folder afresh, and the destructor removes it with everything in it.
  IniFileTest() : dir_(std::filesystem::temp_directory_path() / ("vorn-ini-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~IniFileTest() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name = "settings.vnf") const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// Awkward input on purpose: blanks round a section name and round a key, a key starting with '?',
// a value with trailing blanks, a negative number, a '$' hexadecimal number, a word where a number
// might be expected, a blank line between sections and a comma as decimal separator.
constexpr const char* kFile =
    "; filter settings\r\n"
    "[ Click Filters ]\r\n"
    " Clicks/s Min = 5 \r\n"
    "?Q=7\r\n"
    "Key  =abc  \r\n"
    "Flag=-1\r\n"
    "Hex=$1F\r\n"
    "Word=True\r\n"
    "\r\n"
    "[Display]\r\n"
    "Unit=td30Mins\r\n"
    "Scale=2,5\r\n";

TEST_F(IniFileTest, AwkwardKeysMatchTrimmedAndWithoutLetterCase) {
  WriteWholeFile(Path(), kFile);
  IniFile ini(Path());
  // Section and key match after trimming and ignoring letter case, and the value " 5 " is trimmed
  // too, giving 5.
  EXPECT_EQ(ini.ReadInteger("click filters", "CLICKS/S MIN", 0), 5);
  EXPECT_EQ(ini.ReadString("Click Filters", "?Q", ""), "7");
  // Blanks are trimmed on the caller's side as well as on the file's.
  EXPECT_EQ(ini.ReadString(" Click Filters", "Key", ""), "abc");
  EXPECT_EQ(ini.ReadString("Click Filters", "Key  ", ""), "abc");
  // Keys come back in file order, trimmed, in the file's own spelling; ReadSections trims the
  // section names the same way.
  EXPECT_EQ(ini.ReadSection("click filters"), (std::vector<std::string>{"Clicks/s Min", "?Q", "Key", "Flag", "Hex", "Word"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Click Filters", "Display"}));
}

TEST_F(IniFileTest, MissingKeysAndBadValuesGiveTheDefault) {
  WriteWholeFile(Path(), kFile);
  IniFile ini(Path());
  EXPECT_EQ(ini.ReadString("Display", "Missing", "def"), "def");
  EXPECT_EQ(ini.ReadString("No Section", "Unit", "def"), "def");
  // "td30Mins" is not an integer, so the default 42 comes back.
  EXPECT_EQ(ini.ReadInteger("Display", "Unit", 42), 42);
  // A leading '$' means hexadecimal: 1*16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("Click Filters", "Hex", 0), 31);
  EXPECT_TRUE(ini.ReadBool("Click Filters", "Flag", false)) << "non-zero is true";
  EXPECT_FALSE(ini.ReadBool("Click Filters", "Word", false)) << "a word is not an integer: the default";
  EXPECT_TRUE(ini.ReadBool("Click Filters", "Word", true));
  // "2,5" reads as 2.5, the comma taken as the decimal separator.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Display", "Scale", 0), 2.5);
  EXPECT_FALSE(ini.ValueExists("Display", "Scale2"));
  EXPECT_TRUE(ini.SectionExists("DISPLAY"));

  // Reading a file that does not exist gives the defaults and does not create it.
  IniFile none(Path("missing.vnf"));
  EXPECT_EQ(none.ReadInteger("A", "B", 9), 9);
  EXPECT_FALSE(std::filesystem::exists(Path("missing.vnf")));
}

TEST_F(IniFileTest, WritesUpdateKeysInPlaceAndKeepEverythingElse) {
  WriteWholeFile(Path(), kFile);
  IniFile ini(Path());
  ini.WriteInteger("CLICK FILTERS", "clicks/s min", 12);  // in place, in the file's own spelling and blanks
  ini.WriteBool("Click Filters", "New Key", true);         // appended to its section, before the blank line
  ini.WriteString("Species", "NBHF", "1");                  // a new section at the end
  ini.WriteString("Display", "Unit", "td1Min");
  // Only the written keys differ from kFile. " 5 " became "12" while the key keeps its blanks,
  // WriteBool true stored 1, and a blank line comes before the new section.
  const std::string expected =
      "; filter settings\r\n"
      "[ Click Filters ]\r\n"
      " Clicks/s Min =12\r\n"
      "?Q=7\r\n"
      "Key  =abc  \r\n"
      "Flag=-1\r\n"
      "Hex=$1F\r\n"
      "Word=True\r\n"
      "New Key=1\r\n"
      "\r\n"
      "[Display]\r\n"
      "Unit=td1Min\r\n"
      "Scale=2,5\r\n"
      "\r\n"
      "[Species]\r\n"
      "NBHF=1\r\n";
  EXPECT_EQ(ReadWholeFile(Path()), expected);
  // A fresh IniFile reads from disk, so this shows the write reached the file.
  EXPECT_EQ(IniFile(Path()).ReadInteger("Click Filters", "Clicks/s Min", 0), 12);
}

TEST_F(IniFileTest, AKeyIsWrittenAsSpeltAndAnUpdateWritesTheFileOnce) {
  IniFile ini(Path());
  // Between BeginUpdate and EndUpdate, writes stay in memory.
  ini.BeginUpdate();
  ini.WriteString("Train", "ExcPRFfrom", "2500");
  ini.WriteString("Train", "ExcPRFto  ", "2500");  // trailing blanks are part of the stored key
  ini.WriteBool("Train", "ExcPRFto", false);         // the same key: updated where it stands
  EXPECT_FALSE(std::filesystem::exists(Path())) << "nothing is written before EndUpdate";
  ini.EndUpdate();
  // The stored key keeps its two trailing blanks, and WriteBool false writes 0.
  EXPECT_EQ(ReadWholeFile(Path()), "[Train]\r\nExcPRFfrom=2500\r\nExcPRFto  =0\r\n");
  EXPECT_EQ(IniFile(Path()).ReadInteger("train", "excprfto", 9), 0);
  ini.WriteString("Train", "ExcPRFfrom", "7");  // outside an update: at once
  EXPECT_EQ(IniFile(Path()).ReadString("Train", "ExcPRFfrom", ""), "7");
}

// A value reads back as it was written, whatever it holds: blanks at its ends are kept in quotes,
// which reading takes away; a line end cannot split its line. Values that need no quotes are
// written as they stand, and quotes in a file that no writer would have put there stay.
TEST_F(IniFileTest, EveryValueReadsBackAsWrittenOnItsOwnLine) {
  // For each value: what is written, the text its line holds in the file, and what a read returns.
  const struct {
    std::string value;
    std::string line;  // as the file holds it
    std::string read;
  } cases[] = {
      {"200", "200", "200"},
      {" 200", "\" 200\"", " 200"},
      {"200 ", "\"200 \"", "200 "},
      {"   ", "\"   \"", "   "},
      {"", "", ""},
      {"\"ab\"", "\"ab\"", "\"ab\""},
      {"\" ab\"", "\"\" ab\"\"", "\" ab\""},
      {"\"", "\"", "\""},
      {"a=b; [c]", "a=b; [c]", "a=b; [c]"},
      {"120\r\n", "120", "120"},
      {"ab\ncd\r", "abcd", "abcd"},
      {"\tx\t", "x", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case starts with no file, so the write creates one holding only [Train].
    std::filesystem::remove(Path("v.vne"));
    {
      IniFile ini(Path("v.vne"));
      ini.WriteString("Train", "minKHz", c.value);
      // A second key follows, so a line end inside the value would show as a split line.
      ini.WriteString("Train", "maxKHz", "9");
      EXPECT_EQ(ini.ReadString("Train", "minKHz", "?"), c.read);
    }
    EXPECT_EQ(ReadWholeFile(Path("v.vne")), "[Train]\r\nminKHz=" + c.line + "\r\nmaxKHz=9\r\n");
    // ValueText gives exactly the text the file holds.
    EXPECT_EQ(IniFile::ValueText(c.value), c.line);
    // A fresh read from disk must agree with the in-memory read above.
    const IniFile again(Path("v.vne"));
    EXPECT_EQ(again.ReadString("Train", "minKHz", "?"), c.read);
    EXPECT_EQ(again.ReadString("Train", "maxKHz", "?"), "9");
  }
  // Quotes that no writer would have put there stay; a pair round blanks is taken away.
  WriteWholeFile(Path("old.vne"), "[Train]\r\na=\"x\"\r\nb=\"\"\r\nc=  \" x \"  \r\n");
  // The value "\" ab\"" is stored with a second pair of quotes, because reading removes the outer
  // pair from a quoted value with blanks inside. That is why a and b, which have no inner blanks,
  // keep their quotes.
  const IniFile old(Path("old.vne"));
  EXPECT_EQ(old.ReadString("Train", "a", "?"), "\"x\"");
  EXPECT_EQ(old.ReadString("Train", "b", "?"), "\"\"");
  EXPECT_EQ(old.ReadString("Train", "c", "?"), " x ");
}

TEST_F(IniFileTest, ReadsWindows1252AndWritesUtf8) {
  // This line is not valid UTF-8, so it is read as Windows-1252. The value comes back as UTF-8,
  // and the next write stores the whole file in UTF-8, converting the untouched Name line too.
  WriteWholeFile(Path(), "[Site]\r\nName=Baie de Morl\xE9\r\n");
  IniFile ini(Path());
  EXPECT_EQ(ini.ReadString("Site", "Name", ""), "Baie de Morl\xC3\xA9");
  ini.WriteString("Site", "Depth", "12");
  EXPECT_EQ(ReadWholeFile(Path()), "[Site]\r\nName=Baie de Morl\xC3\xA9\r\nDepth=12\r\n");
}

TEST_F(IniFileTest, EraseAndDeleteAndAFreshFile) {
  // With no update open, each write creates or rewrites the file at once.
  IniFile ini(Path("new.vne"));
  ini.WriteString("Export", "Separator", "tab");
  ini.WriteString("Export", "Headers", "1");
  ini.WriteString("Other", "X", "1");
  ini.DeleteKey("export", "separator");
  ini.EraseSection("OTHER");
  // Removing the only key of Other and the section leaves the blank line that came before [Other].
  EXPECT_EQ(ReadWholeFile(Path("new.vne")), "[Export]\r\nHeaders=1\r\n\r\n");
  // With no update open, a write into a folder that does not exist throws FileError at once.
  EXPECT_THROW(IniFile(Path("no/dir.vne")).WriteString("A", "B", "C"), FileError);
}

TEST_F(IniFileTest, AnUpdateWritesTheFileOnceAtItsEnd) {
  IniFile ini(Path("many.tpe3"));
  // Updates nest: only the outermost EndUpdate writes, so the first EndUpdate leaves no file.
  ini.BeginUpdate();
  ini.BeginUpdate();
  ini.WriteBool("Levels", "File Checkbox", true);
  ini.WriteString("Edits", "Species String", "Pp");
  ini.EndUpdate();
  EXPECT_FALSE(std::filesystem::exists(Path("many.tpe3")));
  EXPECT_TRUE(ini.ReadBool("levels", "file checkbox", false));  // reads see the writes meanwhile
  ini.EndUpdate();
  EXPECT_EQ(ReadWholeFile(Path("many.tpe3")), "[Levels]\r\nFile Checkbox=1\r\n\r\n[Edits]\r\nSpecies String=Pp\r\n");
  // A failure comes at the end of the update.
  IniFile bad(Path("no/dir.tpe3"));
  bad.BeginUpdate();
  bad.WriteString("A", "B", "C");
  // Inside an update the failing write waits, so the FileError comes from EndUpdate.
  EXPECT_THROW(bad.EndUpdate(), FileError);
}

}  // namespace
