// What the window layer remembers through IProfile: window sizes and places
// (in the file as Qt's settings spell them, "@Size(w h)" and "@Point(x y)")
// and the file dialogs' folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <charconv>
#include <optional>
#include <string>

#include "platform/profile.h"
#include "platform/qt/layer.h"

namespace layer {

namespace {

constexpr int kSmallestSide = 100;

// "@Kind(a b)": the two whole numbers.
std::optional<QPoint> pairOf(const std::optional<std::string>& raw, std::string_view kind) {
  if (!raw) return std::nullopt;
  std::string_view s = *raw;
  const std::string head = "@" + std::string(kind) + "(";
  if (!s.starts_with(head) || !s.ends_with(")")) return std::nullopt;
  s = s.substr(head.size(), s.size() - head.size() - 1);
  int a = 0, b = 0;
  const auto r1 = std::from_chars(s.data(), s.data() + s.size(), a);
  if (r1.ec != std::errc() || r1.ptr == s.data() + s.size() || *r1.ptr != ' ') return std::nullopt;
  const auto r2 = std::from_chars(r1.ptr + 1, s.data() + s.size(), b);
  if (r2.ec != std::errc() || r2.ptr != s.data() + s.size()) return std::nullopt;
  return QPoint(a, b);
}

std::string spellPair(std::string_view kind, int a, int b) {
  return "@" + std::string(kind) + "(" + std::to_string(a) + " " + std::to_string(b) + ")";
}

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
  if (!IProfile::settingsEnabled()) return false;
  const std::string g = utf8(group) + "/";
  const std::optional<QPoint> size = pairOf(IProfile::raw(g + "size"), "Size");
  if (!size || !usableSize(QSize(size->x(), size->y()))) return false;
  w->resize(QSize(size->x(), size->y()));
  if (withPosition) {
    const std::optional<QPoint> place = pairOf(IProfile::raw(g + "position"), "Point");
    if (place && usablePlace(*place)) w->move(*place);
  }
  if (IProfile::text(g + "maximized") == "true") w->setWindowState(w->windowState() | Qt::WindowMaximized);
  return true;
}

void keepWindowPlace(const QWidget* w, const QString& group, bool withPosition) {
  if (!w || !IProfile::settingsEnabled()) return;
  const std::string g = utf8(group) + "/";
  // A maximised window keeps the size it had before, for when it is restored.
  const bool maximized = w->isMaximized();
  std::vector<std::pair<std::string, std::string>> values = {{g + "maximized", maximized ? "true" : "false"}};
  if (!maximized) {
    values.emplace_back(g + "size", spellPair("Size", w->width(), w->height()));
    if (withPosition) values.emplace_back(g + "position", spellPair("Point", w->pos().x(), w->pos().y()));
  }
  IProfile::setRaw(values);
}

QString fileDialogFolder(const std::string& name) {
  // A name with a folder of its own starts there, as before.
  const QString current = QDir::currentPath();
  if (name.find('/') != std::string::npos) return current;
  const std::optional<std::string> folder = IProfile::text("dialogs/folder");
  if (!folder) return current;
  const QFileInfo info(QFile::decodeName(folder->c_str()));
  return info.isAbsolute() && info.isDir() ? info.absoluteFilePath() : current;
}

void keepFileDialogFolder(const std::string& chosen) {
  if (chosen.empty() || !IProfile::settingsEnabled()) return;
  const QString folder = QFileInfo(QFile::decodeName(chosen.c_str())).absolutePath();
  IProfile::setText("dialogs/folder", QFile::encodeName(folder).toStdString());
}

}  // namespace layer
