// The clipboard on Qt's: images through QMimeData, so the desktop gets every
// image type it asks for, with further types beside them.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/clipboard.h"
#include "platform/qt/layer.h"

namespace {
constexpr const char* kSvgType = "image/svg+xml";
}

IClipboard::IClipboard(IWindow* /*owner*/) { layer::ensureApplication(); }

bool IClipboard::setPicture(const std::string& png, const std::string& svg) {
  const QImage image = QImage::fromData(QByteArray::fromRawData(png.data(), static_cast<qsizetype>(png.size())), "PNG");
  if (image.isNull()) return false;
  auto* content = new QMimeData;
  content->setImageData(image);
  if (!svg.empty()) content->setData(kSvgType, QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  QGuiApplication::clipboard()->setMimeData(content);  // the clipboard owns it now
  return true;
}

std::string IClipboard::data(const std::string& mimeType) const {
  const QMimeData* content = QGuiApplication::clipboard()->mimeData();
  if (!content) return {};
  QByteArray bytes;
  if (mimeType == "image/png" && content->hasImage()) {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(content->imageData()).save(&out, "PNG");
  } else {
    bytes = content->data(QString::fromStdString(mimeType));
  }
  return bytes.toStdString();
}
