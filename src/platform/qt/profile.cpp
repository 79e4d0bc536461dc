// The remembered settings on QSettings: an INI file named after the program.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "platform/profile.h"
#include "platform/qt/layer.h"

namespace layer {

std::unique_ptr<QSettings> settings(bool forWriting) {
  if (!IProfile::settingsEnabled()) return nullptr;
  const auto open = [] {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("corvala"),
                                       QStringLiteral("corvala"));
  };
  auto s = open();
  // Half a file is no better than none: what cannot be read whole is not
  // read, and the next setting written starts a new file in its place.
  if (s->status() == QSettings::FormatError && forWriting) {
    const QString damaged = s->fileName();
    s.reset();
    QFile::remove(damaged);
    s = open();
  }
  if (s->status() != QSettings::NoError) return nullptr;
  return s;
}

namespace {

constexpr int kSmallestSide = 100;

// A size that fits on some screen of the desktop, as the person left it.
bool usableSize(const QSize& size) {
  if (!size.isValid() || size.width() < kSmallestSide || size.height() < kSmallestSide) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desk = screen ? screen->virtualGeometry() : QRect();
  return desk.isEmpty() || (size.width() <= desk.width() && size.height() <= desk.height());
}

// A place whose title bar lies on a screen still there (screens come and go).
bool usablePlace(const QPoint& place) {
  return QGuiApplication::screenAt(place + QPoint(kSmallestSide / 2, 8)) != nullptr;
}

}  // namespace

bool restoreWindowPlace(QWidget* w, const QString& group, bool withPosition) {
  const auto s = settings();
  if (!s) return false;
  s->beginGroup(group);
  const QVariant size = s->value(QStringLiteral("size"));
  const QVariant place = s->value(QStringLiteral("position"));
  const bool maximized = s->value(QStringLiteral("maximized")).toString() == QStringLiteral("true");
  if (size.typeId() != QMetaType::QSize || !usableSize(size.toSize())) return false;
  w->resize(size.toSize());
  if (withPosition && place.typeId() == QMetaType::QPoint && usablePlace(place.toPoint())) w->move(place.toPoint());
  if (maximized) w->setWindowState(w->windowState() | Qt::WindowMaximized);
  return true;
}

void keepWindowPlace(const QWidget* w, const QString& group, bool withPosition) {
  const auto s = settings(true);
  if (!s || !w) return;
  s->beginGroup(group);
  // A maximised window keeps the size it had before, for when it is restored.
  const bool maximized = w->isMaximized();
  s->setValue(QStringLiteral("maximized"), maximized ? QStringLiteral("true") : QStringLiteral("false"));
  if (maximized) return;
  s->setValue(QStringLiteral("size"), w->size());
  if (withPosition) s->setValue(QStringLiteral("position"), w->pos());
}

QString fileDialogFolder(const std::string& name) {
  // A name with a folder of its own starts there, as before.
  const QString current = QDir::currentPath();
  if (name.find('/') != std::string::npos) return current;
  const auto s = settings();
  if (!s) return current;
  const QVariant folder = s->value(QStringLiteral("dialogs/folder"));
  if (folder.typeId() != QMetaType::QString) return current;
  const QFileInfo info(folder.toString());
  return info.isAbsolute() && info.isDir() ? info.absoluteFilePath() : current;
}

void keepFileDialogFolder(const std::string& chosen) {
  const auto s = settings(true);
  if (!s || chosen.empty()) return;
  s->setValue(QStringLiteral("dialogs/folder"), QFileInfo(QFile::decodeName(chosen.c_str())).absolutePath());
}

}  // namespace layer

std::optional<std::string> IProfile::text(const std::string& key) {
  const auto s = layer::settings();
  if (!s) return std::nullopt;
  const QVariant v = s->value(layer::qs(key));
  if (v.typeId() != QMetaType::QString) return std::nullopt;
  return layer::utf8(v.toString());
}

void IProfile::setText(const std::string& key, const std::string& value) {
  if (const auto s = layer::settings(true)) s->setValue(layer::qs(key), layer::qs(value));
}

std::vector<std::string> IProfile::list(const std::string& key) {
  std::vector<std::string> out;
  const auto s = layer::settings();
  if (!s) return out;
  const QVariant v = s->value(layer::qs(key));
  // One entry reads back as a text, several as a list.
  if (v.typeId() == QMetaType::QString) {
    out.push_back(layer::utf8(v.toString()));
  } else if (v.typeId() == QMetaType::QStringList) {
    for (const QString& t : v.toStringList()) out.push_back(layer::utf8(t));
  }
  return out;
}

void IProfile::setList(const std::string& key, const std::vector<std::string>& values) {
  const auto s = layer::settings(true);
  if (!s) return;
  QStringList l;
  for (const std::string& v : values) l << layer::qs(v);
  s->setValue(layer::qs(key), l);
}
