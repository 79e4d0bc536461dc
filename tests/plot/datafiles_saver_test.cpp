// Writing every set into one file: the text, and that a failed save never
// damages the file that was there.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "datafiles_support.h"
#include "lib/devicenode.h"

namespace {

using namespace testing_support;

std::string saveToText(const std::vector<Table>& sets) {
  TempDir dir;
  FileName name(dir / "out.dat");
  MessageLog log;
  Files files;
  fill(files.store, sets);
  EXPECT_TRUE(files.Saver());
  EXPECT_TRUE(log.shown.empty()) << log.shown.front();
  return readFile(dir / "out.dat");
}

// Saves a set into the current file in a child that has given root up for
// nobody (root goes round the rights these tests are about), after check has
// passed there (0). The child's code: 0 when the save was refused with "New
// file open failed", 77 when root could not be given up, 11 when it saved
// anyway, 12 for another message, or check's own.
int refusedAsNobody(const std::function<int()>& check = [] { return 0; }) {
  return inChild([&] {
    if (!becomeNobody()) return 77;
    if (const int failed = check()) return failed;
    MessageLog log;
    Files files;
    fill(files.store, {{{1, 2}}});
    if (files.Saver()) return 11;
    if (log.shown != std::vector<Message>{{"File Save", "New file open failed"}}) return 12;
    return 0;
  });
}

// ---------------------------------------------------------------- text

struct TextCase {
  std::string name;
  std::vector<Table> sets;
  std::string text;
};
// A case in test lists by its name.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Text, HoldsEveryRowOfEverySet) { EXPECT_EQ(saveToText(GetParam().sets), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Saver, Text,
    ::testing::Values(
        TextCase{"OneSet", {{{1, 2}, {3, 4}}}, "\n\t1.000000\t2.000000\n\t3.000000\t4.000000"},
        TextCase{"TwoSetsSideBySide",
                 {{{1, 2}, {3, 4}}, {{5}, {6}}},
                 "\n\t1.000000\t2.000000\t5.000000\n\t3.000000\t4.000000\t6.000000"},
        TextCase{"LaterSetHasFewerRows",
                 {{{1, 2}, {3, 4}, {5, 6}}, {{7}, {8}}},
                 "\n\t1.000000\t2.000000\t7.000000\n\t3.000000\t4.000000\t8.000000"
                 "\n\t5.000000\t6.000000\t0.000000"},
        TextCase{"FirstSetHasFewerRows",
                 {{{1}}, {{2, 3}, {4, 5}}},
                 "\n\t1.000000\t2.000000\t3.000000\n\t0.000000\t4.000000\t5.000000"},
        TextCase{"EmptyLaterSet", {{{1, 2}, {3, 4}}, {}}, "\n\t1.000000\t2.000000\n\t3.000000\t4.000000"},
        TextCase{"EmptyFirstSet", {{}, {{1, 2}, {3, 4}}}, "\n\t1.000000\t2.000000\n\t3.000000\t4.000000"},
        TextCase{"EmptySetBetween",
                 {{{1}, {2}}, {}, {{3}, {4}}},
                 "\n\t1.000000\t3.000000\n\t2.000000\t4.000000"},
        TextCase{"RaggedRows", {{{1, 2}, {3}}}, "\n\t1.000000\t2.000000\n\t3.000000\tnan"},
        TextCase{"NoSets", {}, ""},
        TextCase{"OnlyEmptySets", {{}, {}}, ""},
        TextCase{"TwelveColumns",
                 {{{0, 1, 2, 3, 4, 5}}, {{6, 7, 8, 9, 10, 11}}},
                 "\n\t0.000000\t1.000000\t2.000000\t3.000000\t4.000000\t5.000000\t6.000000"
                 "\t7.000000\t8.000000\t9.000000\t10.000000\t11.000000"},
        TextCase{"MoreDecimalsWhereNeeded",
                 {{{0.00000012, 1.5, -0.5, 1e30}}},
                 "\n\t0.00000012\t1.500000\t-0.500000\t1000000000000000019884624838656.000000"}),
    CaseName());

TEST(Saver, EveryRowOfTenSetsIsWritten) {
  std::vector<Table> sets;
  for (int k = 0; k < 10; ++k) sets.push_back(Table(static_cast<std::size_t>(k + 1), Row{static_cast<double>(k)}));
  const std::string text = saveToText(sets);
  // Ten lines of ten values; line r has set k's value where k >= r, else zero.
  std::string want;
  for (int r = 0; r < 10; ++r) {
    want += '\n';
    for (int k = 0; k < 10; ++k) want += k >= r ? "\t" + std::to_string(k) + ".000000" : "\t0.000000";
  }
  EXPECT_EQ(text, want);
}

// The look at whether the text reads back (a background save makes it
// first) hears a no between lines: a cancel need not wait for its end.
TEST(Saver, TheReadBackCheckGivesUpWhenToldTo) {
  APlotStore store(20000);
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  for (int i = 0; i < 9000; ++i) {
    ASSERT_TRUE(store.appendPoint(i, 0, i));
    ASSERT_TRUE(store.appendPoint(i, 1, 1.0));
  }
  store.endSet();
  EXPECT_TRUE(datafile::readsBack(store));
  int asked = 0;
  EXPECT_TRUE(datafile::readsBack(store, [&] { return ++asked > 0; }));
  EXPECT_GE(asked, 2) << "9000 lines and no question between them";
  asked = 0;
  EXPECT_FALSE(datafile::readsBack(store, [&] { return ++asked < 2; }));
  EXPECT_EQ(asked, 2) << "the walk went on after the no";
}

// ---------------------------------------------------------------- replacing

TEST(Saver, ReplacesTheWholeFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir / "DORERE.DAT";
  writeFile(path, std::string(5000, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  FileName name(path);
  MessageLog log;
  Files files;
  fill(files.store, {{{1, 2}}});
  ASSERT_TRUE(files.Saver());
  EXPECT_EQ(readFile(path), "\n\t1.000000\t2.000000");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"DORERE.DAT"}) << "nothing left beside it";
}

TEST(Saver, ANewFileGetsTheUsualPermissions) {
  TempDir dir;
  const std::string path = dir / "new.dat";
  FileName name(path);
  MessageLog log;
  Files files;
  fill(files.store, {{{1}}});
  const mode_t old = ::umask(027);
  const bool saved = files.Saver();
  ::umask(old);
  ASSERT_TRUE(saved);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"new.dat"});
}

TEST(Saver, ALinkedTargetWritesTheFileItPointsTo) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
  writeFile(dir / "real/data.dat", "old");
  ASSERT_EQ(::symlink("real/data.dat", (dir / "link.dat").c_str()), 0);
  ASSERT_EQ(::symlink("real/fresh.dat", (dir / "dangling.dat").c_str()), 0);
  MessageLog log;
  Files files;
  fill(files.store, {{{3}}});
  {
    FileName name(dir / "link.dat");
    ASSERT_TRUE(files.Saver());
  }
  {
    FileName name(dir / "dangling.dat");
    ASSERT_TRUE(files.Saver());
  }
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "link.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  ASSERT_EQ(::lstat((dir / "dangling.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readFile(dir / "real/data.dat"), "\n\t3.000000");
  EXPECT_EQ(readFile(dir / "real/fresh.dat"), "\n\t3.000000");
  EXPECT_TRUE(log.shown.empty());
}

// ---------------------------------------------------------------- refusals

// What Saver is pointed at; returns the name, or "" when it cannot be set up.
struct RefusalCase {
  std::string name;
  std::function<std::string(const TempDir&)> make;
};
// A case in test lists by its name.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, ShowsTheMessageAndCreatesNothing) {
  TempDir dir;
  writeFile(dir / "keep.dat", "\n\t9.000000");
  const std::string target = GetParam().make(dir);
  if (target.empty()) GTEST_SKIP() << "cannot set this case up here";
  const std::vector<std::string> before = dir.entries();
  struct stat was {};
  const bool existed = ::lstat(target.c_str(), &was) == 0;
  FileName name(target);
  MessageLog log;
  Files files;
  fill(files.store, {{{1, 2}}});
  EXPECT_FALSE(files.Saver());
  EXPECT_EQ(log.shown, (std::vector<Message>{{"File Save", "New file open failed"}}));
  EXPECT_EQ(dir.entries(), before);
  EXPECT_EQ(readFile(dir / "keep.dat"), "\n\t9.000000");
  struct stat now {};
  if (existed) {
    ASSERT_EQ(::lstat(target.c_str(), &now), 0);
    EXPECT_EQ(now.st_mode, was.st_mode);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_rdev, was.st_rdev);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saver, Refused,
    ::testing::Values(
        RefusalCase{"Directory", [](const TempDir& d) { return d.path(); }},
        RefusalCase{"SubDirectory",
                    [](const TempDir& d) { return ::mkdir((d / "sub").c_str(), 0755) == 0 ? d / "sub" : ""; }},
        RefusalCase{"LinkToADirectory",
                    [](const TempDir& d) {
                      return ::symlink(d.path().c_str(), (d / "dirlink").c_str()) == 0 ? d / "dirlink" : "";
                    }},
        RefusalCase{"NullDeviceNode",
                    [](const TempDir& d) {
                      const std::string p = d / "null";
                      return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? p : "";
                    }},
        RefusalCase{"Fifo",
                    [](const TempDir& d) {
                      const std::string p = d / "fifo";
                      return ::mkfifo(p.c_str(), 0600) == 0 ? p : "";
                    }},
        RefusalCase{"ParentIsAFile", [](const TempDir& d) { return d / "keep.dat/DORERE.DAT"; }},
        RefusalCase{"MissingDirectory", [](const TempDir& d) { return d / "nowhere/DORERE.DAT"; }},
        RefusalCase{"LinkLoop",
                    [](const TempDir& d) {
                      return ::symlink("loop", (d / "loop").c_str()) == 0 ? d / "loop" : "";
                    }},
        RefusalCase{"TrailingSlash", [](const TempDir& d) { return d / "keep.dat/"; }}),
    CaseName());

// Replacing one name would split it from the others: the file is written
// over in place, and every name shows what was saved.
TEST(Saver, AHardLinkedFileIsWrittenOverInPlace) {
  TempDir dir;
  writeFile(dir / "data.dat", "\n\t9.000000\t8.000000\t7.000000");
  ASSERT_EQ(::link((dir / "data.dat").c_str(), (dir / "twin.dat").c_str()), 0);
  struct stat was {};
  ASSERT_EQ(::stat((dir / "data.dat").c_str(), &was), 0);
  MessageLog log;
  Files files;
  fill(files.store, {{{3}}});
  {
    FileName name(dir / "twin.dat");
    ASSERT_TRUE(files.Saver());
  }
  EXPECT_TRUE(log.shown.empty());
  EXPECT_EQ(readFile(dir / "data.dat"), "\n\t3.000000");
  EXPECT_EQ(readFile(dir / "twin.dat"), "\n\t3.000000");
  struct stat now {};
  ASSERT_EQ(::stat((dir / "data.dat").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(now.st_nlink, 2u);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"data.dat", "twin.dat"}));
}

TEST(Saver, AnEmptyNameIsRefused) {
  FileName name("");
  MessageLog log;
  Files files;
  fill(files.store, {{{1}}});
  EXPECT_FALSE(files.Saver());
  EXPECT_EQ(log.shown, (std::vector<Message>{{"File Save", "New file open failed"}}));
}

// ---------------------------------------------------------------- failures in a child

// A store whose text is well over 4 KiB.
void fillLarge(APlotStore& store) {
  Table t;
  for (int r = 0; r < 1000; ++r) t.push_back({static_cast<double>(r), static_cast<double>(r) * 0.001, static_cast<double>(r) * -1000.5});
  fill(store, {t});
}

TEST(Saver, ADiskFullMidwayLeavesTheOldFileAsItWas) {
  TempDir dir;
  const std::string path = dir / "DORERE.DAT";
  const std::string old = "\n\t1.000000\t2.000000\n\t3.000000\t4.000000";
  writeFile(path, old);
  FileName name(path);
  const int code = inChild([] {
    const rlimit limit{4096, 4096};  // writes past 4 KiB fail as on a full disk
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    MessageLog log;
    Files files;
    fillLarge(files.store);
    if (files.Saver()) return 11;
    if (log.shown != std::vector<Message>{{"File Save", "The file could not be written in full"}}) return 12;
    struct sigaction now {};
    if (::sigaction(SIGXFSZ, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return 13;
    return 0;
  });
  EXPECT_EQ(code, 0) << "10: no limit, 11: saved anyway, 12: wrong message, 13: signal not restored, 153: killed by SIGXFSZ";
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"DORERE.DAT"}) << "the half-written file is removed";

  // Without the limit the same save works, so the limit was what failed it.
  MessageLog log;
  Files files;
  fillLarge(files.store);
  ASSERT_TRUE(files.Saver());
  EXPECT_GT(readFile(path).size(), 4096u);
}

TEST(Saver, AReadOnlyDirectoryLeavesTheOldFileAsItWas) {
  // Root ignores directory permissions, so the save runs in a child that has
  // given them up (as the user nobody).
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string ro = dir / "ro";
  ASSERT_EQ(::mkdir(ro.c_str(), 0755), 0);
  const std::string path = ro + "/DORERE.DAT";
  const std::string old = "\n\t5.000000";
  writeFile(path, old);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);  // the file itself could be written in place
  ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
  FileName name(path);
  // The child must reach the file and could overwrite it in place.
  const int code = refusedAsNobody([&] { return ::access(path.c_str(), W_OK) == 0 ? 0 : 78; });
  if (code == 77) GTEST_SKIP() << "cannot give up root in a child here";
  EXPECT_EQ(code, 0) << "78: the child cannot reach the file, 11: saved anyway, 12: wrong message";
  EXPECT_EQ(readFile(path), old);
  ASSERT_EQ(::chmod(ro.c_str(), 0755), 0);
  EXPECT_EQ(std::filesystem::directory_iterator(ro)->path().filename(), "DORERE.DAT");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ro), std::filesystem::directory_iterator()), 1);
}

TEST(Saver, AFileTheUserMayNotWriteIsRefusedInAFolderTheUserMayWrite) {
  // The folder would let a rename replace it; the file's own mode says no.
  struct Case {
    mode_t mode;
    bool saved;
  };
  for (const Case c : {Case{0444, false}, Case{0644, true}}) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir / "DORERE.DAT";
    const std::string old = "\n\t5.000000";
    writeFile(path, old);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    FileName name(path);
    const int code = inChild([] {
      if (::geteuid() != 0 || !becomeNobody()) return 77;
      MessageLog log;
      Files files;
      fill(files.store, {{{1, 2}}});
      if (files.Saver()) return 0;
      return log.shown == std::vector<Message>{{"File Save", "New file open failed"}} ? 1 : 12;
    });
    if (code == 77) GTEST_SKIP() << "needs root to become nobody in a child";
    ASSERT_EQ(code, c.saved ? 0 : 1) << "12: wrong message";
    EXPECT_EQ(readFile(path), c.saved ? "\n\t1.000000\t2.000000" : old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"DORERE.DAT"});
  }
}

TEST(Saver, SavingOverANullDeviceIsRefused) {
  // A null device of the test's own, in a folder nobody may enter too; the
  // save runs as nobody where possible.
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string node = dir / "null";
  if (!testnode::make(node, testnode::kNull)) GTEST_SKIP() << "cannot make a device node here";
  FileName name(node);
  const int code = refusedAsNobody();
  if (code == 77) GTEST_SKIP() << "cannot give up root in a child here";
  EXPECT_EQ(code, 0) << "11: saved anyway, 12: wrong message";
  struct stat st {};
  ASSERT_EQ(::stat(node.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
