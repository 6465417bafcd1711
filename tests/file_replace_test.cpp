// Which files a whole-file write may replace: links followed only where
// the system's rule for protected links would follow them, files the user
// may not write left alone, and the German reasons for a failed write.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/whole_file.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

// A user id that is neither root nor the one running the tests.
constexpr uid_t kOtherUser = 12345;

// A fresh folder per test with a sub-folder "gemeinsam" that plays /tmp
// and a sub-folder "ziel" with the file a link points to.
class ReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "replace_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Shared().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Aim().c_str(), 0755), 0);
  }
  void TearDown() override {
    for (const std::string& sub : {Shared(), Aim(), folder_}) {
      std::vector<std::string> names;
      // Links are not listed as plain files; remove the known ones too.
      if (ListFolder(sub, "*", names)) {
        for (const std::string& name : names) RemoveFile(sub + name);
      }
      for (const char* name : {"link.txt", "kette.txt"}) ::unlink((sub + name).c_str());
      ::rmdir(sub.c_str());
    }
  }
  std::string Shared() const { return folder_ + "gemeinsam/"; }
  std::string Aim() const { return folder_ + "ziel/"; }
  static std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  static void Put(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(WriteWholeFile(path, bytes)) << path;
  }
  std::string folder_;
};

bool IsRoot() { return ::geteuid() == 0; }

// A link in the shared folder to a file elsewhere, written through. The
// rule: in a sticky folder everyone may write, a link is followed only
// when it is this user's or the folder owner's. Elsewhere every link is.
TEST_F(ReplaceTest, ALinkIsFollowedOnlyWhereTheSystemWouldFollowIt) {
  if (!IsRoot()) GTEST_SKIP() << "giving a link to another user needs root";
  struct Case {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool relative;        // the link names its file relative to its folder
    WriteError expected;  // None: written through
  };
  const uid_t me = ::geteuid();
  const Case cases[] = {
      {"another user's link in a sticky shared folder", 01777, me, kOtherUser, false,
       WriteError::ForeignLink},
      {"another user's relative link in a sticky shared folder", 01777, me, kOtherUser, true,
       WriteError::ForeignLink},
      {"own link in a sticky shared folder", 01777, me, me, false, WriteError::None},
      {"the folder owner's link in a sticky shared folder", 01777, kOtherUser, kOtherUser, false,
       WriteError::None},
      {"another user's link in a shared folder without sticky bit", 0777, me, kOtherUser, false,
       WriteError::None},
      {"another user's link in a sticky folder only its owner writes", 01755, me, kOtherUser,
       true, WriteError::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string victim = Aim() + "opfer.txt";
    const std::string link = Shared() + "link.txt";
    Put(victim, "Opfer");
    ::unlink(link.c_str());
    ASSERT_EQ(chown(Shared().c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chmod(Shared().c_str(), c.folder_mode), 0);
    ASSERT_EQ(symlink(c.relative ? "../ziel/opfer.txt" : victim.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);

    WriteError error = WriteError::None;
    const bool written = WriteFileWhole(link, "neu", nullptr, &error);
    EXPECT_EQ(written, c.expected == WriteError::None);
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(Read(victim), c.expected == WriteError::None ? "neu" : "Opfer");
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_TRUE(quendrik::testing::TempFilesIn(Shared()).empty());
    EXPECT_TRUE(quendrik::testing::TempFilesIn(Aim()).empty());
    std::string target;
    bool exists = false;
    EXPECT_EQ(ResolveReplaceTarget(link, target, exists), c.expected);
    if (c.expected == WriteError::None) {
      EXPECT_EQ(FilePart(target), "opfer.txt");
      EXPECT_TRUE(exists);
    }
    ::unlink(link.c_str());
    ASSERT_EQ(chmod(Shared().c_str(), 0755), 0);
  }
}

// A chain of links is judged link by link: an own link that leads to
// another user's link in the shared folder is not followed past it.
TEST_F(ReplaceTest, EveryLinkOfAChainIsJudged) {
  if (!IsRoot()) GTEST_SKIP() << "giving a link to another user needs root";
  const std::string victim = Aim() + "opfer.txt";
  Put(victim, "Opfer");
  ASSERT_EQ(chmod(Shared().c_str(), 01777), 0);
  ASSERT_EQ(symlink(victim.c_str(), (Shared() + "link.txt").c_str()), 0);
  ASSERT_EQ(lchown((Shared() + "link.txt").c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(symlink((Shared() + "link.txt").c_str(), (Aim() + "kette.txt").c_str()), 0);
  WriteError error = WriteError::None;
  EXPECT_FALSE(WriteFileWhole(Aim() + "kette.txt", "neu", nullptr, &error));
  EXPECT_EQ(error, WriteError::ForeignLink);
  EXPECT_EQ(Read(victim), "Opfer");
}

// A file without write permission is not replaced, though the folder
// would allow it; the reason says it is read-only. A file of one's own
// that may be written is replaced as always.
TEST_F(ReplaceTest, AReadOnlyFileIsNotReplaced) {
  const std::string path = Aim() + "auftrag.lst";
  Put(path, "alt");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  WriteError error = WriteError::None;
  EXPECT_FALSE(WriteFileWhole(path, "neu", nullptr, &error));
  EXPECT_EQ(error, WriteError::ReadOnly);
  EXPECT_EQ(WriteErrorText(error, LastSystemError()), "Datei ist schreibgeschützt");
  EXPECT_EQ(Read(path), "alt");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_TRUE(quendrik::testing::TempFilesIn(Aim()).empty());

  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_TRUE(WriteFileWhole(path, "neu", nullptr, &error));
  EXPECT_EQ(Read(path), "neu");
}

// Another user's file in a folder everyone may write (a root-owned file
// in the user's folder): the user could rename a new file over it, which
// would then be his. It is refused as read-only and keeps its owner.
TEST_F(ReplaceTest, AnotherUsersFileIsNotTakenOver) {
  if (!IsRoot()) GTEST_SKIP() << "running as another user needs root";
  const std::string path = Shared() + "liste.csv";
  ASSERT_EQ(chmod(Shared().c_str(), 0777), 0);
  Put(path, "alt");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(90);
    WriteError error = WriteError::None;
    const bool written = WriteFileWhole(path, "neu", nullptr, &error);
    ::_exit(written ? 91 : (error == WriteError::ReadOnly ? 0 : 92));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "90: no change of user, 91: replaced, 92: other error";
  EXPECT_EQ(Read(path), "alt");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

// The reasons of failed writes the user can mend are German: a full disk
// says so instead of a bare "cannot be used".
TEST_F(ReplaceTest, AFailedWriteTellsItsReasonInGerman) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {ENOSPC, "Nicht genug Speicherplatz"},
      {EROFS, "Datenträger ist schreibgeschützt"},
      {EACCES, "Zugriff verweigert"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemErrorText(c.code), c.text);
    EXPECT_EQ(WriteErrorText(WriteError::Failed, c.code), c.text);
  }
  // A disk that fills during the write.
  const std::string path = Aim() + "voll.txt";
  quendrik::testing::StepFaults full(2, FaultAction::Fail);  // the first block
  WriteError error = WriteError::None;
  ASSERT_FALSE(WriteFileWhole(path, "Inhalt", &full, &error));
  EXPECT_EQ(WriteErrorText(error, LastSystemError()), "Nicht genug Speicherplatz");
  EXPECT_FALSE(FileExists(path));
}

}  // namespace
}  // namespace quendrik
