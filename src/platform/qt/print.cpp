// Printing: the print dialog on the first thread, the page on a thread of
// its own. Without Qt's print support module a PDF file takes the printer's
// place, chosen in a save dialog.
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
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
bool printPage(QPagedPaintDevice& device, ISize size, const IPrintJob::Drawing& drawing, ATheme theme) {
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
  PainterPresSpace ps(painter, w, h, theme);
  if (drawing) drawing(&ps);
  return painter.end();
}

}  // namespace

struct IPrintJob::Impl {
  ISize size;
  bool chosen = false;
  std::size_t choice = 0;
  std::unique_ptr<QPagedPaintDevice> device;  // the worker's while it runs
  std::string destination;
  std::thread worker;

  std::mutex lock;
  bool running = false;  // guarded by lock
};

IPrintJob::IPrintJob(IWindow* owner, const IString& title, ISize size, const IString& label,
                     const std::vector<IString>& choices, std::size_t selected)
    : d_(std::make_shared<Impl>()) {
  layer::ensureApplication();
  d_->size = size;
  d_->choice = selected < choices.size() ? selected : 0;

  if (seam::Responder* r = seam::responder()) {
    const std::optional<std::string> file = r->printDialog(title.str());
    if (!file) return;
    if (!choices.empty()) {
      std::vector<std::string> texts;
      for (const IString& c : choices) texts.push_back(c.str());
      d_->choice = std::min(r->printDialogChoice(texts, d_->choice), choices.size() - 1);
    }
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
  // The choices on a tab of their own among the dialog's options.
  QComboBox* box = nullptr;
  if (!choices.empty()) {
    auto* tab = new QWidget;
    tab->setWindowTitle(layer::shown(label.str()).remove(QLatin1Char(':')));
    auto* form = new QFormLayout(tab);
    box = new QComboBox(tab);
    for (const IString& c : choices) box->addItem(layer::shown(c.str()));
    box->setCurrentIndex(static_cast<int>(d_->choice));
    form->addRow(layer::shown(label.str()), box);
    dlg.setOptionTabs({tab});
  }
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.activateWindow(); });
  if (dlg.exec() != QDialog::Accepted) return;
  if (box && box->currentIndex() >= 0) d_->choice = static_cast<std::size_t>(box->currentIndex());
  const QString file = printer->outputFileName();
  d_->destination = layer::utf8(file.isEmpty() ? printer->printerName() : file);
  d_->device = std::move(printer);
  d_->chosen = true;
}

IPrintJob::~IPrintJob() { waitUntilDone(); }

bool IPrintJob::pressedOK() const { return d_->chosen; }

std::size_t IPrintJob::choice() const { return d_->choice; }

bool IPrintJob::start(Drawing drawing, Finished finished, ATheme theme) {
  if (!d_->chosen || !d_->device || d_->worker.joinable()) return false;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    d_->running = true;
  }
  // The job may be gone by the time the page is: then nobody is told.
  std::weak_ptr<Impl> job = d_;
  Impl* d = d_.get();
  d_->worker = std::thread([d, job, drawing = std::move(drawing), finished = std::move(finished), theme]() mutable {
    bool printed = false;
    try {
      printed = printPage(*d->device, d->size, drawing, theme);
    } catch (const std::exception&) {
      // No memory for the page: said as a print that failed.
    }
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
