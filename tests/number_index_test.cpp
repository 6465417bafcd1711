// The article number index: every lookup gives the record the plain scan
// gives, on catalogues where numbers repeat, groups are split, records hold
// zero bytes or end early, and the file changes between lookups.
#include "catalog/number_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "catalog/article_file.h"
#include "platform/cache_folder.h"
#include "platform/system.h"
#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::TempFolder;

RecordSpec Spec(const std::string& number, const std::string& group) {
  RecordSpec spec;
  spec.number = number;
  spec.line1 = "Artikel " + number;
  spec.group = group;
  return spec;
}

// A catalogue with the cases a lookup by number must get right:
//   0-3   group AB001; "100.1" twice in it (records 1 and 3)
//   4-5   group AB002; "100.1" again (record 5)
//   6-7   group AB001 once more (a split group); "200.0", "100.1" (record 7)
//   8     group AB003 whose number holds a zero byte (never found)
//   9     group AB003 with a zero byte inside its group code
//   10    group AB003; "200.1" again
std::string TrickyCatalogue() {
  std::vector<RecordSpec> specs = {
      Spec("100.0", "AB001"), Spec("100.1", "AB001"), Spec("100.2", "AB001"),
      Spec("100.1", "AB001"), Spec("100.3", "AB002"), Spec("100.1", "AB002"),
      Spec("200.0", "AB001"), Spec("100.1", "AB001"), Spec("300.0", "AB003"),
      Spec("300.1", "AB003"), Spec("200.1", "AB003"),
  };
  std::string bytes = MakeArticleFile(specs);
  bytes[8 * 121 + 3] = '\0';          // inside record 8's number
  bytes[9 * 121 + 107 + 2] = '\0';    // inside record 9's group code
  return bytes;
}

// The keys worth asking for: every record's number bytes, blank-padded
// numbers that are not there, a key with a zero byte, keys of the wrong
// length.
std::vector<std::string> Keys(const std::string& bytes) {
  std::vector<std::string> keys = {"999.9     ", "100.1 ", "100.1           ", "",
                                   std::string("300\0.0    ", 10)};
  for (size_t at = 0; at + 10 <= bytes.size(); at += 121) keys.push_back(bytes.substr(at, 10));
  return keys;
}

const std::vector<std::string> kHints = {"", "AB001", "AB002", "AB003", "AB00", "AB0011",
                                         std::string("AB\0", 3), "XY999"};

// Every key, from every start (and a few outside the file), with every
// hint: the index gives what the scan gives. Returns the number of
// lookups that found something, so a caller can see the table is not
// trivially empty.
int ExpectSameAsScan(ArticleFile& articles, const std::string& bytes, const std::string& name) {
  int found = 0;
  const std::vector<std::string> keys = Keys(bytes);
  for (const std::string& key : keys) {
    for (int64_t start = -1; start <= articles.recordsBegun + 1; ++start) {
      for (const std::string& hint : kHints) {
        const int64_t expected = ScanNumberRecord(articles, key, start, hint);
        const int64_t got = FindNumberRecord(articles, key, start, hint);
        EXPECT_EQ(got, expected) << name << ": key \"" << key << "\" from " << start
                                 << " hint \"" << hint << "\"";
        if (got >= 0) ++found;
      }
    }
  }
  return found;
}

TEST(NumberIndexTest, GivesWhatTheScanGives) {
  TempFolder folder;
  const std::string tricky = TrickyCatalogue();
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"repeated numbers, split group, zero bytes", tricky},
      {"last record without CR LF", tricky.substr(0, tricky.size() - 2)},
      {"last record cut inside its number", tricky + tricky.substr(0, 6)},
      {"last record cut inside its group code", tricky + tricky.substr(121, 110)},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    for (const bool from_memory : {false, true}) {
      const std::string name = std::string(c.name) + (from_memory ? ", from memory" : ", from file");
      ArticleFile articles;
      if (from_memory) {
        OpenArticleBytes(articles, c.bytes);
      } else {
        ASSERT_TRUE(OpenArticleFile(articles, folder.Write("Artikel.dat", c.bytes))) << name;
      }
      const int found = ExpectSameAsScan(articles, c.bytes, name);
      if (!c.bytes.empty()) {
        EXPECT_GT(found, 0) << name;
      }
      EXPECT_EQ(articles.numbers.builds, 1) << name;  // built once for all lookups
    }
  }
}

TEST(NumberIndexTest, SpotChecksOfTheRules) {
  ArticleFile articles;
  OpenArticleBytes(articles, TrickyCatalogue());
  const std::string key = "100.1     ";
  struct Case {
    const char* name;
    int64_t start;
    const char* hint;
    int64_t expected;
  } cases[] = {
      {"first in the file", 0, "", 1},
      {"second in the group, from past the first", 2, "AB001", 3},
      {"moved on into the next group: not in the group's run", 4, "AB001", -1},
      {"in the next group from its first record", 4, "AB002", 5},
      {"the record right after the run is still tested", 6, "AB001", 7},
      {"a start whose code is not the hint tests only itself", 5, "AB001", 5},
      {"without a hint the whole rest of the file", 6, "", 7},
      {"past the last", 8, "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindNumberRecord(articles, key, c.start, c.hint), c.expected) << c.name;
  }
  EXPECT_EQ(articles.numbers.builds, 1);
}

TEST(NumberIndexTest, BuiltOnFirstNeedOnly) {
  TempFolder folder;
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, folder.Write("Artikel.dat", TrickyCatalogue())));
  EXPECT_FALSE(articles.numbers.tables);
  EXPECT_EQ(FindNumberRecord(articles, "200.0     ", 0, ""), 6);
  EXPECT_TRUE(articles.numbers.tables);
  EXPECT_EQ(FindNumberRecord(articles, "200.1     ", 6, ""), 10);
  EXPECT_EQ(articles.numbers.builds, 1);
  CloseArticleFile(articles);
  EXPECT_FALSE(articles.numbers.tables);
}

// Writes `bytes` into the existing file at `path` (same file, not a new
// one beside it) and gives it the last-write time `seconds` after the
// epoch, so that even a change within one clock tick is seen.
void RewriteInPlace(const std::string& path, const std::string& bytes, int seconds) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type(std::chrono::seconds(1700000000 + seconds)));
}

TEST(NumberIndexTest, FollowsTheFileWhenItChanges) {
  TempFolder folder;
  const std::string before = TrickyCatalogue();
  // The same size, the numbers in other places: 100.1 first at record 4.
  std::vector<RecordSpec> specs(11, Spec("500.0", "AB001"));
  specs[4] = Spec("100.1", "AB002");
  specs[9] = Spec("100.1", "AB003");
  const std::string after = MakeArticleFile(specs);
  ASSERT_EQ(before.size(), after.size());

  const std::string path = folder.Write("Artikel.dat", before);
  RewriteInPlace(path, before, 1);
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, path));
  EXPECT_EQ(FindNumberRecord(articles, "100.1     ", 0, ""), 1);

  RewriteInPlace(path, after, 2);  // same size, later time
  EXPECT_EQ(FindNumberRecord(articles, "100.1     ", 0, ""), 4);
  EXPECT_EQ(articles.numbers.builds, 2);
  ExpectSameAsScan(articles, after, "same size, new time");

  RewriteInPlace(path, after + after.substr(0, 121), 2);  // same time, longer
  EXPECT_EQ(FindNumberRecord(articles, "100.1     ", 5, ""), 9);
  EXPECT_EQ(articles.numbers.builds, 3);
  ExpectSameAsScan(articles, after, "longer, same time");

  // Replaced by another file under the same name: the open file is still
  // the old one and so is what is found. Losing its name moves the open
  // file's change time, which costs one more build of the same bytes.
  const std::string moved = folder.Write("neu.dat", before);
  std::filesystem::rename(moved, path);
  EXPECT_EQ(FindNumberRecord(articles, "100.1     ", 0, ""), 4);
  EXPECT_EQ(articles.numbers.builds, 4);
}

// ---- The kept index ---------------------------------------------------

// Opens `path` with its index kept in `keep` (every size kept; built on
// the caller's thread unless `background`).
void OpenKeeping(ArticleFile& articles, const std::string& path, const std::string& keep,
                 bool background = false) {
  articles.numbers.setup.keepFolder = keep;
  articles.numbers.setup.keepFromRecords = 0;
  articles.numbers.setup.background = background;
  ASSERT_TRUE(OpenArticleFile(articles, path)) << path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A catalogue that differs from TrickyCatalogue in every number's place.
std::string OtherCatalogue() {
  std::vector<RecordSpec> specs(11, Spec("500.0", "AB001"));
  specs[4] = Spec("100.1", "AB002");
  specs[9] = Spec("100.1", "AB003");
  specs[10] = Spec("200.0", "AB003");
  return MakeArticleFile(specs);
}

TEST(KeptNumberIndexTest, KeptByTheFirstRunTakenByTheNext) {
  TempFolder folder;
  const std::string keep = folder.path() + "cache/";
  const std::string path = folder.Write("Artikel.dat", TrickyCatalogue());
  {
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    EXPECT_GT(ExpectSameAsScan(articles, TrickyCatalogue(), "first run"), 0);
    EXPECT_EQ(articles.numbers.builds, 1);
    EXPECT_EQ(articles.numbers.keptLoads, 0);
  }
  ASSERT_GT(ReadBytes(KeptIndexPath(keep, path)).size(), 0u);
  ArticleFile articles;
  OpenKeeping(articles, path, keep);
  EXPECT_GT(ExpectSameAsScan(articles, TrickyCatalogue(), "second run"), 0);
  EXPECT_EQ(articles.numbers.builds, 0);
  EXPECT_EQ(articles.numbers.keptLoads, 1);
}

// The kept index of a catalogue that has since changed on disk: never
// taken, built anew for the file as it is.
TEST(KeptNumberIndexTest, BuiltAgainForAChangedCatalogue) {
  const std::string before = TrickyCatalogue();
  const std::string other = OtherCatalogue();
  ASSERT_EQ(before.size(), other.size());
  struct Case {
    const char* name;
    std::string after;  // the catalogue's bytes afterwards
    bool replace;       // a new file renamed over it, else rewritten in place
  } cases[] = {
      {"replaced by a file of the same size", other, true},
      {"replaced by the same bytes (another file)", before, true},
      {"rewritten in place, same size, later time", other, false},
      {"cut inside a record", before.substr(0, 5 * 121 + 40), false},
      {"cut to nothing", "", false},
      {"grown", before + other, false},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string keep = folder.path() + "cache/";
    const std::string path = folder.Write("Artikel.dat", before);
    RewriteInPlace(path, before, 1);
    {
      ArticleFile articles;
      OpenKeeping(articles, path, keep);
      ASSERT_TRUE(PrepareNumberIndex(articles)) << c.name;
    }
    if (c.replace) {
      std::filesystem::rename(folder.Write("neu.dat", c.after), path);
    } else {
      RewriteInPlace(path, c.after, 2);
    }
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    ExpectSameAsScan(articles, c.after, c.name);
    EXPECT_EQ(articles.numbers.keptLoads, 0) << c.name;
    EXPECT_EQ(articles.numbers.builds, 1) << c.name;
  }
}

// While the program runs, the catalogue changes under the kept index it
// has mapped: the change is taken up and the index built for the new file.
TEST(KeptNumberIndexTest, FollowsAChangeWhileMapped) {
  TempFolder folder;
  const std::string keep = folder.path() + "cache/";
  const std::string path = folder.Write("Artikel.dat", TrickyCatalogue());
  RewriteInPlace(path, TrickyCatalogue(), 1);
  {
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    ASSERT_TRUE(PrepareNumberIndex(articles));
  }
  ArticleFile articles;
  OpenKeeping(articles, path, keep);
  EXPECT_EQ(FindNumberRecord(articles, "100.1     ", 0, ""), 1);
  EXPECT_EQ(articles.numbers.keptLoads, 1);
  RewriteInPlace(path, OtherCatalogue(), 2);
  EXPECT_EQ(FindNumberRecord(articles, "100.1     ", 0, ""), 4);
  ExpectSameAsScan(articles, OtherCatalogue(), "changed while mapped");
  EXPECT_EQ(articles.numbers.builds, 1);
}

// The kept file damaged at every byte in turn, cut at every length, and
// taken from another catalogue: lookups give what the scan gives, and the
// index is built again (and kept again, so the next run takes it).
TEST(KeptNumberIndexTest, DamagedTruncatedOrForeignIndexFile) {
  TempFolder folder;
  const std::string keep = folder.path() + "cache/";
  const std::string path = folder.Write("Artikel.dat", TrickyCatalogue());
  const std::string other_path = folder.Write("Anderer.dat", OtherCatalogue());
  const std::string kept = KeptIndexPath(keep, path);
  for (const std::string& p : {path, other_path}) {
    ArticleFile articles;
    OpenKeeping(articles, p, keep);
    ASSERT_TRUE(PrepareNumberIndex(articles));
  }
  const std::string good = ReadBytes(kept);
  const std::string foreign = ReadBytes(KeptIndexPath(keep, other_path));
  ASSERT_FALSE(good.empty());
  ASSERT_NE(good, foreign);

  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases = {{"from another catalogue", foreign}, {"empty", ""}};
  for (size_t at = 0; at < good.size(); ++at) {
    std::string damaged = good;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    cases.push_back({"byte " + std::to_string(at) + " changed", damaged});
    cases.push_back({"cut to " + std::to_string(at) + " bytes", good.substr(0, at)});
  }
  int taken = 0;
  for (const Case& c : cases) {
    WriteBytes(kept, c.bytes);
    {
      ArticleFile articles;
      OpenKeeping(articles, path, keep);
      ExpectSameAsScan(articles, TrickyCatalogue(), c.name);
      taken += static_cast<int>(articles.numbers.keptLoads);
    }
    EXPECT_EQ(ReadBytes(kept), good) << c.name << ": kept again as built";
  }
  // Most damage is seen when the file is taken up, the rest at the lookup
  // that reads the piece.
  EXPECT_LT(taken, static_cast<int>(cases.size()) / 2);
}

// A cache folder the index cannot be written into: the index is built in
// memory all the same.
TEST(KeptNumberIndexTest, UnwritableCacheFolder) {
  TempFolder folder;
  const std::string path = folder.Write("Artikel.dat", TrickyCatalogue());
  const std::string plain_file = folder.Write("Datei", "x");
  const std::string read_only = folder.path() + "nur-lesen/";
  ASSERT_TRUE(MakeFolderPath(read_only));
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_read |
                                              std::filesystem::perms::owner_exec);
  struct Case {
    const char* name;
    std::string keep;
  } cases[] = {
      {"read-only folder", read_only},
      {"below a plain file", plain_file + "/cache/"},
  };
  for (const Case& c : cases) {
    ArticleFile articles;
    OpenKeeping(articles, path, c.keep);
    EXPECT_GT(ExpectSameAsScan(articles, TrickyCatalogue(), c.name), 0);
    EXPECT_EQ(articles.numbers.builds, 1) << c.name;
    EXPECT_TRUE(articles.numbers.tables) << c.name;
  }
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_all);
}

// Lookups while the build runs on its own thread give what the scan gives
// (the caller does not wait); once it has finished they go through the
// index, which was kept.
TEST(KeptNumberIndexTest, BuiltOnItsOwnThread) {
  TempFolder folder;
  const std::string keep = folder.path() + "cache/";
  const std::string path = folder.Write("Artikel.dat", TrickyCatalogue());
  std::atomic<bool> hold{true};
  ArticleFile articles;
  articles.numbers.setup.holdBuild = &hold;
  OpenKeeping(articles, path, keep, true);

  EXPECT_EQ(FindNumberRecord(articles, "100.1     ", 2, "AB001"), 3);
  EXPECT_TRUE(NumberIndexBuilding(articles.numbers));
  EXPECT_GT(ExpectSameAsScan(articles, TrickyCatalogue(), "during the build"), 0);
  EXPECT_TRUE(NumberIndexBuilding(articles.numbers));
  EXPECT_FALSE(articles.numbers.tables);
  EXPECT_EQ(articles.numbers.builds, 0);

  // The file changes during the build: that build is stopped, another
  // one made for the new file.
  RewriteInPlace(path, OtherCatalogue(), 3);
  EXPECT_EQ(FindNumberRecord(articles, "100.1     ", 0, ""), 4);
  EXPECT_TRUE(NumberIndexBuilding(articles.numbers));
  EXPECT_GT(ExpectSameAsScan(articles, OtherCatalogue(), "during the second build"), 0);

  hold = false;
  ASSERT_TRUE(PrepareNumberIndex(articles));
  EXPECT_FALSE(NumberIndexBuilding(articles.numbers));
  EXPECT_EQ(articles.numbers.builds, 1);
  EXPECT_GT(ExpectSameAsScan(articles, OtherCatalogue(), "after the build"), 0);
  EXPECT_FALSE(NumberIndexBuilding(articles.numbers));

  ArticleFile next;
  OpenKeeping(next, path, keep, true);
  EXPECT_EQ(FindNumberRecord(next, "100.1     ", 0, ""), 4);
  EXPECT_EQ(next.numbers.keptLoads, 1);
}

// Closing the file while a build runs waits for it, so that its index is
// kept for the next run; the window's reads meanwhile are its own.
TEST(KeptNumberIndexTest, CloseWaitsForTheBuild) {
  TempFolder folder;
  const std::string keep = folder.path() + "cache/";
  const std::string path = folder.Write("Artikel.dat", TrickyCatalogue());
  std::atomic<bool> hold{true};
  {
    ArticleFile articles;
    articles.numbers.setup.holdBuild = &hold;
    OpenKeeping(articles, path, keep, true);
    EXPECT_EQ(FindNumberRecord(articles, "200.1     ", 0, ""), 10);
    ASSERT_TRUE(NumberIndexBuilding(articles.numbers));
    std::thread release([&hold] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      hold = false;
    });
    CloseArticleFile(articles);
    release.join();
    EXPECT_FALSE(NumberIndexBuilding(articles.numbers));
  }
  ArticleFile articles;
  OpenKeeping(articles, path, keep, true);
  EXPECT_GT(ExpectSameAsScan(articles, TrickyCatalogue(), "kept at close"), 0);
  EXPECT_EQ(articles.numbers.keptLoads, 1);
}

// ---- Files that others write ------------------------------------------

// A user id that is neither root nor the one running the tests.
constexpr uid_t kOtherUser = 12345;

// Writes `bytes` into the existing file at `path` in place (same inode)
// and puts its last-write and access times back as they were, to the
// nanosecond, as unzip -o, cp -p and tar x do with an archive's dates.
void RewriteKeepingDates(const std::string& path, const std::string& bytes) {
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0) << path;
  {
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  ASSERT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// Changes one byte of the file at `path` in place, as a disk or another
// program of the user might.
void FlipByteInPlace(const std::string& path, int64_t at) {
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0) << path;
  char byte = 0;
  ASSERT_EQ(::pread(fd, &byte, 1, at), 1);
  byte = static_cast<char>(byte ^ 0x10);
  ASSERT_EQ(::pwrite(fd, &byte, 1, at), 1);
  ::close(fd);
}

// A catalogue of `count` records with distinct numbers, 40 to a group;
// with `shift` every number is moved on by that many places, so that the
// same numbers lie at other records and the file keeps its size.
std::string NumberedCatalogue(int count, int shift = 0) {
  std::vector<RecordSpec> specs;
  for (int i = 0; i < count; ++i) {
    const int n = (i + shift) % count;
    std::string group = std::to_string(10000 + i / 40);  // G0000, G0001, ...
    group[0] = 'G';
    specs.push_back(Spec(std::to_string(100000 + n), group));
  }
  return MakeArticleFile(specs);
}

// Every record's number, with its group as hint and without, from the
// group's first record and from 0: the index gives what the scan gives.
void ExpectNumberedSameAsScan(ArticleFile& articles, const std::string& bytes,
                              const std::string& name, int step = 1) {
  for (size_t at = 0; at + 121 <= bytes.size(); at += 121 * static_cast<size_t>(step)) {
    const std::string key = bytes.substr(at, 10);
    const std::string hint = bytes.substr(at + 107, 5);
    const int64_t record = static_cast<int64_t>(at / 121);
    for (const int64_t start : {int64_t{0}, record - record % 40}) {
      for (const std::string& h : {std::string(), hint}) {
        // The lookup first: it takes up a change of the file, which the
        // scan's record window then reads anew.
        const int64_t got = FindNumberRecord(articles, key, start, h);
        EXPECT_EQ(got, ScanNumberRecord(articles, key, start, h))
            << name << ": " << key << " from " << start << " hint \"" << h << "\"";
      }
    }
  }
}

// The catalogue is rewritten in place with other bytes of the same size
// and its old dates put back: same inode, size and last-write time. A
// kept index of the old bytes must not answer for the new ones, neither
// in the next run nor in the run that has the file open.
TEST(KeptNumberIndexTest, RewrittenInPlaceWithItsOldDates) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    bool whileOpen;  // rewritten while a run has the file and its kept index open
    bool background = false;  // its blocks also checked on a thread of their own
  } cases[] = {
      {"numbers in other places, next run", TrickyCatalogue(), OtherCatalogue(), false},
      {"numbers in other places, same run", TrickyCatalogue(), OtherCatalogue(), true},
      {"3000 articles moved on by one, next run", NumberedCatalogue(3000),
       NumberedCatalogue(3000, 1), false},
      {"3000 articles moved on by one, same run", NumberedCatalogue(3000),
       NumberedCatalogue(3000, 1), true},
      {"one number changed in the last block, next run", NumberedCatalogue(3000),
       NumberedCatalogue(3000).replace(2999 * 121, 6, "999999"), false},
      {"one number changed in the first block, next run, checked in the background",
       NumberedCatalogue(3000), NumberedCatalogue(3000).replace(5 * 121, 6, "999999"), false,
       true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.before.size(), c.after.size()) << c.name;
    TempFolder folder;
    const std::string keep = folder.path() + "cache/";
    const std::string path = folder.Write("Artikel.dat", c.before);
    {
      ArticleFile articles;
      OpenKeeping(articles, path, keep);
      ASSERT_TRUE(PrepareNumberIndex(articles)) << c.name;
    }
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    if (c.whileOpen) {
      ExpectNumberedSameAsScan(articles, c.before, std::string(c.name) + ", before", 7);
      ASSERT_EQ(articles.numbers.keptLoads, 1) << c.name;
    }
    RewriteKeepingDates(path, c.after);
    if (!c.whileOpen) OpenKeeping(articles, path, keep, c.background);
    ExpectNumberedSameAsScan(articles, c.after, c.name);
    // An index made in memory by the same run (a small catalogue) follows
    // the change as well.
    if (c.whileOpen) {
      RewriteKeepingDates(path, c.before);
      ArticleFile small;
      ASSERT_TRUE(OpenArticleFile(small, path));
      ExpectNumberedSameAsScan(small, c.before, std::string(c.name) + ", in memory, before", 7);
      RewriteKeepingDates(path, c.after);
      ExpectNumberedSameAsScan(small, c.after, std::string(c.name) + ", in memory");
      EXPECT_EQ(small.numbers.builds, 2) << c.name;
    }
    if (!c.whileOpen) {
      // The old index was taken up and found not to fit the bytes.
      EXPECT_EQ(articles.numbers.keptLoads, 1) << c.name;
      EXPECT_EQ(articles.numbers.keptDropped, 1) << c.name;
    }
    // Built anew for the new bytes and kept: the next run takes it.
    articles.numbers.setup.background = false;
    ASSERT_TRUE(PrepareNumberIndex(articles)) << c.name;
    ArticleFile next;
    OpenKeeping(next, path, keep);
    ExpectNumberedSameAsScan(next, c.after, std::string(c.name) + ", kept again");
    EXPECT_EQ(next.numbers.keptDropped, 0) << c.name;
  }
}

// What a lookup costs for the check: a lookup with its group's hint reads
// only the blocks of records it rests on, and each block once a run.
TEST(KeptNumberIndexTest, ChecksOnlyTheBlocksALookupRestsOn) {
  TempFolder folder;
  const std::string keep = folder.path() + "cache/";
  const std::string bytes = NumberedCatalogue(5000);  // 20 blocks of 256 records
  const std::string path = folder.Write("Artikel.dat", bytes);
  {
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    ASSERT_TRUE(PrepareNumberIndex(articles));
  }
  ArticleFile articles;
  OpenKeeping(articles, path, keep);
  struct Step {
    const char* name;
    int record;        // the article asked for
    bool hint;         // from its group's first record with its group, else from 0
    int64_t checked;   // blocks checked so far
  } steps[] = {
      {"in the first block, by group", 5, true, 1},
      {"again", 5, true, 1},
      {"in block 12, by group", 3100, true, 2},
      {"in block 12, from 0 without hint", 3101, false, 13},
      {"not there, without hint: the whole file", -1, false, 20},
      {"anything now", 4999, false, 20},
  };
  for (const Step& step : steps) {
    const std::string key =
        step.record < 0 ? std::string("nichtda   ") : bytes.substr(step.record * 121, 10);
    const int64_t start = step.hint ? step.record - step.record % 40 : 0;
    const std::string hint = step.hint ? bytes.substr(step.record * 121 + 107, 5) : "";
    EXPECT_EQ(FindNumberRecord(articles, key, start, hint), step.record) << step.name;
    EXPECT_EQ(articles.numbers.blocksChecked, step.checked) << step.name;
  }
  EXPECT_EQ(articles.numbers.keptLoads, 1);
}

// The kept file changes or is cut while a run has it open, after some of
// its pieces were read: what was read stays as it was, what is read later
// is checked, and nothing ends the program (a mapped file cut under the
// program would end it with SIGBUS).
TEST(KeptNumberIndexTest, ChangedOrCutWhileOpen) {
  // 20,000 articles: buckets and entries span many 16 KiB pieces.
  const std::string bytes = NumberedCatalogue(20000);
  TempFolder folder;
  const std::string keep = folder.path() + "cache/";
  const std::string path = folder.Write("Artikel.dat", bytes);
  {
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    ASSERT_TRUE(PrepareNumberIndex(articles));
  }
  const std::string kept = KeptIndexPath(keep, path);
  const std::string good = ReadBytes(kept);
  ASSERT_GT(good.size(), 100000u);
  struct Case {
    std::string name;
    int64_t flipAt;   // a byte changed in place; -1: none
    int64_t cutTo;    // the file cut to this size; -1: not cut
  };
  std::vector<Case> cases = {
      {"cut to nothing", -1, 0},
      {"cut in half", -1, static_cast<int64_t>(good.size() / 2)},
      {"cut by its trailer", -1, static_cast<int64_t>(good.size()) - 88},
  };
  for (int64_t at = 0; at < static_cast<int64_t>(good.size()); at += 9973) {
    cases.push_back({"byte " + std::to_string(at) + " changed", at, -1});
  }
  for (const Case& c : cases) {
    WriteBytes(kept, good);
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    // Some pieces read before the change: the first articles'.
    ExpectNumberedSameAsScan(articles, bytes.substr(0, 121 * 50), c.name + ", before");
    ASSERT_EQ(articles.numbers.keptLoads, 1) << c.name;
    if (c.flipAt >= 0) FlipByteInPlace(kept, c.flipAt);
    if (c.cutTo >= 0) {
      ASSERT_EQ(::truncate(kept.c_str(), c.cutTo), 0);
    }
    ExpectNumberedSameAsScan(articles, bytes, c.name, 97);
  }
}

// The cache folder is used only when it is the user's own and no one else
// may write it: otherwise nothing is written or read there, and lookups
// give what the scan gives from an index in memory.
TEST(KeptNumberIndexTest, CacheFolderOfOthersIsNotUsed) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    mode_t mode;          // of the cache folder
    mode_t parentMode;    // of the folder above it
    bool otherOwner;      // the cache folder belongs to another user (root only)
    bool link;            // the cache folder is a link to a folder of the user's
    bool used;
  } cases[] = {
      {"the user's own, 0700", 0700, 0755, false, false, true},
      {"the user's own, others may read", 0755, 0755, false, false, true},
      {"in a sticky folder everyone may write (/tmp)", 0700, 01777, false, false, true},
      {"everyone may write it", 0777, 0755, false, false, false},
      {"its group may write it", 0770, 0755, false, false, false},
      {"everyone may write the folder above it", 0700, 0777, false, false, false},
      {"a link to a folder of the user's", 0700, 0755, false, true, false},
      {"another user's folder, created by them (0755)", 0755, 0755, true, false, false},
      {"another user's folder everyone may write", 0777, 01777, true, false, false},
  };
  for (const Case& c : cases) {
    if (c.otherOwner && !root) {
      std::cout << "skipped: " << c.name << ": giving a folder to another user needs root\n";
      continue;
    }
    TempFolder folder;
    const std::string parent = folder.path() + "gemeinsam/";
    ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
    const std::string keep = parent + "cache/";
    if (c.link) {
      const std::string real = folder.path() + "echt/";
      ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
      ASSERT_EQ(::symlink(real.c_str(), (parent + "cache").c_str()), 0);
    } else {
      ASSERT_EQ(::mkdir(keep.c_str(), 0700), 0);
      if (c.otherOwner) {
        ASSERT_EQ(::chown(keep.c_str(), kOtherUser, kOtherUser), 0);
      }
      ASSERT_EQ(::chmod(keep.c_str(), c.mode), 0);
    }
    ASSERT_EQ(::chmod(parent.c_str(), c.parentMode), 0);
    EXPECT_EQ(MakeOwnCacheFolder(keep), c.used) << c.name;

    const std::string path = folder.Write("Artikel.dat", TrickyCatalogue());
    for (int run = 0; run < 2; ++run) {
      ArticleFile articles;
      OpenKeeping(articles, path, keep);
      EXPECT_GT(ExpectSameAsScan(articles, TrickyCatalogue(), c.name), 0);
      EXPECT_EQ(articles.numbers.keptLoads, c.used && run == 1 ? 1 : 0) << c.name << " run " << run;
    }
    EXPECT_EQ(FileExists(KeptIndexPath(keep, path)), c.used) << c.name;
    ::chmod(parent.c_str(), 0755);
    ::unlink(KeptIndexPath(keep, path).c_str());
    ::unlink((parent + "cache").c_str());
    ::rmdir(keep.c_str());
  }
}

// A link at the kept file's name (put there by someone who could write the
// folder) is neither read nor followed when the index is written: the
// file it points to, an order of the user's, stays as it was.
TEST(KeptNumberIndexTest, ALinkAtTheKeptNameIsReplacedNotFollowed) {
  TempFolder folder;
  const std::string keep = folder.path() + "cache/";
  ASSERT_TRUE(MakeOwnCacheFolder(keep));
  const std::string path = folder.Write("Artikel.dat", TrickyCatalogue());
  const std::string order = folder.Write("Bestellung.lst", "*Quendrik*\r\nAB001 100.1 100\r\n");
  const std::string kept = KeptIndexPath(keep, path);
  ASSERT_EQ(::symlink(order.c_str(), kept.c_str()), 0);
  {
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    EXPECT_GT(ExpectSameAsScan(articles, TrickyCatalogue(), "link at the kept name"), 0);
    EXPECT_EQ(articles.numbers.keptLoads, 0);
  }
  EXPECT_EQ(ReadBytes(order), "*Quendrik*\r\nAB001 100.1 100\r\n");
  struct stat info;
  ASSERT_EQ(::lstat(kept.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link was replaced by the kept file";
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A kept file of another user in the folder is not taken up (root only).
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(kept.c_str(), kOtherUser, kOtherUser), 0);
    ArticleFile articles;
    OpenKeeping(articles, path, keep);
    EXPECT_GT(ExpectSameAsScan(articles, TrickyCatalogue(), "another user's kept file"), 0);
    EXPECT_EQ(articles.numbers.keptLoads, 0);
  } else {
    std::cout << "skipped: another user's kept file: giving a file away needs root\n";
  }
}

}  // namespace
}  // namespace quendrik
