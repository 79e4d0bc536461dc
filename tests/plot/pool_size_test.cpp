// The value pool's size is a build setting: the reader, the store and the
// renderer use all of it and nothing past it, whatever it is.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plot/datafiles.h"
#include "platform/msgbox.h"
#include "plot/plotrender.h"

namespace {

// Reads straight into a renderer, so the same object can be checked as a store and then drawn.
class Files : public ADataFiles {
 public:
  APlotRenderer store;

 protected:
  APlotStore* dataStore() override { return &store; }
};

// Rows "i" (one value each) or "i<tab>i % 1000" (two values).
std::string writeRows(const std::string& name, std::int64_t rows, int values) {
  const std::string path = ::testing::TempDir() + "/pool_size_test_" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // EXPECT rather than ASSERT, which GoogleTest allows only in functions returning void.
  EXPECT_NE(f, nullptr);
  std::string text;
  char num[32];
  for (std::int64_t i = 0; i < rows; ++i) {
    // to_chars writes no terminating zero; the pointer it returns marks the end of the digits.
    text.append(num, std::to_chars(num, num + sizeof num, i).ptr);
    if (values == 2) {
      text += '\t';
      text.append(num, std::to_chars(num, num + sizeof num, i % 1000).ptr);
    }
    text += '\n';
    // Written out in pieces of about 1 MiB, so a large pool does not need its whole text in
    // memory. The second condition writes the remainder after the last row.
    if (text.size() > (1u << 20) || i + 1 == rows) {
      std::fwrite(text.data(), 1, text.size(), f);
      text.clear();
    }
  }
  std::fclose(f);
  return path;
}

class PoolSize : public ::testing::Test {
 protected:
  void SetUp() override {
    // Collects messages instead of showing them and answers ok. The lambda holds this, so TearDown
    // must remove it before the fixture is gone.
    IMessageBox::setBackend([this](IWindow*, const std::string& title, const std::string& text, IMessageBox::Severity) {
      messages.push_back(title + ": " + text);
      return IMessageBox::ok;
    });
  }
  void TearDown() override {
    IMessageBox::setBackend(nullptr);
    for (const std::string& p : paths) std::remove(p.c_str());
  }
  bool read(Files& files, const std::string& path) {
    // Noted before reading, so the file is removed even when the read fails.
    paths.push_back(path);
    filename = path;
    return files.Reader();
  }

  static constexpr std::int64_t kPool = APlotStore::kPool;
  std::vector<std::string> messages;
  std::vector<std::string> paths;
};

}  // namespace

TEST_F(PoolSize, AFileOfExactlyThePoolIsReadWhole) {
  Files f;
  f.store.initialize();
  ASSERT_TRUE(read(f, writeRows("exact", kPool, 1)));
  // The streamed part is evaluated only on failure, so front() is not called on an empty vector.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(f.store.Buf[0].maxRow, kPool);
  // Row i holds the value i, so the last row must hold kPool - 1; a lost or shifted value would
  // show here.
  EXPECT_EQ(f.store.valueAt(0, static_cast<int>(kPool - 1), 0), static_cast<double>(kPool - 1));
  EXPECT_EQ(f.store.MaxX, static_cast<double>(kPool - 1));
}

TEST_F(PoolSize, OneValueMoreIsRefusedAndTheRowsSoFarStay) {
  Files f;
  f.store.initialize();
  EXPECT_FALSE(read(f, writeRows("over", kPool + 1, 1)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Reading Data: Out of Buffer Space");
  // The read reports failure, yet the rows that fitted are kept.
  EXPECT_EQ(f.store.Buf[0].maxRow, kPool);
  EXPECT_EQ(f.store.valueAt(0, static_cast<int>(kPool - 1), 0), static_cast<double>(kPool - 1));
}

TEST_F(PoolSize, AnImportFillsTheRestOfThePoolAndNoMore) {
  Files f;
  f.store.initialize();
  // The second file takes kPool - first rows, so the two fill the pool exactly even if kPool does
  // not divide by three.
  const std::int64_t first = kPool / 3;
  ASSERT_TRUE(read(f, writeRows("first", first, 1)));
  ASSERT_TRUE(read(f, writeRows("rest", kPool - first, 1)));
  // With one value a row, the second set starts right after the first set's values.
  EXPECT_EQ(f.store.Buf[1].StartBuf, first);
  EXPECT_EQ(f.store.Buf[1].maxRow, kPool - first);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(read(f, writeRows("more", 1, 1)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Reading Data: Out of Buffer Space");
  // The refused file leaves the set before it unchanged.
  EXPECT_EQ(f.store.Buf[1].maxRow, kPool - first);
}

namespace {

// Counts the lines of the series and keeps the last point.
class LastPoint : public PresSpace {
 public:
  void move(POINTL) override {}
  void line(POINTL pt) override {
    ++lines;
    last = pt;
  }
  void box(long, POINTL) override {}
  void setColor(long) override {}
  void charString(long, const char*) override {}
  std::int64_t lines = 0;
  POINTL last{};
};

}  // namespace

TEST_F(PoolSize, AFullPoolIsDrawnToTheLastValue) {
  Files f;
  f.store.initialize();
  // Two values a row; the last row climbs to the top right corner.
  const std::int64_t rows = kPool / 2;
  // These rows reach at most 999 in the second column, so the 1000 appended below is the only
  // maximum and belongs to the largest abscissa.
  const std::string path = writeRows("draw", rows - 1, 2);
  {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    const std::string last = std::to_string(rows - 1) + "\t1000\n";
    std::fwrite(last.data(), 1, last.size(), file);
    std::fclose(file);
  }
  ASSERT_TRUE(read(f, path));
  ASSERT_EQ(f.store.Buf[0].maxRow, rows);
  f.store.checkCol(1);
  f.store.setRetracePauses(false);
  f.store.setPlotSize(ISize{640, 480});
  LastPoint ps;
  f.store.drawPass(&ps);
  EXPECT_EQ(ps.lines, rows);  // one line per row, the first to the start point itself
  // The largest value on both axes lands on the plot's far corner, shifted by 3 each way.
  EXPECT_EQ(ps.last, (POINTL{640 + 3, 480 + 3}));
}
