// The spool of a stream: bytes from a pipe or a named pipe arrive in the
// spool file in order, an unfinished last line is finished, a named pipe
// is read across its writers, and bytes read are given back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "datafiles_support.h"
#include "plot/streamspool.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempDir;

// Until done() holds; false after the hang guard.
template <class F>
bool waitFor(F done, std::chrono::seconds guard = 20s) {
  const auto end = std::chrono::steady_clock::now() + guard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Reads with pread from offset 0, so the descriptor's own file position does not move; a failed
// read gives an empty string.
std::string spooled(const AStreamSpool& s) {
  std::string text(s.size(), '\0');
  const ssize_t n = ::pread(s.fd(), text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

// A failed ASSERT leaves only this function, not the test that called it; a short write counts as
// a failure and is not continued.
void put(int fd, const std::string& text) { ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size())); }

TEST(StreamSpool, APipeArrivesInOrderAndItsLastLineIsFinishedAtItsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::atomic<int> told{0};
  auto spool = AStreamSpool::ofDescriptor(ends[0], [&] { ++told; });
  ASSERT_TRUE(spool);
  put(ends[1], "1\t2\n3\t");
  ASSERT_TRUE(waitFor([&] { return spool->size() == 6; }));
  EXPECT_EQ(told.load(), 1);
  put(ends[1], "4\n5\t6");
  // Six bytes were there and five more come, 4, newline, 5, tab and 6, which makes 11: no newline
  // is added while the pipe is still open.
  ASSERT_TRUE(waitFor([&] { return spool->size() == 11; }));
  EXPECT_EQ(told.load(), 1) << "told again before the reader armed it";
  spool->arm(0);
  EXPECT_FALSE(spool->ended());
  ::close(ends[1]);
  ASSERT_TRUE(waitFor([&] { return spool->ended(); }));
  EXPECT_EQ(spooled(*spool), "1\t2\n3\t4\n5\t6\n");
  EXPECT_GE(told.load(), 2) << "the end was not told";
  // The spool goes first, because the test still owns the descriptor it handed over and closes it
  // afterwards.
  spool.reset();
  ::close(ends[0]);
}

TEST(StreamSpool, ANamedPipeIsReadAcrossItsWriters) {
  TempDir dir;
  const std::string fifo = dir / "in.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto spool = AStreamSpool::ofPipe(fifo, [] {});
  ASSERT_TRUE(spool);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(spool->size(), 0u) << "no writer yet";
  EXPECT_EQ(spool->writersClosed(), 0u) << "a pipe with no writer yet taken as ended";
  for (const std::string text : {"1\t1\n2\t", "3\t3\n"}) {
    // Opening a named pipe for writing blocks until a reader has it open, so this line relies on
    // the spool holding the other end.
    const int w = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(w, 0);
    // Taken before the close: read after it, the count could already include this writer and the
    // wait would never see it rise.
    const unsigned long closed = spool->writersClosed();
    put(w, text);
    ::close(w);
    ASSERT_TRUE(waitFor([&] { return spool->writersClosed() > closed; }));
  }
  // The first writer leaves 2 and a tab unfinished, so its close must put a newline before the 3
  // of the next writer.
  EXPECT_EQ(spooled(*spool), "1\t1\n2\t\n3\t3\n");
  EXPECT_FALSE(spool->ended()) << "a named pipe waits for its next writer";
}

TEST(StreamSpool, AFileThatIsNoNamedPipeIsRefused) {
  TempDir dir;
  const std::string plain = dir / "plain.dat";
  ASSERT_EQ(::close(::open(plain.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)), 0);
  EXPECT_FALSE(AStreamSpool::ofPipe(plain, [] {}));
  EXPECT_FALSE(AStreamSpool::ofPipe(dir / "missing", [] {}));
}

// Days of a stream hold only what is not read yet.
TEST(StreamSpool, BytesReadAreGivenBack) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  auto spool = AStreamSpool::ofDescriptor(ends[0], [] {});
  ASSERT_TRUE(spool);
  std::thread writer([&] {
    const std::string line(1023, '7');
    // Each line is 1023 sevens and a newline, 1024 bytes, so 4096 of them make 4 MiB, and nothing
    // is added at the end because the last line is finished.
    for (int i = 0; i < 4096; ++i) put(ends[1], line + "\n");
    ::close(ends[1]);
  });
  ASSERT_TRUE(waitFor([&] { return spool->ended(); }));
  writer.join();
  ASSERT_EQ(spool->size(), 4096u * 1024u);
  struct stat before {};
  ASSERT_EQ(::fstat(spool->fd(), &before), 0);
  // Everything before offset 4194304 - 1000 = 4193304 may go; the blocks held must shrink while
  // the file size stays the same.
  spool->arm(spool->size() - 1000);
  struct stat after {};
  ASSERT_EQ(::fstat(spool->fd(), &after), 0);
  EXPECT_GE(before.st_blocks * 512, 4 << 20);
  EXPECT_LE(after.st_blocks * 512, 64 << 10) << "the bytes read are still held";
  EXPECT_EQ(after.st_size, before.st_size) << "offsets must stay where they were";
  // The bytes not yet read are still there.
  char tail[1000];
  ASSERT_EQ(::pread(spool->fd(), tail, sizeof tail, static_cast<off_t>(spool->size() - 1000)), 1000);
  EXPECT_EQ(tail[998], '7');
  EXPECT_EQ(tail[999], '\n');
  ::close(ends[0]);
}

}  // namespace
