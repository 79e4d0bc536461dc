// File change notices: told for appends, not for a file left alone, gathered
// in a burst, and kept on the file that has the name after it was deleted
// and made again or replaced.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "layer_fixture.h"
#include "platform/filewatch.h"

namespace {

using namespace layertest;
namespace fs = std::filesystem;

// Changes a file in a temporary folder and counts the notices that an IFileWatch gives through its
// callback. Tests take the count, make a change, then wait for a higher count or let time pass to
// show that it stays put. Each append opens and closes the file, so its text is written out on
// return, and it creates the file if the name is free, which the delete and replace tests rely on.
void append(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::app);
  out << text;
}

class FileWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvala-watch-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so the folder's name can be read from pattern
    // only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = dir / "grow.dat";
    append(file, "1\t2\n");
  }
  void TearDown() override {
    // Stopped first, so that removing the folder is not watched. The error_code form of remove_all
    // reports failure without throwing.
    watch.stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Until a notice has come since the count seen was taken.
  bool noticedSince(unsigned long seen) {
    return waitUntil([&] { return told > seen; });
  }

  fs::path dir, file;
  unsigned long told = 0;
  // Declared after told and so destroyed before it: the callback has no dead counter to write to.
  IFileWatch watch{[this] { ++told; }};
};

TEST_F(FileWatch, AnAppendIsToldAndAFileLeftAloneIsNot) {
  ASSERT_TRUE(watch.watch(IString(file.string())));
  EXPECT_TRUE(watch.isWatching());
  settle(100);
  EXPECT_EQ(told, 0u) << "told of a file nobody touched";
  append(file, "2\t4\n");
  EXPECT_TRUE(noticedSince(0));
  const unsigned long after = told;
  settle(200);
  EXPECT_EQ(told, after) << "told again with no change";
  EXPECT_EQ(watch.notices(), told);
}

TEST_F(FileWatch, ABurstOfAppendsIsGatheredIntoFewNotices) {
  ASSERT_TRUE(watch.watch(IString(file.string())));
  constexpr int kAppends = 300;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < kAppends; ++i) {
      append(file, std::to_string(i) + "\t1\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done = true;
  });
  EXPECT_TRUE(waitUntil([&] { return done.load(); }, 20000));
  writer.join();
  settle(100);
  EXPECT_GE(told, 1u);
  // 300 appends must give fewer than 75 notices.
  EXPECT_LT(told, kAppends / 4u) << "the notices were not gathered";
}

TEST_F(FileWatch, AFileDeletedAndMadeAgainIsStillWatched) {
  ASSERT_TRUE(watch.watch(IString(file.string())));
  fs::remove(file);
  ASSERT_TRUE(noticedSince(0)) << "no notice of the file going";
  // Lets late notices of the deletion arrive before the count is taken, or one of them could pass
  // for the file coming back.
  settle(50);
  const unsigned long gone = told;
  append(file, "5\t6\n");
  ASSERT_TRUE(noticedSince(gone)) << "no notice of the file coming back";
  settle(50);
  const unsigned long back = told;
  append(file, "7\t8\n");
  EXPECT_TRUE(noticedSince(back)) << "appends to the new file are not told";
}

TEST_F(FileWatch, AFileReplacedUnderItsNameIsWatchedInsteadOfTheOldOne) {
  ASSERT_TRUE(watch.watch(IString(file.string())));
  const fs::path next = dir / "next.tmp";
  append(next, "9\t9\n");
  settle(50);
  const unsigned long before = told;
  // On POSIX, rename replaces an existing target in one step, so the name never goes missing as it
  // does in the delete test.
  ASSERT_EQ(std::rename(next.c_str(), file.c_str()), 0);
  ASSERT_TRUE(noticedSince(before));
  settle(50);
  const unsigned long replaced = told;
  append(file, "10\t10\n");
  EXPECT_TRUE(noticedSince(replaced)) << "appends to the replacing file are not told";
}

TEST_F(FileWatch, ARemindIsToldAndAStoppedWatchTellsNothing) {
  ASSERT_TRUE(watch.watch(IString(file.string())));
  watch.remind();
  EXPECT_TRUE(noticedSince(0));
  watch.stop();
  EXPECT_FALSE(watch.isWatching());
  // Taken after stop(), so neither the append nor the reminder below may raise it.
  const unsigned long stopped = told;
  append(file, "3\t3\n");
  watch.remind();
  settle(100);
  EXPECT_EQ(told, stopped);
}

TEST_F(FileWatch, AMissingFolderCannotBeWatched) {
  // The folder itself is missing here, not just the file.
  EXPECT_FALSE(watch.watch(IString((dir / "none" / "grow.dat").string())));
  EXPECT_FALSE(watch.isWatching());
}

}  // namespace
