// File change notices on QFileSystemWatcher (inotify on Linux): the file and
// its folder are watched, the folder to see the file come back or be
// replaced. Notices are gathered on a timer that runs only after a notice.
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <sys/stat.h>

#include "platform/filewatch.h"
#include "platform/qt/layer.h"

struct IFileWatch::Impl {
  Impl(Changed c, std::chrono::milliseconds every) : changed(std::move(c)) {
    gather.setSingleShot(true);
    gather.setInterval(static_cast<int>(every.count()));
    QObject::connect(&gather, &QTimer::timeout, &anchor, [this] {
      if (!waiting) return;
      waiting = false;
      tell();
    });
  }

  // The first notice after a quiet interval is told now, later ones once
  // the interval is over.
  void notice() {
    if (gather.isActive()) {
      waiting = true;
      return;
    }
    tell();
  }

  void tell() {
    gather.start();
    track();
    ++told;
    if (changed) changed();
  }

  // Keeps the file's own watch on the file that has the name now: a file
  // replaced under the name is a new one, a deleted one has none.
  void track() {
    if (!watcher || file.isEmpty()) return;
    struct stat st {};
    const bool there = ::stat(QFile::encodeName(file).constData(), &st) == 0;
    const bool same = there && watched && st.st_dev == dev && st.st_ino == ino;
    if (same && watcher->files().contains(file)) return;
    if (watcher->files().contains(file)) watcher->removePath(file);
    watched = there && watcher->addPath(file);
    dev = st.st_dev;
    ino = st.st_ino;
  }

  Changed changed;
  QObject anchor;  // what the signal connections and reminders belong to
  QTimer gather;
  std::unique_ptr<QFileSystemWatcher> watcher;
  QString file;
  bool watched = false;
  dev_t dev = 0;
  ino_t ino = 0;
  bool waiting = false;
  unsigned long told = 0;
};

IFileWatch::IFileWatch(Changed changed, std::chrono::milliseconds interval) {
  layer::ensureApplication();
  d_ = std::make_unique<Impl>(std::move(changed), interval);
}

IFileWatch::~IFileWatch() = default;

bool IFileWatch::watch(const IString& path) {
  stop();
  const QFileInfo info(QFile::decodeName(path.str().c_str()));
  d_->file = info.absoluteFilePath();
  d_->watcher = std::make_unique<QFileSystemWatcher>();
  QObject::connect(d_->watcher.get(), &QFileSystemWatcher::fileChanged, &d_->anchor, [this] { d_->notice(); });
  QObject::connect(d_->watcher.get(), &QFileSystemWatcher::directoryChanged, &d_->anchor,
                   [this] { d_->notice(); });
  // Without its folder (one that may not be read) the file alone is watched.
  const bool folder = d_->watcher->addPath(info.absolutePath());
  d_->track();
  if (!folder && !d_->watched) {
    stop();
    return false;
  }
  return true;
}

void IFileWatch::stop() {
  d_->watcher.reset();
  d_->file.clear();
  d_->watched = false;
  d_->waiting = false;
  d_->gather.stop();
}

bool IFileWatch::isWatching() const { return d_->watcher != nullptr; }

void IFileWatch::remind() {
  QTimer::singleShot(0, &d_->anchor, [this] {
    if (d_->watcher) d_->notice();
  });
}

unsigned long IFileWatch::notices() const { return d_->told; }
