// Printing: the print dialog on the first thread, the page on a thread of
// its own. Without Qt's print support module a PDF file takes the printer's
// place, chosen in a save dialog.
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/qt/painter.h"
#include "platform/print.h"
#include "platform/qt/layer.h"
#include "platform/seam.h"

namespace {

constexpr int kPdfResolution = 300;  // dots per inch of a PDF page
constexpr double kMarginMm = 15.0;

QPageLayout::Orientation orientationFor(ISize size) {
  return size.w > size.h ? QPageLayout::Landscape : QPageLayout::Portrait;
}

std::unique_ptr<QPagedPaintDevice> pdfFile(const std::string& path, ISize size) {
  auto pdf = std::make_unique<QPdfWriter>(QFile::decodeName(path.c_str()));
  pdf->setResolution(kPdfResolution);
  pdf->setCreator(QStringLiteral("Corvala"));
  pdf->setTitle(QStringLiteral("Corvala plot"));
  pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientationFor(size),
                                 QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
  return pdf;
}

// The picture of w x h pixels, as large as the printable area allows, at
// its top and in the middle across.
bool printPage(QPagedPaintDevice& device, ISize size, const IPrintJob::Drawing& drawing) {
  const int w = static_cast<int>(std::max(size.w, 1L));
  const int h = static_cast<int>(std::max(size.h, 1L));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const double areaW = device.width(), areaH = device.height();
  const double scale = std::min(areaW / w, areaH / h);
  painter.translate((areaW - w * scale) / 2, 0);
  painter.scale(scale, scale);
  painter.setClipRect(QRectF(0, 0, w, h));
  painter.setRenderHint(QPainter::Antialiasing, true);
  PainterPresSpace ps(painter, w, h);
  if (drawing) drawing(&ps);
  return painter.end();
}

}  // namespace

struct IPrintJob::Impl {
  ISize size;
  bool chosen = false;
  std::unique_ptr<QPagedPaintDevice> device;  // the worker's while it runs
  std::string destination;
  std::thread worker;

  std::mutex lock;
  bool running = false;  // guarded by lock
};

IPrintJob::IPrintJob(IWindow* owner, const IString& title, ISize size) : d_(std::make_shared<Impl>()) {
  layer::ensureApplication();
  d_->size = size;

  if (seam::Responder* r = seam::responder()) {
    const std::optional<std::string> file = r->printDialog(title.str());
    if (!file) return;
    d_->device = pdfFile(*file, size);
    d_->destination = *file;
    d_->chosen = true;
    return;
  }

  QWidget* parent = owner && owner->impl() ? owner->impl()->widget.data() : nullptr;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPageOrientation(orientationFor(size));
  printer->setDocName(QStringLiteral("Corvala plot"));
  printer->setCreator(QStringLiteral("Corvala"));
  QPrintDialog dlg(printer.get(), parent);
  dlg.setWindowTitle(layer::shown(title.str()));
  // One page: no ranges, no copies of our own.
  dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.activateWindow(); });
  if (dlg.exec() != QDialog::Accepted) return;
  const QString file = printer->outputFileName();
  d_->destination = layer::utf8(file.isEmpty() ? printer->printerName() : file);
  d_->device = std::move(printer);
  d_->chosen = true;
}

IPrintJob::~IPrintJob() { waitUntilDone(); }

bool IPrintJob::pressedOK() const { return d_->chosen; }

bool IPrintJob::start(Drawing drawing, Finished finished) {
  if (!d_->chosen || !d_->device || d_->worker.joinable()) return false;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    d_->running = true;
  }
  // The job may be gone by the time the page is: then nobody is told.
  std::weak_ptr<Impl> job = d_;
  Impl* d = d_.get();
  d_->worker = std::thread([d, job, drawing = std::move(drawing), finished = std::move(finished)]() mutable {
    const bool printed = printPage(*d->device, d->size, drawing);
    {
      std::lock_guard<std::mutex> g(d->lock);
      d->running = false;
    }
    layer::runOnFirstThread([job = std::move(job), finished = std::move(finished), printed] {
      if (job.lock() && finished) finished(printed);
    });
  });
  return true;
}

bool IPrintJob::isPrinting() const {
  std::lock_guard<std::mutex> g(d_->lock);
  return d_->running;
}

void IPrintJob::waitUntilDone() {
  if (d_->worker.joinable()) d_->worker.join();
}

IString IPrintJob::destination() const { return d_->destination; }
