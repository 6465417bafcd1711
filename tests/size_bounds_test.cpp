// Inputs of any size: the INI file and the order file have a stated bound
// and refuse more with a German message that names the file, without
// reading it whole (a link to /dev/zero, a sparse file of a gigabyte); a
// message quotes at most a short piece of a bad line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/order_commands.h"
#include "orders/order_file.h"
#include "platform/file.h"
#include "settings/ini_store.h"
#include "support/fixture.h"
#include "support/order_fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::OrderFixture;
using testing::ScriptedUi;
using testing::TempFolder;

constexpr int64_t kGiB = int64_t{1} << 30;

// A file of `size` bytes at `path` that takes no room on the disk (a hole),
// beginning with `head`.
void SparseFile(const std::string& path, int64_t size, const std::string& head) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

// A settings file line that repeats to `size` bytes: comments, all valid.
std::string CommentLines(int64_t size) {
  std::string bytes;
  while (static_cast<int64_t>(bytes.size()) + 32 <= size) bytes += ";" + std::string(29, 'x') + "\r\n";
  bytes.resize(static_cast<size_t>(size), 'x');
  return bytes;
}

TEST(SizeBounds, TheIniFile) {
  struct Case {
    const char* name;
    int64_t size;        // a file of this size; -1: a link to /dev/zero
    IniRefusal refused;
  } cases[] = {
      {"a link to /dev/zero", -1, IniRefusal::NotPlain},
      {"1 GiB", kGiB, IniRefusal::TooLarge},
      {"one byte past the bound", kMaxIniFileBytes + 1, IniRefusal::TooLarge},
      {"at the bound", kMaxIniFileBytes, IniRefusal::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.path() + "meier.ini";
    if (c.size < 0) {
      ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    } else if (c.size > 64 * 1024 * 1024) {
      SparseFile(path, c.size, "[Settings]\r\nListBrutto=1\r\n");
    } else {
      folder.Write("meier.ini", "[Settings]\r\nListBrutto=1\r\n" + CommentLines(c.size - 26));
    }
    IniStore ini;
    ini.path = path;
    const bool loaded = ini.Load();
    EXPECT_EQ(ini.refused, c.refused);
    EXPECT_EQ(loaded, c.refused == IniRefusal::None);
    ini.currentSection = "Settings";
    EXPECT_EQ(ini.IniInt(kIniRead, "ListBrutto", 0), c.refused == IniRefusal::None ? 1 : 0);
    const std::string text = IniRefusalText(ini);
    if (c.refused == IniRefusal::None) {
      EXPECT_EQ(text, "");
      continue;
    }
    EXPECT_EQ(text.rfind("Die Einstellungsdatei " + path + " ist ", 0), 0u) << text;
    EXPECT_NE(text.find("Sie wird weder gelesen noch \u00FCberschrieben"), std::string::npos);
    // Not written over at the end: the link stays a link, the file its size.
    ini.IniInt(kIniWrite, "ListBrutto", 0);
    EXPECT_FALSE(ini.Save());
    if (c.size < 0) {
      char target[64] = {};
      EXPECT_EQ(::readlink(path.c_str(), target, sizeof target - 1), 9);
    } else {
      EXPECT_EQ(FileSizeOf(path), c.size);
    }
  }
}

// "Öffnen" of an order file past the bound: refused with its name, the
// order stays empty and without a file, and the file is as it was.
TEST(SizeBounds, TheOrderFileOpened) {
  struct Case {
    const char* name;
    int64_t size;
    bool refused;
  } cases[] = {
      {"1 GiB", kGiB, true},
      {"one byte past the bound", kMaxOrderFileBytes + 1, true},
      {"at the bound", kMaxOrderFileBytes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderFixture f;
    ScriptedUi ui;
    const std::string path = f.folder.path() + "gross.lst";
    SparseFile(path, c.size, "*Quendrik*\r\n31210 120.4711 500\r\n");
    ui.nextFileNames.push_back(path);
    OpenOrder(f.state, ui);
    if (c.refused) {
      ASSERT_EQ(ui.MessageTexts().size(), 1u);
      EXPECT_EQ(ui.MessageTexts()[0],
                "Die Bestelldatei " + path + " ist zu gro\u00DF (mehr als 16 MB) und wird nicht gelesen.");
      EXPECT_TRUE(f.state.order.lines.empty());
      EXPECT_FALSE(f.state.order.file.IsOpen());
      EXPECT_EQ(f.state.order.fileName, "");
    } else {
      // The zero bytes after the line are one more line, whose article is
      // not there: named with a short piece of it.
      ASSERT_EQ(f.state.order.lines.size(), 1u);
      ASSERT_EQ(ui.MessageTexts().size(), 1u);
      EXPECT_LT(ui.MessageTexts()[0].size(), 300u);
    }
    EXPECT_EQ(FileSizeOf(path), c.size);
  }
}

// A bad line is quoted with at most 40 bytes and "…", never whole.
TEST(SizeBounds, AMessageQuotesAShortPieceOfABadLine) {
  struct Case {
    const char* name;
    std::string line;
    std::string quoted;
  } cases[] = {
      {"short", "X", "X"},
      {"a long number", "31210 " + std::string(5000, '7') + " 100", std::string(40, '7') + "\u2026"},
      {"a long line without a number", std::string(100000, 'A'), std::string(40, 'A') + "\u2026"},
      {"not cut inside a character", std::string(39, 'a') + "\xC4\xC4", std::string(39, 'a') + "\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderFixture f;
    std::vector<OrderLine> lines;
    std::vector<std::string> missing;
    ASSERT_TRUE(ReadOrderLines(Lookup(f.state), "*Quendrik*\r\n" + c.line + "\r\n", lines, &missing));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], c.quoted);
  }
}

}  // namespace
}  // namespace quendrik
