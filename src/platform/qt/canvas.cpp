// A plain child window. As a frame's client it shows the frame's picture:
// its paint events only copy pixels; the program's paint handlers hear of
// real paint events only (first show, resize, exposure).
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include "platform/qt/imageview.h"
#include "platform/qt/layer.h"
#include "platform/picture.h"

namespace {

struct CanvasImpl;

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
  picture->withImage([&](const PixelImage& img) {
    p.drawImage(e->rect().topLeft(), layer::imageView(img), e->rect().translated(kPlotBorder, kPlotBorder));
  });
}

void CanvasWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!impl_) return;
  if (impl_->picture) impl_->picture->resize(width() + 2 * kPlotBorder, height() + 2 * kPlotBorder);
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
