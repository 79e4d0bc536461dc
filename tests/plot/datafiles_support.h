// Helpers shared by the store and data-file tests: a data-file side without a
// window, a recorder for message boxes, temporary directories and tables.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "plot/plotstore.h"

namespace testing_support {

using Row = std::vector<double>;
using Table = std::vector<Row>;

struct Message {
  std::string title;
  std::string text;
  bool operator==(const Message&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Message& m) {
  return os << '"' << m.title << "\" / \"" << m.text << '"';
}

// Records every message box instead of showing it.
class MessageLog {
 public:
  MessageLog() {
    IMessageBox::setBackend([this](IWindow*, const std::string& title, const std::string& text,
                                   IMessageBox::Severity severity) {
      shown.push_back({title, text});
      severities.push_back(severity);
      return IMessageBox::enter;
    });
  }
  ~MessageLog() { IMessageBox::setBackend(nullptr); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  std::vector<Message> shown;
  std::vector<IMessageBox::Severity> severities;
};

// The data-file side with its own store, as the main window has it.
class Files : public ADataFiles {
 public:
  Files() { store.initialize(); }
  APlotStore store;
  IMessageBox* box() const { return mbox; }
  // Reader() on path as the current file; the current file is as before afterwards.
  bool read(const std::string& path);

 protected:
  APlotStore* dataStore() override { return &store; }
};

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/corvala-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Undo read-only modes tests may have set, so that removal works for any user.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Names in the directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string fixture(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

// Begins one set per table and appends every value as the reader would.
inline void fill(APlotStore& store, const std::vector<Table>& sets) {
  for (const Table& t : sets) {
    ASSERT_TRUE(store.newBuffer());
    for (std::size_t r = 0; r < t.size(); ++r)
      for (std::size_t c = 0; c < t[r].size(); ++c)
        ASSERT_TRUE(store.appendPoint(static_cast<int>(r), static_cast<int>(c), t[r][c]));
  }
}

// A missing value (a gap) as the store holds it; sameBits matches it bit for bit.
inline constexpr double kGap = APlotStore::kMissing;

// Set k as its table reads back, maxRow x maxCol.
inline Table tableOf(const APlotStore& store, int k) {
  Table t;
  const APlotStore::BufInfo& b = store.Buf[k];
  for (int r = 0; r < b.maxRow; ++r) {
    Row row;
    for (int c = 0; c < b.maxCol; ++c) row.push_back(store.valueAt(k, r, c));
    t.push_back(row);
  }
  return t;
}

// Same values bit for bit (so -0.0 differs from 0.0).
inline bool sameBits(const Table& a, const Table& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t r = 0; r < a.size(); ++r) {
    if (a[r].size() != b[r].size()) return false;
    for (std::size_t c = 0; c < a[r].size(); ++c)
      if (std::bit_cast<std::uint64_t>(a[r][c]) != std::bit_cast<std::uint64_t>(b[r][c])) return false;
  }
  return true;
}

inline std::string show(const Table& t) {
  std::ostringstream os;
  os.precision(9);
  os << '{';
  for (const Row& r : t) {
    os << '{';
    for (std::size_t c = 0; c < r.size(); ++c) os << (c ? ", " : "") << r[c];
    os << '}';
  }
  return os.str() + '}';
}

// A snapshot of the whole pool, to prove an operation changed nothing.
inline std::vector<double> pool(const APlotStore& store) {
  std::vector<double> v;
  for (std::int64_t i = 0; i < APlotStore::kPool; ++i) v.push_back(store.buffer[i]);
  return v;
}

// Points filename at a path for one test and puts the old name back after.
class FileName {
 public:
  explicit FileName(const std::string& name) : old_(filename) { filename = name; }
  ~FileName() { filename = old_; }
  FileName(const FileName&) = delete;
  FileName& operator=(const FileName&) = delete;

 private:
  IString old_;
};

inline bool Files::read(const std::string& path) {
  FileName name(path);
  return Reader();
}

// Runs body in a child process and returns its exit code (or 128 + signal).
inline int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The user nobody, for a check of rights that root would go round.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// In a child run by root: gives root up for nobody. False when that fails.
inline bool becomeNobody() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0;
}

// Names parameterised cases after their name field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& c) const {
    return c.param.name;
  }
};

}  // namespace testing_support
