// A plain child window. As a frame's client it shows the frame's picture:
// its paint events only copy pixels; the program's paint handlers hear of
// real paint events only (first show, resize, exposure).
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

#include "platform/qt/imageview.h"
#include "platform/qt/layer.h"
#include "platform/picture.h"

namespace {

struct CanvasImpl;

// Device pixels to one of the program's: the picture is drawn at the
// screen's own resolution, not enlarged from the program's pixels.
int deviceScale(const QWidget* w) { return std::max(1, qRound(w->devicePixelRatioF())); }

class CanvasWidget : public QWidget {
 public:
  CanvasWidget(CanvasImpl* impl, QWidget* parent) : QWidget(parent), impl_(impl) {}
  void forget() { impl_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  CanvasImpl* impl_;
  QPointer<QWindow> watching_;
};

struct CanvasImpl : IWindow::Impl {
  CanvasImpl(unsigned long windowId, IWindow* parent, const IRectangle& initial) {
    layer::ensureApplication();
    id = windowId;
    QWidget* parentWidget = parent && parent->impl() ? parent->impl()->widget.data() : nullptr;
    canvas = new CanvasWidget(this, parentWidget);
    widget = canvas;
    if (!initial.isEmpty()) {
      // Origin lower left, y up, relative to the parent.
      const ISize s = initial.size();
      const long parentHeight = parentWidget ? parentWidget->height() : s.h + initial.minY;
      canvas->setGeometry(static_cast<int>(initial.minX),
                          static_cast<int>(parentHeight - initial.maxY), static_cast<int>(s.w),
                          static_cast<int>(s.h));
    }
    setSize(canvas->width(), canvas->height());
  }
  ~CanvasImpl() override {
    if (canvas) canvas->forget();
  }
  QPointer<CanvasWidget> canvas;
};

void CanvasWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const std::shared_ptr<IWindowPicture> picture = impl_ ? impl_->picture : nullptr;
  if (!picture) {
    p.fillRect(e->rect(), palette().window());
    return;
  }
  p.fillRect(e->rect(), Qt::black);
  const int s = deviceScale(this);
  if (picture->scale() != s) {
    // Moved to a screen of another density: blank until drawn again.
    picture->setScale(s);
    impl_->schedulePaint();
  }
  picture->withImage([&](const PixelImage& img) {
    // The target in the window's pixels, the source in the image's: one to one on the device.
    const QRectF r = e->rect();
    const QRectF from((r.x() + kPlotBorder) * s, (r.y() + kPlotBorder) * s, r.width() * s, r.height() * s);
    p.drawImage(r, layer::imageView(img), from);
  });
}

void CanvasWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!impl_) return;
  if (impl_->picture) {
    impl_->picture->setScale(deviceScale(this));
    impl_->picture->resize(width() + 2 * kPlotBorder, height() + 2 * kPlotBorder);
  }
  impl_->setSize(width(), height());
  impl_->schedulePaint();
}

void CanvasWidget::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!impl_) return;
  // Exposure is told to the top-level window, not to its children.
  QWindow* top = window()->windowHandle();
  if (top && top != watching_) {
    if (watching_) watching_->removeEventFilter(this);
    watching_ = top;
    top->installEventFilter(this);
  }
  impl_->schedulePaint();
}

bool CanvasWidget::eventFilter(QObject* watched, QEvent* e) {
  if (impl_ && watched == watching_ && e->type() == QEvent::Expose && watching_->isExposed())
    impl_->schedulePaint();
  return false;
}

}  // namespace

ICanvas::ICanvas(unsigned long windowId, IWindow* parent, IWindow* /*owner*/,
                 const IRectangle& initial, Style /*style*/)
    : IWindow(std::make_unique<CanvasImpl>(windowId, parent, initial)) {}

ICanvas::~ICanvas() = default;
