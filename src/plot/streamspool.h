// The bytes of a stream (standard input, a named pipe) gathered as they
// come into an anonymous file, so that they are read as a growing file is:
// a thread of its own waits on the stream, the window never does. What the
// reader has taken is given back to the system, so a stream that runs for
// days holds only the bytes not yet read.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class AStreamSpool {
 public:
  // Called on the spool's thread when bytes arrive and none were waiting
  // (since the last arm), and when the stream has ended; bytes that come
  // sooner than kGather after the last call are told of once that time is up.
  using Ready = std::function<void()>;
  // About one picture of the screen: lines arriving faster are read, and drawn, together.
  static constexpr std::chrono::milliseconds kGather{16};

  // Reads the open descriptor fd (standard input) to its end; fd is not
  // closed. Null when no spool file can be made.
  static std::unique_ptr<AStreamSpool> ofDescriptor(int fd, Ready ready);
  // Reads the named pipe at path, opened again whenever its writer closes,
  // until stopped. Null when path is not a named pipe that can be opened.
  static std::unique_ptr<AStreamSpool> ofPipe(const std::string& path, Ready ready);

  ~AStreamSpool();  // ends the thread
  AStreamSpool(const AStreamSpool&) = delete;
  AStreamSpool& operator=(const AStreamSpool&) = delete;

  // The spool file: read with pread, from offset 0 on.
  int fd() const { return spool_; }
  // Bytes in the spool so far. A line the stream left unfinished when it
  // ended (or a pipe's writer closed) has its line end added.
  std::uint64_t size() const { return size_.load(std::memory_order_acquire); }
  // The stream has ended (standard input only; a pipe waits for its next writer).
  bool ended() const { return ended_.load(std::memory_order_acquire); }
  // Writers that have come and gone on a pipe.
  unsigned long writersClosed() const { return closed_.load(); }
  // The next bytes to arrive call ready again; bytes up to upTo have been
  // read and their memory may go.
  void arm(std::uint64_t upTo);

 private:
  AStreamSpool(int source, bool ownsSource, std::string pipe, Ready ready);
  bool start();
  void run();
  bool reopen();
  // Appends bytes to the spool, and tells of them unless already told.
  bool append(const char* bytes, std::size_t n);
  void endLine();
  void tell();

  int source_ = -1;
  bool ownsSource_ = false;
  std::string pipe_;  // empty for a descriptor
  Ready ready_;
  int spool_ = -1;
  int stop_ = -1;  // an eventfd the thread waits on beside the stream
  std::atomic<std::uint64_t> size_{0};
  std::atomic<bool> ended_{false};
  std::atomic<bool> told_{false};
  std::atomic<unsigned long> closed_{0};
  char last_ = '\n';  // the last byte spooled; the thread's own
  // The thread's own: when ready_ was last called, and whether bytes since wait to be told of.
  std::chrono::steady_clock::time_point toldAt_{};
  bool owed_ = false;
  // Milliseconds poll may wait before owed bytes are told of (-1: no limit).
  int gatherWait();
  std::mutex release_;  // one hole punched at a time
  std::uint64_t released_ = 0;  // guarded by release_
  std::thread thread_;
};
