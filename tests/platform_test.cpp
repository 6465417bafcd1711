// Tests of the platform layer: numbers and text helpers, Windows-1252,
// byte-order marks, the line reader, locked files and folder helpers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/whole_file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

using namespace std::string_literals;

// A fresh empty folder per test, removed with its files afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the X characters, so it needs the string's own buffer. The
  // slash at the end of folder_ lets Path simply append a name.
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "platform_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
  }
  // rmdir removes only empty folders, so the files go first, then "sub", then the folder itself.
  // ListFolder leaves out subfolders and links to folders, so a test that makes other folders, or
  // puts files into "sub", has to remove them itself. The rmdir results are ignored because many
  // tests have no "sub".
  void TearDown() override {
    std::vector<std::string> names;
    if (ListFolder(folder_, "*", names)) {
      for (const std::string& name : names) RemoveFile(folder_ + name);
    }
    rmdir((folder_ + "sub").c_str());
    rmdir(folder_.c_str());
  }
  std::string Path(const std::string& name) const { return folder_ + name; }
  // Returns the full path so that a call can stand as an argument. The check is an EXPECT because
  // ASSERT macros return without a value and need a void function.
  std::string Put(const std::string& name, std::string_view bytes) const {
    EXPECT_TRUE(WriteWholeFile(Path(name), bytes));
    return Path(name);
  }
  std::string folder_;
};

// ---------------------------------------------------------- whole files

class WholeFileTest : public TempFolderTest {};

using quendrik::testing::StepFaults;
using quendrik::testing::StepName;
using quendrik::testing::TempFilesIn;

// Every step of a write over an existing file failed, and the write
// stopped before every step: the target always reads back as the old or
// the new bytes, a failure leaves the old bytes and no new file behind, and
// only a completed rename shows the new bytes.
TEST_F(WholeFileTest, FailOrStopAtEveryStepLeavesOldOrNew) {
  const std::string old_bytes = "old " + std::string(5000, 'o');
  const std::string new_bytes = "new " + std::string(9000, 'n');  // three write blocks
  // A run without faults records the steps, so the loop below covers each one by its number.
  StepFaults counter;
  Put("ziel.txt", old_bytes);
  ASSERT_TRUE(WriteFileWhole(Path("ziel.txt"), new_bytes, &counter));
  const std::vector<WriteStep> steps = counter.steps();
  // The count is pinned because the loop relies on the rename being step 7; a change in the
  // sequence of steps shows here first.
  ASSERT_EQ(steps.size(), 8u);  // create, 3 writes, sync, close, rename, folder
  for (int k = 1; k <= static_cast<int>(steps.size()); ++k) {
    for (const FaultAction action : {FaultAction::Fail, FaultAction::Stop}) {
      const std::string what = "step " + std::to_string(k) + " (" + StepName(steps[k - 1]) +
                               ") " + (action == FaultAction::Fail ? "failed" : "stopped");
      // The round before may have left the new bytes behind, as step 8 does, so each round starts
      // from the old content again.
      Put("ziel.txt", old_bytes);
      StepFaults faults(k, action);
      WriteError error = WriteError::None;
      const bool ok = WriteFileWhole(Path("ziel.txt"), new_bytes, &faults, &error);
      EXPECT_FALSE(ok) << what;
      std::string bytes;
      ASSERT_TRUE(ReadWholeFile(Path("ziel.txt"), bytes)) << what;
      // Step 8 comes after the rename, so there the call returns false although the new bytes are
      // already in place. At step 7 the rename itself does not happen and the old bytes remain. A
      // false result therefore does not prove that the target is unchanged.
      const bool renamed = k > 7;  // the rename is step 7
      EXPECT_EQ(bytes, renamed ? new_bytes : old_bytes) << what;
      // After a failure the writer removes its own temporary file. A stop stands for a killed
      // process, which can tidy up nothing, so the test removes the leftovers itself; otherwise
      // the next failure round would find them and be blamed for them.
      if (action == FaultAction::Fail) {
        EXPECT_EQ(error, WriteError::Failed) << what;
        EXPECT_TRUE(TempFilesIn(folder_).empty()) << what;
      } else {
        EXPECT_EQ(error, WriteError::Stopped) << what;
        for (const std::string& name : TempFilesIn(folder_)) RemoveFile(Path(name));
      }
    }
  }
}

TEST_F(WholeFileTest, NewFilesAreTheOwnersOnlyAndReplacementsKeepTheMode) {
  ASSERT_TRUE(WriteFileWhole(Path("neu.lst"), "x"));
  struct stat info;
  ASSERT_EQ(stat(Path("neu.lst").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // 0640 differs from the 0600 of a new file, so a replacement that kept its own default mode
  // would be noticed.
  ASSERT_EQ(chmod(Path("neu.lst").c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileWhole(Path("neu.lst"), "y"));
  ASSERT_EQ(stat(Path("neu.lst").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(WholeFileTest, ALinkKeepsPointingAtTheReplacedFile) {
  Put("echt.txt", "alt");
  ASSERT_EQ(symlink(Path("echt.txt").c_str(), Path("link.txt").c_str()), 0);
  ASSERT_TRUE(WriteFileWhole(Path("link.txt"), "neu"));
  struct stat info;
  // lstat describes the link itself, where stat would follow it. Renaming over the link's name
  // would have turned it into a plain file and left echt.txt with its old text.
  ASSERT_EQ(lstat(Path("link.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Path("echt.txt"), bytes));
  EXPECT_EQ(bytes, "neu");
  RemoveFile(Path("link.txt"));
}

TEST_F(WholeFileTest, ALockedTargetIsRefusedWhenAskedAndKeptOpenAfterwards) {
  Put("auftrag.lst", "alt");
  File other;
  // The lock also holds between two File objects of one process, so the test needs no second
  // process.
  ASSERT_TRUE(other.Open(Path("auftrag.lst"), FileAccess::ReadWrite, FileSharing::NotShared));
  WriteError error = WriteError::None;
  // The last argument asks for the lock check. The null pointer before the error stands for no
  // fault hook.
  EXPECT_FALSE(WriteFileWhole(Path("auftrag.lst"), "neu", nullptr, &error, true));
  EXPECT_EQ(error, WriteError::Locked);
  other.Close();

  File kept;
  // With a File passed in, the newly written file stays open and locked for the caller, leaving no
  // gap in which another program could take it.
  ASSERT_TRUE(WriteFileWhole(Path("auftrag.lst"), "neu", nullptr, &error, true, &kept));
  ASSERT_TRUE(kept.IsOpen());
  // The rename puts a different file at this path. This check shows that the handle belongs to the
  // new file and not to the one it replaced.
  EXPECT_TRUE(kept.IsFileAt(Path("auftrag.lst")));
  File again;  // the new file is held, not shared
  EXPECT_FALSE(again.Open(Path("auftrag.lst"), FileAccess::Read, FileSharing::SharedRead));
  char buffer[3];
  // ReadAt names its own offset, so the position left by the write does not matter.
  EXPECT_EQ(kept.ReadAt(0, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "neu");
}

TEST_F(WholeFileTest, CopiesOnlyPlainFilesThatStayTheSame) {
  const std::string source = Put("quelle.ESK", std::string(20000, 'r'));
  Put("Kunde.ESK", "installiert");
  struct Case {
    const char* name;
    std::string from;
    WriteError expected;
  };
  // Opening a FIFO for reading normally waits until somebody opens it for writing. A copy that did
  // so would hang here instead of failing.
  ASSERT_EQ(mkfifo(Path("fifo.ESK").c_str(), 0600), 0);
  const Case cases[] = {
      {"a FIFO without a writer does not block", Path("fifo.ESK"), WriteError::NotRegular},
      {"a device", "/dev/zero", WriteError::NotRegular},
      {"a folder", folder_, WriteError::NotRegular},
      {"missing", Path("fehlt.ESK"), WriteError::Failed},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that a code left by the case before cannot pass for this one's.
    WriteError error = WriteError::None;
    EXPECT_FALSE(CopyFileWhole(c.from, Path("Kunde.ESK"), nullptr, &error)) << c.name;
    EXPECT_EQ(error, c.expected) << c.name;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Path("Kunde.ESK"), bytes));
    EXPECT_EQ(bytes, "installiert") << c.name;
  }
  RemoveFile(Path("fifo.ESK"));

  // The source shrinks while it is copied (before the second block).
  StepFaults shrink(3, FaultAction::Go);
  // The hook runs just before step 3 and cuts the source from 20000 to 5000 bytes. The action is
  // Go, so no step is made to fail and the copy has to notice the change by itself.
  shrink.beforeAt = [&] { ASSERT_EQ(truncate(source.c_str(), 5000), 0); };
  WriteError error = WriteError::None;
  EXPECT_FALSE(CopyFileWhole(source, Path("Kunde.ESK"), &shrink, &error));
  EXPECT_EQ(error, WriteError::SourceChanged);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Path("Kunde.ESK"), bytes));
  EXPECT_EQ(bytes, "installiert");
  // The part already copied sat in a temporary file, which must be gone as well.
  EXPECT_TRUE(TempFilesIn(folder_).empty());
}

// ---------------------------------------------------------------- numbers

TEST(ParseIntegerTest, ReadsEveryNumberForm) {
  struct Case {
    const char* text;
    int64_t expected;
  };
  // After blanks and tabs comes at most one sign, then $ for hexadecimal, % for binary or plain
  // decimal digits. Reading ends at the first character that does not fit, and no digits at all
  // give 0, so the result cannot tell a zero from unreadable text. Digits add up modulo 2^64
  // without an error: 2^64 + 1 reads as 1, and the long run of nines, 10^38 - 1, leaves its low 64
  // bits, 0x098A223FFFFFFFFF.
  const Case cases[] = {
      {"123", 123},
      {"  \t 42", 42},          // blanks and tabs before
      {"+7", 7},
      {"-15", -15},
      {"\t-$1F", -31},           // hexadecimal, both letter cases
      {"$ff", 255},
      {"%1011", 11},             // binary
      {"%102", 2},               // stops at the first non-binary digit
      {"12,50", 12},             // stops at the decimal comma
      {"7 8", 7},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"$", 0},
      {"+-5", 0},                // one sign only
      {"- 5", 0},                // no blank after the sign
      {"\n5", 0},                // only blanks and tabs are skipped
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"18446744073709551616", 0},   // 2^64 wraps to 0
      {"18446744073709551617", 1},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$10000000000000005", 5},     // hex digits beyond 64 bits fall off the top
      {"99999999999999999999999999999999999999", static_cast<int64_t>(UINT64_C(687399551400673279))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseIntegerTest, ThirtyTwoBitCallersKeepTheLowBits) {
  EXPECT_EQ(ParseInteger32("-2147483648"), INT32_MIN);
  // 2147483648 is 0x80000000, whose low 32 bits read as signed are the smallest number. In the
  // same way 4294967297 is 2^32 + 1 and leaves 1.
  EXPECT_EQ(ParseInteger32("2147483648"), INT32_MIN);
  EXPECT_EQ(ParseInteger32("4294967297"), 1);
  EXPECT_EQ(ParseInteger32("$FFFFFFFF"), -1);
  EXPECT_EQ(ParseInteger32(" -250"), -250);
}

// ----------------------------------------------------------- text helpers

TEST(TextTest, TrimmingRemovesBlanksOnly) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  // Tabs stay, although ParseInteger skips them in front of a number.
  EXPECT_EQ(TrimBlanks("\t a \t"), "\t a \t");
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(TrimLeadingBlanks("  a "), "a ");
  EXPECT_EQ(TrimTrailingBlanks("  a "), "  a");
}

TEST(TextTest, SubstringsClampToTheText) {
  struct Case {
    int64_t position;
    int64_t length;
    const char* expected;
  };
  // Positions count from 1. A position below 1 is raised to 1 without shortening the length, so -5
  // with length 2 still gives "ab". The INT64 limits are there because adding position and length
  // would overflow.
  const Case cases[] = {
      {1, 3, "abc"}, {4, 10, "def"}, {6, 1, "f"},  {7, 1, ""},      {0, 2, "ab"},
      {-5, 2, "ab"}, {2, 0, ""},     {2, -1, ""},  {INT64_MAX, INT64_MAX, ""},
      {1, INT64_MAX, "abcdef"}, {INT64_MIN, 1, "a"},
  };
  for (const Case& c : cases) {
    // In plain ASCII each character is one byte, so both functions must agree on the whole table.
    EXPECT_EQ(ByteSubstr("abcdef", c.position, c.length), c.expected)
        << c.position << "," << c.length;
    EXPECT_EQ(CharSubstr("abcdef", c.position, c.length), c.expected)
        << c.position << "," << c.length;
  }
}

TEST(TextTest, FixedColumnsOfAUtf8LineCountCharacters) {
  // Columns 1-5 number, 6-15 name, 16-20 quantity.
  const std::string line = "10042Müller Äß   12,5";
  // The line has 24 bytes, as ü, Ä and ß take two each. Columns counted in bytes would be shifted
  // from the first umlaut on.
  ASSERT_EQ(CharCount(line), 21u);
  EXPECT_EQ(CharSubstr(line, 1, 5), "10042");
  EXPECT_EQ(CharSubstr(line, 6, 10), "Müller Äß ");
  // The six characters from column 16 are two blanks and 12,5; the length is given in characters
  // too.
  EXPECT_EQ(TrimBlanks(CharSubstr(line, 16, 6)), "12,5");
  EXPECT_EQ(CharSubstr("€€€", 2, 1), "€");
  // Öl is two characters in three bytes and gets three blanks; padding by bytes would add only
  // two.
  EXPECT_EQ(PadLeft("Öl", 5), "   Öl");
  EXPECT_EQ(PadRight("Öl", 4, '.'), "Öl..");
  // Text wider than the column is returned whole and not cut.
  EXPECT_EQ(PadRight("Überlänge", 3), "Überlänge");
}

TEST(TextTest, InvalidUtf8CountsOneCharacterPerByte) {
  struct Case {
    std::string bytes;
    size_t count;
  };
  // Bytes that form no valid sequence are counted singly, so truncated or overlong input neither
  // swallows the bytes behind it nor gets lost.
  const Case cases[] = {
      {"\xC0\x80"s, 2},          // overlong zero
      {"\xE2\x82"s, 2},          // truncated euro sign
      {"\xED\xA0\x80"s, 3},      // encoded surrogate
      {"\xF4\x90\x80\x80"s, 4},  // above U+10FFFF
      {"a\x80z"s, 3},            // stray continuation byte
      {"\xF0\x9F\x98\x80"s, 1},  // a valid four-byte character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharCount(c.bytes), c.count);
    EXPECT_EQ(CharSubstr(c.bytes, 1, 100), c.bytes);  // bytes kept as they are
  }
  size_t pos = 0;
  // A broken sequence gives the replacement character and moves on by one byte, not by the length
  // its first byte announces. The next call then starts at 0x82, which is why CharCount gives 2
  // for these bytes.
  EXPECT_EQ(DecodeUtf8("\xE2\x82"s, pos), U'\xFFFD');
  EXPECT_EQ(pos, 1u);
}

TEST(TextTest, LowerCaseCoversLatinGreekAndCyrillic) {
  EXPECT_EQ(ToLowerText("ÄÖÜÉ KÜHLUNG"), "äöüé kühlung");
  // Adding 32 to the whole range of Latin-1 capitals would turn × (U+00D7) into ÷ (U+00F7), so it
  // has to be left out. Ÿ is U+0178 and goes back down to ÿ at U+00FF.
  EXPECT_EQ(ToLowerText("×ÞŸ"), "×þÿ");
  // Latin Extended-A pairs change parity at U+0139 and U+014A.
  EXPECT_EQ(ToLowerText("ĀĲĹŇŊŒŠŹŽ"), "āĳĺňŋœšźž");
  EXPECT_EQ(ToLowerText("ĸŉſ"), "ĸŉſ");  // letters without capitals stay
  // Cyrillic needs two distances: Д and Я lie 32 below their small letters, Ё and Ђ lie 80 below.
  EXPECT_EQ(ToLowerText("ΑΩ ДЯ ЁЂ"), "αω дя ёђ");
  // The literal is split because B is a hexadecimal digit and would otherwise become part of the
  // \xFF escape.
  EXPECT_EQ(ToLowerText("a\xFF" "B"s), "a\xFF" "b"s);  // invalid byte stays
  EXPECT_EQ(ToLowerAscii("DATEI.ESK"), "datei.esk");
  // The ASCII form leaves Ä as it is, so it does not match names that differ only in the case of
  // an umlaut.
  EXPECT_EQ(ToLowerAscii("ÄB"), "Äb");
}

// ------------------------------------------------------------ code pages

TEST(CodePageTest, Windows1252HighBytes) {
  // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252 and map to the control
  // code of the same number. That keeps them apart and lets the next test turn them back.
  const char32_t expected[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(AnsiToUnicode(static_cast<unsigned char>(0x80 + i)), expected[i]) << i;
  }
  // From 0xA0 upwards the byte and the code point have the same number, as they do below 0x80.
  EXPECT_EQ(AnsiToUnicode(0xA0), U'\xA0');
  EXPECT_EQ(AnsiToUnicode(0xFC), U'ü');
  EXPECT_EQ(AnsiToUnicode(0x00), U'\0');
}

TEST(CodePageTest, EveryByteRoundTripsAndTheRestIsAQuestionMark) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    // This holds only if no two bytes share a code point. Mapping the unassigned bytes to one
    // common substitute would break it.
    EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(static_cast<unsigned char>(b))), b) << b;
    all.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(AnsiToUtf8("Gr\xFC\xDF" "e \x80 \x9F"s), "Grüße € Ÿ");
  // The euro sign and the dash take three bytes each in UTF-8 and one in the code page, 0x80 and
  // 0x96.
  EXPECT_EQ(Utf8ToAnsi("Maß 5 € – ok"), "Ma\xDF 5 \x80 \x96 ok"s);
  // Not in the code page: C1 controls that 1252 uses for other characters,
  // letters of other scripts, emoji, invalid bytes.
  for (char32_t cp : {char32_t{0x80}, char32_t{0x9F}, char32_t{0x100}, char32_t{0x4E2D},
                      char32_t{0x1F600}}) {
    // Code point 0x80 must not pass through as byte 0x80, because that byte means the euro sign
    // and would read back as one. 0x9F is taken by Ÿ in the same way.
    EXPECT_EQ(UnicodeToAnsi(cp), '?') << static_cast<uint32_t>(cp);
  }
  // One question mark per character, not per byte: the three characters after the a take 3, 1 and
  // 4 bytes and give three marks.
  EXPECT_EQ(Utf8ToAnsi("a中\xFF😀"s), "a???");
}

TEST(CodePageTest, ByteOrderMarks) {
  struct Case {
    std::string head;
    TextEncoding encoding;
    size_t mark_length;
  };
  // The marks FE FF and 00 00 FE FF are recognized only so that they can be skipped; the text
  // behind them is still treated as 8-bit. An incomplete mark counts as text and has length 0. The
  // s suffix keeps the zero bytes in the literals.
  const Case cases[] = {
      {"\xEF\xBB\xBF" "abc"s, TextEncoding::Utf8, 3},
      {"\xFF\xFE" "a\0"s, TextEncoding::Utf16LE, 2},
      {"\xFE\xFF\0a"s, TextEncoding::Ansi, 2},
      {"\0\0\xFE\xFF"s, TextEncoding::Ansi, 4},
      {"\0\0\xFE"s, TextEncoding::Ansi, 0},
      {"\xEF\xBB"s, TextEncoding::Ansi, 0},
      {"\xFF"s, TextEncoding::Ansi, 0},
      {"abc"s, TextEncoding::Ansi, 0},
      {""s, TextEncoding::Ansi, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so a length left unset when there is no mark would
    // show.
    size_t mark_length = 99;
    EXPECT_EQ(DetectByteOrderMark(c.head, mark_length), c.encoding) << c.head.size();
    EXPECT_EQ(mark_length, c.mark_length) << c.head.size();
  }
  EXPECT_EQ(ByteOrderMark(TextEncoding::Utf8), "\xEF\xBB\xBF");
  EXPECT_EQ(ByteOrderMark(TextEncoding::Ansi), "");
  // The emoji lies above U+FFFF and becomes the surrogate pair D83D DE00, low byte first in each
  // unit. No mark is put in front; a caller who wants one has to add it.
  EXPECT_EQ(EncodeText("aü😀", TextEncoding::Utf16LE), "a\0\xFC\0\x3D\xD8\x00\xDE"s);
}

// ------------------------------------------------------------ line reader

class TextFileTest : public TempFolderTest {
 protected:
  // All lines of `bytes` read through ReadRawLine, from a file; reading
  // the same bytes from memory must give the same lines.
  std::vector<std::string> RawLines(std::string_view bytes) {
    TextFileReader reader;
    EXPECT_TRUE(reader.Open(Put("lines.txt", bytes)));
    const std::vector<std::string> lines = RawLinesOf(reader);
    // The same reader is opened again on memory, so nothing from the file may remain, neither its
    // end state nor buffered bytes.
    reader.OpenBytes(bytes);
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(RawLinesOf(reader), lines) << "read from memory";
    return lines;
  }
  // All lines of `bytes` as UTF-8 after mark detection, from a file; from
  // memory they must be the same.
  std::vector<std::string> Utf8Lines(std::string_view bytes, TextEncoding* encoding = nullptr) {
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadTextLines(Put("lines.txt", bytes), lines, encoding));
    TextFileReader reader;
    reader.OpenBytes(bytes);
    std::vector<std::string> from_memory;
    TextEncoding memory_encoding = TextEncoding::Utf8;
    ReadAllTextLines(reader, from_memory, &memory_encoding);
    EXPECT_EQ(from_memory, lines) << "read from memory";
    // Encodings are compared only when the caller asked for one; the lines are compared either
    // way.
    if (encoding != nullptr) {
      EXPECT_EQ(memory_encoding, *encoding);
    }
    return lines;
  }
  static std::vector<std::string> RawLinesOf(TextFileReader& reader) {
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadRawLine(line)) lines.push_back(line);
    // The loop ends at the first false, so this confirms that the data ran out and reading did not
    // stop early.
    EXPECT_TRUE(reader.AtEnd());
    return lines;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(TextFileTest, LineEnds) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // CR, LF and CR LF each end one line. A line end at the very end of the text opens no further
  // empty line, while text without a final line end still counts as a line. Empty input has no
  // lines at all.
  const Case cases[] = {
      {""s, {}},
      {"a\r\nb\r\n"s, {"a", "b"}},
      {"a\nb\n"s, {"a", "b"}},
      {"a\rb\r"s, {"a", "b"}},
      {"a\r\n\nb\r\rc"s, {"a", "", "b", "", "c"}},   // mixed, no final line end
      {"\r\n"s, {""}},
      {"\n\r"s, {"", ""}},                            // LF CR is two line ends
      {"x\0y\r\n\0"s, {"x\0y"s, "\0"s}},              // zero bytes are characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RawLines(c.bytes), c.lines) << c.bytes.size();
  }
}

TEST_F(TextFileTest, LongLinesAndLineEndsAcrossBufferFills) {
  // A line far longer than one buffer fill has to be put together from several of them.
  const std::string huge(300000, 'x');
  EXPECT_EQ(RawLines(huge + "\r\nend"), (Lines{huge, "end"}));
  // CR as the last byte of one fill and LF as the first of the next.
  const std::string first(65535, 'a');
  // With 65535 letters in front, the CR is byte 65536 and the LF byte 65537. A reader that forgot
  // the CR at the refill would report an empty line between the two.
  EXPECT_EQ(RawLines(first + "\r\nb"), (Lines{first, "b"}));
  // The number of zero bytes is odd, so the units are shifted by one: CR and LF become the high
  // bytes of U+0D00 and U+0A00. Neither ends a line, and the text stays a single one.
  EXPECT_EQ(Utf8Lines("\xFF\xFE"s + std::string(65535, '\0') + "\r\0\n\0"s).size(), 1u);
}

TEST_F(TextFileTest, DecodesEachEncoding) {
  // Starts at an encoding other than the one expected first, so the check below proves that it was
  // written.
  TextEncoding encoding = TextEncoding::Utf8;
  EXPECT_EQ(Utf8Lines("M\xFCller\r\n\x80 5"s, &encoding), (Lines{"Müller", "€ 5"}));
  EXPECT_EQ(encoding, TextEncoding::Ansi);

  // The lone 0xFF is passed on unchanged here, whereas broken UTF-16 is replaced by U+FFFD; the
  // output of a UTF-8 file may therefore hold invalid bytes.
  EXPECT_EQ(Utf8Lines("\xEF\xBB\xBFM\xC3\xBCller\n\xFF"s, &encoding),
            (Lines{"Müller", "\xFF"s}));  // UTF-8 bytes pass as they are
  EXPECT_EQ(encoding, TextEncoding::Utf8);

  EXPECT_EQ(Utf8Lines("\xFE\xFF\xFC\r\n"s, &encoding), (Lines{"ü"}));  // mark skipped, 8-bit
  EXPECT_EQ(encoding, TextEncoding::Ansi);
  EXPECT_EQ(Utf8Lines("\0\0\xFE\xFFok"s, &encoding), (Lines{"ok"}));
  EXPECT_EQ(encoding, TextEncoding::Ansi);
}

TEST_F(TextFileTest, Utf16LittleEndian) {
  TextEncoding encoding = TextEncoding::Ansi;
  // EncodeText writes no mark, so it is added by hand; without it the text would be read as 8-bit.
  const std::string text = "\xFF\xFE"s + EncodeText("Kühlung\r\n€ 😀\r\rx\n", TextEncoding::Utf16LE);
  // The emoji must come through as one character made of two units. The second CR gives the empty
  // line, and the last LF adds none.
  EXPECT_EQ(Utf8Lines(text, &encoding), (Lines{"Kühlung", "€ 😀", "", "x"}));
  EXPECT_EQ(encoding, TextEncoding::Utf16LE);
  // A byte 0x0D or 0x0A inside a unit is no line end (U+0D0A is one character).
  EXPECT_EQ(Utf8Lines("\xFF\xFE\x0A\x0D" "a\0"s), (Lines{"\u0D0Aa"}));
  // Unpaired surrogates and an odd last byte become U+FFFD.
  EXPECT_EQ(Utf8Lines("\xFF\xFE\x00\xDC" "a\0" "\x00\xD8\r\0" "\x00\xD8"s),
            (Lines{"\uFFFDa\uFFFD", "\uFFFD"}));
  EXPECT_EQ(Utf8Lines("\xFF\xFE" "a\0b"s), (Lines{"a\uFFFD"}));
  // The raw form of a UTF-16 line is 8-bit text.
  TextFileReader reader;
  ASSERT_TRUE(reader.Open(Put("u16.txt", "\xFF\xFE\xFC\0\xAC\x20"s)));
  // A separate step between opening and reading. It skips the mark and sets the encoding by which
  // the next lines are split.
  reader.DetectEncoding();
  std::string line;
  ASSERT_TRUE(reader.ReadRawLine(line));
  // The units 00FC and 20AC come out as the code page bytes for ü and the euro sign, not as their
  // four original bytes.
  EXPECT_EQ(line, "\xFC\x80"s);
  EXPECT_FALSE(reader.ReadRawLine(line));
}

TEST_F(TextFileTest, MissingFileCannotBeOpened) {
  TextFileReader reader;
  EXPECT_FALSE(reader.Open(Path("missing.txt")));
  std::string line;
  // A reader that was never opened gives no line and reports the end, so a loop over its lines
  // simply does not run.
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(reader.AtEnd());
  std::vector<std::string> lines{"old"};
  EXPECT_FALSE(ReadTextLines(Path("missing.txt"), lines));
}

// ------------------------------------------------------------------ files

using FileTest = TempFolderTest;

// The bounded read of the order, settings and recovery files: a file of
// exactly the bound is read whole, one byte more is refused with nothing
// kept, and a file that is not open cannot be read.
TEST_F(FileTest, ABoundedReadTakesTheBoundAndRefusesOneByteMore) {
  File file;
  std::string bytes = "old";
  ASSERT_TRUE(file.Open(Put("bound.txt", "12345"), FileAccess::Read, FileSharing::SharedRead));
  EXPECT_EQ(ReadBounded(file, 5, bytes), BoundedRead::Read);
  EXPECT_EQ(bytes, "12345");
  EXPECT_EQ(ReadBounded(file, 4, bytes), BoundedRead::TooLarge);
  EXPECT_EQ(bytes, "");
  file.Close();
  bytes = "old";
  EXPECT_EQ(ReadBounded(file, 5, bytes), BoundedRead::Failed);
  EXPECT_EQ(bytes, "");
}

TEST_F(FileTest, SharingModes) {
  const std::string path = Put("data.txt", "content");
  File first;
  File second;
  ASSERT_TRUE(first.Open(path, FileAccess::Read, FileSharing::SharedRead));
  EXPECT_TRUE(second.Open(path, FileAccess::Read, FileSharing::SharedRead));
  File exclusive;
  // Wanting the file alone fails as long as any reader holds it, and both have to close before the
  // attempt further down succeeds.
  EXPECT_FALSE(exclusive.Open(path, FileAccess::ReadWrite, FileSharing::NotShared));
  EXPECT_FALSE(exclusive.IsOpen());
  first.Close();
  second.Close();
  ASSERT_TRUE(exclusive.Open(path, FileAccess::ReadWrite, FileSharing::NotShared));
  EXPECT_FALSE(first.Open(path, FileAccess::Read, FileSharing::SharedRead));
  EXPECT_FALSE(first.IsOpen());
  // A Create open that cannot get its lock leaves the held file as it was.
  File creator;
  EXPECT_FALSE(creator.Open(path, FileAccess::Create, FileSharing::NotShared));
  // "content" is 7 bytes long. The file may be emptied only once the lock is held; truncating as
  // part of the open would already have destroyed it.
  EXPECT_EQ(FileSizeOf(path), 7);
  // Moving keeps the lock; closing the moved-to file releases it.
  File moved(std::move(exclusive));
  // The moved-from object must count as closed, or its destructor could release a lock that now
  // belongs to the other one.
  EXPECT_FALSE(exclusive.IsOpen());
  EXPECT_FALSE(first.Open(path, FileAccess::Read, FileSharing::SharedRead));
  moved.Close();
  ASSERT_TRUE(creator.Open(path, FileAccess::Create, FileSharing::NotShared));
  // With the lock free, Create empties the existing file.
  EXPECT_EQ(creator.Size(), 0);
}

TEST_F(FileTest, ReadWriteSeekAndTruncate) {
  const std::string path = Path("order.lst");
  File file;
  ASSERT_TRUE(file.Open(path, FileAccess::ReadWrite, FileSharing::NotShared));
  ASSERT_TRUE(file.Write("0123456789"));
  // Writing at offset 4 gives 0123ab6789 and leaves the position at 6. TruncateHere cuts at that
  // position, so 0123ab remains.
  ASSERT_TRUE(file.Seek(4));
  ASSERT_TRUE(file.Write("ab"));
  ASSERT_TRUE(file.TruncateHere());
  EXPECT_EQ(file.Size(), 6);
  char buffer[16] = {};
  // Asking for 16 bytes with 4 left returns 4; a short read at the end is not an error.
  EXPECT_EQ(file.ReadAt(2, buffer, 16), 4);
  EXPECT_EQ(std::string(buffer, 4), "23ab");
  ASSERT_TRUE(file.Seek(0));
  EXPECT_EQ(file.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "012");
  EXPECT_FALSE(file.Seek(-1));
  EXPECT_TRUE(file.Flush());
  EXPECT_GT(file.LastWriteTime(), 0);
  file.Close();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "0123ab");
  // A closed file answers -1 instead of 0, so a failure stays distinct from an empty file or the
  // end of the data.
  EXPECT_EQ(file.Size(), -1);
  EXPECT_EQ(file.Read(buffer, 1), -1);
  EXPECT_FALSE(file.Write("x"));
}

TEST_F(FileTest, FailuresAreReported) {
  File full;
  // On Linux this device accepts an open but refuses each write as if the disk were full.
  ASSERT_TRUE(full.Open("/dev/full", FileAccess::ReadWrite, FileSharing::SharedRead));
  EXPECT_FALSE(full.Write("lost"));
  EXPECT_FALSE(WriteWholeFile("/dev/full", "lost"));
  struct stat device;  // a device is not replaced by a file, even for root
  ASSERT_EQ(stat("/dev/full", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode));
  File file;
  EXPECT_FALSE(file.Open(Path("missing"), FileAccess::Read, FileSharing::SharedRead));
  // The system lets a folder be opened for reading, so File has to refuse it by its own check.
  EXPECT_FALSE(file.Open(folder_, FileAccess::Read, FileSharing::SharedRead));  // a folder
  std::string bytes = "old";
  EXPECT_FALSE(ReadWholeFile(Path("missing"), bytes));
  // -1 stands for a file that is not there, while an empty one has size 0.
  EXPECT_EQ(FileSizeOf(Path("missing")), -1);
  EXPECT_FALSE(RemoveFile(Path("missing")));
  EXPECT_FALSE(CopyFileOverwrite(Path("missing"), Path("copy")));
  // A source that cannot be opened must not leave an empty target behind.
  EXPECT_FALSE(FileExists(Path("copy")));
}

TEST_F(FileTest, WholeFileHelpers) {
  const std::string big(200000, 'q');
  // The zero byte inside the content shows that lengths are carried along and not taken from a
  // terminator.
  const std::string path = Put("big.dat", big + "\0end"s);
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists(folder_));
  ASSERT_TRUE(CopyFileOverwrite(path, Put("copy.dat", "older and longer content")));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Path("copy.dat"), bytes));
  EXPECT_EQ(bytes, big + "\0end"s);
  // Copying a file onto itself must not empty it.
  ASSERT_TRUE(CopyFileOverwrite(path, folder_ + "./big.dat"));
  // The target was spelled with "./", so comparing the two names would not reveal that they are
  // the same file. The size is 200000 plus the four bytes of "\0end".
  EXPECT_EQ(FileSizeOf(path), static_cast<int64_t>(big.size() + 4));
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(FileExists(path));
}

TEST_F(FileTest, CopyReplacesTheTargetWholeOrNotAtAll) {
  const std::string source = Put("neu.dat", "new content");
  Put("Kunde.ESK", "old content");
  ASSERT_TRUE(CopyFileOverwrite(source, Path("Kunde.ESK")));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Path("Kunde.ESK"), bytes));
  EXPECT_EQ(bytes, "new content");

  // A source that opens but fails to read part way (memory the process has
  // not mapped, at offset 0): the target keeps its bytes and no file of
  // the attempt is left in the folder.
  if (!FileExists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem to fail a read";
  EXPECT_FALSE(CopyFileOverwrite("/proc/self/mem", Path("Kunde.ESK")));
  ASSERT_TRUE(ReadWholeFile(Path("Kunde.ESK"), bytes));
  EXPECT_EQ(bytes, "new content");
  EXPECT_FALSE(CopyFileOverwrite(source, Path("fehlt/Kunde.ESK")));  // no such folder
  std::vector<std::string> names;
  ASSERT_TRUE(ListFolder(folder_, "*", names));
  // Folders are listed in no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  // The exact list also shows that neither failed copy left a temporary file.
  EXPECT_EQ(names, (std::vector<std::string>{"Kunde.ESK", "neu.dat"}));
}

// ---------------------------------------------------------------- system

using SystemTest = TempFolderTest;

TEST_F(SystemTest, ListFolderMatchesPlainFilesIgnoringCase) {
  Put("a.esk", "");
  Put("B.ESK", "");
  Put("c.esk.bak", "");
  Put("kunde1.EsK", "");
  ASSERT_TRUE(MakeFolderPath(Path("sub")));
  Put("sub/inner.esk", "");
  // The target "sub" is resolved from the folder that holds the link. The link's name fits *.ESK,
  // so only the check for what it points to keeps it off the list.
  ASSERT_EQ(symlink("sub", Path("link.esk").c_str()), 0);  // a link to a folder

  std::vector<std::string> names;
  ASSERT_TRUE(ListFolder(folder_, "*.ESK", names));
  std::sort(names.begin(), names.end());
  // Capitals sort before small letters by byte value, which puts B.ESK first. c.esk.bak is absent
  // because the pattern has to cover the whole name.
  EXPECT_EQ(names, (std::vector<std::string>{"B.ESK", "a.esk", "kunde1.EsK"}));
  // The same vector is used again without clearing; each listing replaces its content.
  ASSERT_TRUE(ListFolder(folder_, "?.esk", names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.ESK", "a.esk"}));
  ASSERT_TRUE(ListFolder(folder_, "*u*1*", names));
  EXPECT_EQ(names, (std::vector<std::string>{"kunde1.EsK"}));
  EXPECT_FALSE(ListFolder(Path("missing"), "*", names));
  // A failed listing empties the list, so names from an earlier call cannot be mistaken for a
  // result.
  EXPECT_TRUE(names.empty());

  // TearDown does not look inside "sub" and does not see the link, because ListFolder passes over
  // links to folders. Left in place, either one would keep the folder from being removed.
  RemoveFile(Path("sub/inner.esk"));
  RemoveFile(Path("link.esk"));
}

TEST_F(SystemTest, FoldersAndPaths) {
  EXPECT_TRUE(MakeFolderPath(Path("x/y/z")));
  EXPECT_TRUE(MakeFolderPath(Path("x/y/z/")));  // exists already
  struct stat info;
  EXPECT_EQ(stat(Path("x/y/z").c_str(), &info), 0);
  Put("plain", "");
  // A plain file in the middle of the path cannot become a folder, and the call reports that.
  EXPECT_FALSE(MakeFolderPath(Path("plain/sub")));
  // Innermost first, since rmdir takes only empty folders and TearDown knows nothing of these.
  rmdir(Path("x/y/z").c_str());
  rmdir(Path("x/y").c_str());
  rmdir(Path("x").c_str());

  // The folder part keeps its slash, so folder part and file part joined give the path again. A
  // bare name has an empty folder part, and joining still works.
  EXPECT_EQ(FolderPart("/data/Quendrik/kunde.esk"), "/data/Quendrik/");
  EXPECT_EQ(FilePart("/data/Quendrik/kunde.esk"), "kunde.esk");
  EXPECT_EQ(FolderPart("kunde.esk"), "");
  EXPECT_EQ(FilePart("kunde.esk"), "kunde.esk");
  EXPECT_EQ(WithTrailingSlash("/tmp"), "/tmp/");
  EXPECT_EQ(WithTrailingSlash("/tmp/"), "/tmp/");
  EXPECT_EQ(SystemTempFolder().back(), '/');
  const std::string exe = ExecutableFolder();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.back(), '/');
  EXPECT_FALSE(SignedInUserName().empty());
}

TEST(DateTest, Formats) {
  EXPECT_EQ(FormatDate(CalendarDate{2024, 3, 7}), "07.03.2024");
  EXPECT_EQ(FormatUtcDate(0), "01.01.1970");
  // Seconds since 1970, here a leap day in a century year that 400 divides. The next value is one
  // day before the start and shows that negative times count backwards.
  EXPECT_EQ(FormatUtcDate(951782400), "29.02.2000");
  EXPECT_EQ(FormatUtcDate(-86400), "31.12.1969");
  // The year of such a time is out of range for the calendar, and the answer is an empty text
  // instead of a wrong date.
  EXPECT_EQ(FormatUtcDate(INT64_MAX), "");
  EXPECT_EQ(FormatUtcDate(INT64_MIN), "");
  const CalendarDate today = LocalToday();
  EXPECT_GE(today.year, 2020);
  EXPECT_TRUE(today.month >= 1 && today.month <= 12);
  EXPECT_TRUE(today.day >= 1 && today.day <= 31);
  const int64_t before = TickMilliseconds();
  // Greater or equal, as two calls may fall into the same millisecond.
  EXPECT_GE(TickMilliseconds(), before);
}

TEST_F(SystemTest, StartProgramPassesArgumentsWithoutAShell) {
  // The argument holds shell syntax; a shell would make two files.
  ASSERT_TRUE(StartProgram("touch", {"made; touch other"}, folder_));
  bool made = false;
  // StartProgram may return before touch has done its work, so the test looks again every 10 ms,
  // for about 5 seconds at most.
  for (int i = 0; i < 500 && !made; ++i) {
    made = FileExists(Path("made; touch other"));
    if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(made);
  // Checked only after the other file has appeared; before that, its absence would prove nothing.
  EXPECT_FALSE(FileExists(Path("other")));
  // A program that cannot be found and a working folder that does not exist must both reach the
  // caller as false.
  EXPECT_FALSE(StartProgram("quendrik-no-such-program", {}, folder_));
  EXPECT_FALSE(StartProgram("touch", {"x"}, Path("missing-folder")));
}

// System error texts appear inside German messages, so every code is told
// in German: the table's text for the codes file and folder calls end
// with, else the code's number, never the system's English words ("Not a
// directory", "Invalid argument").
TEST(SystemErrorTextTest, EveryCodeIsToldInGerman) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {ENOTDIR, "Ein Teil des Pfades ist kein Ordner"},
      {EINVAL, "Ungültiger Wert für diese Datei oder diesen Vorgang"},
      {EXDEV, "Datei liegt auf einem anderen Datenträger"},
      {ELOOP, "Zu viele Verknüpfungen hintereinander (Schleife)"},
      {EBUSY, "Datei oder Gerät wird benutzt"},
      {ENOENT, "Datei oder Ordner nicht gefunden"},
      {4711, "Systemfehler Nr. 4711"},  // no code of the system
  };
  for (const Case& c : cases) EXPECT_EQ(SystemErrorText(c.code), c.text) << c.code;
  for (int code = 1; code < 134; ++code) {
    const std::string text = SystemErrorText(code);
    char buffer[256] = {};
    const std::string english = strerror_r(code, buffer, sizeof buffer);
    EXPECT_NE(text, english) << code;
    EXPECT_FALSE(text.empty()) << code;
  }
}

}  // namespace
}  // namespace quendrik
