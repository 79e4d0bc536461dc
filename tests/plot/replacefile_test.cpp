// Replacing a file through a hidden file beside it: what is kept, what is
// refused, and that nothing is ever left beside the target.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles_support.h"
#include "platform/replacefile.h"

namespace {

using namespace testing_support;

// Writes text through the helper into name; the error of the first step that failed.
std::error_code replaceWith(const std::string& name, const std::string& text) {
  AReplaceFile file;
  if (const std::error_code ec = file.begin(name)) return ec;
  if (::write(file.fd(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    return {errno, std::generic_category()};
  return file.commit();
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(ReplaceFile, KeepsTheModeAndTheOwner) {
  for (const mode_t mode : {0600u, 0640u, 0604u, 04755u}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string path = dir / "plot.png";
    writeFile(path, "old");
    const bool root = ::geteuid() == 0;
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);  // after: a change of owner clears set-id bits
    ASSERT_FALSE(replaceWith(path, "new"));
    EXPECT_EQ(readFile(path), "new");
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_mode & 07777, mode);
    if (root) {
      EXPECT_EQ(st.st_uid, kNobody);
      EXPECT_EQ(st.st_gid, kNoGroup);
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"plot.png"});
  }
}

TEST(ReplaceFile, WritesThroughLinksAndKeepsThem) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
  writeFile(dir / "real/plot.svg", "old");
  ASSERT_EQ(::chmod((dir / "real/plot.svg").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("real/plot.svg", (dir / "one").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "one").c_str(), (dir / "two").c_str()), 0);
  ASSERT_FALSE(replaceWith(dir / "two", "new"));
  EXPECT_TRUE(S_ISLNK(statOf(dir / "two").st_mode));
  EXPECT_TRUE(S_ISLNK(statOf(dir / "one").st_mode));
  EXPECT_EQ(readFile(dir / "real/plot.svg"), "new");
  EXPECT_EQ(statOf(dir / "real/plot.svg").st_mode & 07777, 0600u);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"one", "real", "two"}));
}

TEST(ReplaceFile, FollowsFortyLinksButNotFortyOne) {
  TempDir dir;
  writeFile(dir / "l0", "old");
  for (int i = 1; i <= 41; ++i)
    ASSERT_EQ(::symlink(("l" + std::to_string(i - 1)).c_str(), (dir / ("l" + std::to_string(i))).c_str()), 0);
  EXPECT_FALSE(replaceWith(dir / "l40", "new"));
  EXPECT_EQ(readFile(dir / "l0"), "new");
  EXPECT_EQ(replaceWith(dir / "l41", "newer"), std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(readFile(dir / "l0"), "new");
}

TEST(ReplaceFile, NamesAsLongAsTheFolderTakesWork) {
  for (const std::size_t length : {240u, 250u, 255u}) {
    SCOPED_TRACE(length);
    TempDir dir;
    const std::string path = dir / (std::string(length - 4, 'n') + ".png");
    ASSERT_FALSE(replaceWith(path, "first"));
    ASSERT_FALSE(replaceWith(path, "second"));
    EXPECT_EQ(readFile(path), "second");
    EXPECT_EQ(dir.entries().size(), 1u);
  }
}

// Refused before anything is written: the old file stays byte for byte.
struct RefusedCase {
  std::string name;
  mode_t mode;   // of the target, owned by nobody unless owner says otherwise
  bool rootOwned;
  bool twin;     // a second name for the target
  std::error_code want;
};
// A case in test lists by its name.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ReplaceRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ReplaceRefused, LeavesTheOldFileAndNothingBeside) {
  const RefusedCase& c = GetParam();
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // a rename would be allowed
  const std::string path = dir / "plot.pdf";
  writeFile(path, "old bytes");
  ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
  if (!c.rootOwned && ::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
  }
  if (c.twin) {
    ASSERT_EQ(::link(path.c_str(), (dir / "twin.pdf").c_str()), 0);
  }
  const std::vector<std::string> before = dir.entries();
  const struct stat was = statOf(path);
  const int code = inChild([&] {
    if (::geteuid() != 0 || !becomeNobody()) return 77;
    AReplaceFile file;
    const std::error_code ec = file.begin(path);
    if (ec != c.want) return 10;
    return file.isOpen() || !file.path().empty() ? 11 : 0;
  });
  if (code == 77) GTEST_SKIP() << "needs root to become nobody in a child";
  EXPECT_EQ(code, 0) << "10: another outcome than " << c.want.message() << ", 11: a hidden file is open";
  EXPECT_EQ(readFile(path), "old bytes");
  const struct stat now = statOf(path);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(now.st_mode, was.st_mode);
  EXPECT_EQ(dir.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    ReplaceFile, ReplaceRefused,
    ::testing::Values(
        RefusedCase{"WriteProtected", 0444, false, false, std::make_error_code(std::errc::permission_denied)},
        RefusedCase{"OthersFileReadOnly", 0644, true, false, std::make_error_code(std::errc::permission_denied)}),
    CaseName());

// Where a new file could not be the old one (its owner, group or further
// names), the new contents are written over the old ones, run as nobody:
// the same file, with its owner, group, mode and names, shows them.
struct InPlaceCase {
  std::string name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool twin;
  bool needsRoot;  // to make the file, and to become nobody
};
// A case in test lists by its name.
void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(ReplaceInPlace, TheSameFileShowsTheNewContents) {
  const InPlaceCase& c = GetParam();
  const bool root = ::geteuid() == 0;
  if (c.needsRoot && !root) GTEST_SKIP() << "needs root to make the file and become nobody";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir / "data.dat";
  // Longer than one step of the copy, and shorter afterwards.
  const std::string old(3 << 20, 'o');
  const std::string now = "new contents\n";
  writeFile(path, old);
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
  if (c.twin) {
    ASSERT_EQ(::link(path.c_str(), (dir / "twin.dat").c_str()), 0);
  }
  const std::vector<std::string> before = dir.entries();
  const struct stat was = statOf(path);
  const int code = inChild([&] {
    if (!becomeNobody()) return 77;
    AReplaceFile file;
    if (file.begin(path)) return 10;
    if (!file.inPlace()) return 11;
    if (::write(file.fd(), now.data(), now.size()) != static_cast<ssize_t>(now.size())) return 12;
    return file.commit() ? 13 : 0;
  });
  ASSERT_NE(code, 77) << "could not become nobody";
  EXPECT_EQ(code, 0) << "10: refused, 11: not in place, 12: write failed, 13: commit failed";
  EXPECT_EQ(readFile(path), now);
  if (c.twin) {
    EXPECT_EQ(readFile(dir / "twin.dat"), now);
  }
  const struct stat st = statOf(path);
  EXPECT_EQ(st.st_ino, was.st_ino);
  EXPECT_EQ(st.st_mode, was.st_mode);
  EXPECT_EQ(st.st_uid, was.st_uid);
  EXPECT_EQ(st.st_gid, was.st_gid);
  EXPECT_EQ(st.st_nlink, was.st_nlink);
  EXPECT_EQ(dir.entries(), before) << "a copy or the hidden file was left";
}

INSTANTIATE_TEST_SUITE_P(
    ReplaceFile, ReplaceInPlace,
    ::testing::Values(InPlaceCase{"OwnFileForeignGroup", kNobody, 0, 0664, false, true},
                      InPlaceCase{"OthersFileWritable", 0, 0, 0666, false, true},
                      InPlaceCase{"HardLinked", kNobody, kNoGroup, 0644, true, false},
                      InPlaceCase{"HardLinkedOfAForeignGroup", kNobody, 0, 0660, true, true}),
    CaseName());

// A write in place ended at any step (as a crash would end it) leaves the
// old contents or the new ones: at the file's name, or the old ones in the
// copy beside it while the new ones are being written.
TEST(ReplaceFile, WriteInPlaceEndedAtAnyStepLosesNeither) {
  for (const char* step : {"old kept", "new begun", "new written"}) {
    SCOPED_TRACE(step);
    TempDir dir;
    const std::string path = dir / "data.dat";
    const std::string old(3 << 20, 'o');
    const std::string now(5 << 20, 'n');
    writeFile(path, old);
    ASSERT_EQ(::link(path.c_str(), (dir / "twin.dat").c_str()), 0);
    static const char* endAt = nullptr;
    endAt = step;
    const int code = inChild([&] {
      AReplaceFile::onStep = [](const char* s) {
        if (std::string(s) == endAt) ::_exit(0);
      };
      AReplaceFile file;
      if (file.begin(path) || !file.inPlace()) return 10;
      if (::write(file.fd(), now.data(), now.size()) != static_cast<ssize_t>(now.size())) return 12;
      (void)file.commit();
      return 20;  // the step never came
    });
    ASSERT_EQ(code, 0);
    const std::string atName = readFile(path);
    std::string copy;
    for (const std::string& e : dir.entries())
      if (e == ".data.dat~") copy = readFile(dir / e);
    EXPECT_TRUE(atName == old || atName == now || copy == old)
        << "the file holds " << atName.size() << " bytes of neither, and no copy of the old ones";
    EXPECT_EQ(copy, old) << "the copy of the old contents is kept until the new ones are on disk";
  }
}

TEST(ReplaceFile, NotARegularFileIsRefused) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  EXPECT_EQ(replaceWith(dir / "pipe", "x"), ReplaceRefusal::notRegular);
  EXPECT_EQ(replaceWith(dir / "sub", "x"), std::errc::is_a_directory);
  EXPECT_EQ(replaceWith(dir / "sub/", "x"), std::errc::is_a_directory);
  EXPECT_EQ(replaceWith(dir / "nowhere/x", "x"), std::errc::no_such_file_or_directory);
  EXPECT_EQ(replaceWith("", "x"), std::errc::no_such_file_or_directory);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"pipe", "sub"}));
  EXPECT_EQ(make_error_code(ReplaceRefusal::notRegular).message(), "Not a regular file");
}

// Both kinds of hidden file: without a name (where the file system has
// them) and with one.
class HiddenFile : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { AReplaceFile::unnamedFiles = GetParam(); }
  void TearDown() override { AReplaceFile::unnamedFiles = true; }
};

TEST_P(HiddenFile, GoesOnEveryWayOut) {
  TempDir dir;
  const std::string path = dir / "plot.png";
  writeFile(path, "old");
  {
    AReplaceFile file;
    ASSERT_FALSE(file.begin(path));
    if (file.named()) {
      EXPECT_EQ(dir.entries().size(), 2u) << "the hidden file lies beside the target";
      EXPECT_EQ(file.path().rfind(dir.path() + "/.", 0), 0u) << file.path();
    } else {
      EXPECT_TRUE(GetParam());
      EXPECT_EQ(dir.entries().size(), 1u) << "an unnamed file has no name beside the target";
    }
    // Writers that open it by its path write into it.
    writeFile(file.path(), "through the path");
    struct stat st {};
    ASSERT_EQ(::fstat(file.fd(), &st), 0);
    EXPECT_EQ(st.st_size, 16);
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"plot.png"}) << "given up when it goes";
  {
    AReplaceFile file;
    ASSERT_FALSE(file.begin(path));
    file.discard();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"plot.png"});
    EXPECT_TRUE(file.commit());
  }
  {
    // The target became a folder meanwhile: the rename fails and cleans up.
    AReplaceFile file;
    ASSERT_FALSE(file.begin(path));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    EXPECT_TRUE(file.commit());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"plot.png"});
  }
}

TEST_P(HiddenFile, ReplacesWithTheModeKept) {
  TempDir dir;
  const std::string path = dir / "data.dat";
  writeFile(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_FALSE(replaceWith(path, "new"));
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"data.dat"});
}

// Ended by a signal while the new contents are being written: nothing of
// them is left beside the target, and the old file stays.
TEST_P(HiddenFile, NothingIsLeftWhenASignalEndsTheProgram) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    const std::string path = dir / "data.dat";
    writeFile(path, "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      AReplaceFile file;
      if (file.begin(path)) ::_exit(10);
      if (::write(file.fd(), "partial", 7) != 7) ::_exit(11);
      const char named = file.named() ? 'n' : 'u';
      if (::write(ready[1], &named, 1) != 1) ::_exit(12);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char named = 0;
    ASSERT_EQ(::read(ready[0], &named, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(named == 'u', GetParam()) << "unnamed where asked for (the test folder's file system has them)";
    ASSERT_EQ(::kill(child, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ended otherwise: " << status;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"data.dat"});
    EXPECT_EQ(readFile(path), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(ReplaceFile, HiddenFile, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Unnamed" : "Named"; });

}  // namespace
