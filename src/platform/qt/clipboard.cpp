// The clipboard on Qt's: a picture offered in the types it can really be
// served in (the PNG as it is, BMP made from it on request, the SVG), so no
// desktop is promised a type that then comes empty.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/clipboard.h"
#include "platform/qt/layer.h"

namespace {

const QString kPngType = QStringLiteral("image/png");
const QString kBmpType = QStringLiteral("image/bmp");
const QString kSvgType = QStringLiteral("image/svg+xml");

// Not QMimeData's own image: Qt would offer every image type it can write,
// and on X11 the BITMAP target, which it cannot serve.
class PictureData : public QMimeData {
 public:
  PictureData(QByteArray png, QByteArray svg) : png_(std::move(png)), svg_(std::move(svg)) {}
  QStringList formats() const override {
    QStringList types = {kPngType, kBmpType};
    if (!svg_.isEmpty()) types << kSvgType;
    return types;
  }
  bool hasFormat(const QString& type) const override { return formats().contains(type); }

 protected:
  QVariant retrieveData(const QString& type, QMetaType /*wanted*/) const override {
    if (type == kPngType) return png_;
    if (type == kSvgType && !svg_.isEmpty()) return svg_;
    if (type == kBmpType) {
      QByteArray bmp;
      QBuffer out(&bmp);
      out.open(QIODevice::WriteOnly);
      QImage::fromData(png_, "PNG").save(&out, "BMP");
      return bmp;
    }
    return {};
  }

 private:
  QByteArray png_;
  QByteArray svg_;
};

}  // namespace

IClipboard::IClipboard(IWindow* /*owner*/) { layer::ensureApplication(); }

bool IClipboard::setPicture(const std::string& png, const std::string& svg) {
  const QByteArray bytes(png.data(), static_cast<qsizetype>(png.size()));
  if (QImage::fromData(bytes, "PNG").isNull()) return false;
  // The clipboard owns it now.
  QGuiApplication::clipboard()->setMimeData(
      new PictureData(bytes, QByteArray(svg.data(), static_cast<qsizetype>(svg.size()))));
  return true;
}

bool IClipboard::setText(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(QString::fromStdString(text));
  return true;
}

std::string IClipboard::data(const std::string& mimeType) const {
  const QMimeData* content = QGuiApplication::clipboard()->mimeData();
  if (!content) return {};
  QByteArray bytes;
  if (mimeType == "image/png" && !content->hasFormat(kPngType) && content->hasImage()) {
    // Another program's image, offered as an image only.
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(content->imageData()).save(&out, "PNG");
  } else {
    bytes = content->data(QString::fromStdString(mimeType));
  }
  return bytes.toStdString();
}
