// The window of lines: a read-only text (selectable, its keys those of any
// text) over Copy and Close, not modal, its size fitted to its lines.
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/infowindow.h"
#include "platform/qt/layer.h"
#include "platform/window.h"

struct IInfoWindow::Impl {
  // Both pointers turn null when Qt deletes the widgets, as it does when the parent window is
  // destroyed. This object can outlive them, so the methods test them first.
  QPointer<QDialog> dialog;
  QPointer<QPlainTextEdit> text;
  // Each line ended by '\n'. Kept apart from the widget, so text() still answers once the dialog
  // is gone.
  std::string lines;
};

IInfoWindow::IInfoWindow(IWindow* owner, const std::string& title) : impl_(std::make_unique<Impl>()) {
  layer::ensureApplication();
  QWidget* parent = owner && owner->impl() ? owner->impl()->widget.data() : nullptr;
  auto* dlg = new QDialog(parent);
  impl_->dialog = dlg;
  dlg->setWindowTitle(layer::shown(title));
  dlg->setWindowModality(Qt::NonModal);
  dlg->setSizeGripEnabled(true);
  auto* text = new QPlainTextEdit(dlg);
  impl_->text = text;
  text->setReadOnly(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setAccessibleName(layer::shown(title));
  auto* buttons = new QDialogButtonBox(dlg);
  QPushButton* copy =
      buttons->addButton(layer::mnemonicText(QT_TRANSLATE_NOOP("Corvala", "~Copy")), QDialogButtonBox::ActionRole);
  QPushButton* close =
      buttons->addButton(layer::mnemonicText(QT_TRANSLATE_NOOP("Corvala", "Close")), QDialogButtonBox::RejectRole);
  close->setDefault(true);
  // The lambda reads the lines at the click, so Copy gives those of the latest setLines, with the
  // final newline.
  Impl* impl = impl_.get();
  QObject::connect(copy, &QPushButton::clicked, dlg, [impl] {
    if (QClipboard* board = QGuiApplication::clipboard()) board->setText(QString::fromStdString(impl->lines));
  });
  // Close only hides the dialog; show() can bring it back with its text.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::hide);
  auto* column = new QVBoxLayout(dlg);
  column->addWidget(text);
  column->addWidget(buttons);
}

IInfoWindow::~IInfoWindow() {
  if (impl_->dialog) {
    // deleteLater waits for the event loop, so the dialog is hidden now.
    impl_->dialog->hide();
    impl_->dialog->deleteLater();
  }
}

IInfoWindow& IInfoWindow::setLines(const std::vector<std::string>& lines) {
  impl_->lines.clear();
  for (const std::string& l : lines) impl_->lines += l + '\n';
  if (!impl_->text || !impl_->dialog) return *this;
  std::string shownText = impl_->lines;
  // The last newline would show as an empty line at the end; only the displayed copy loses it.
  if (!shownText.empty()) shownText.pop_back();
  impl_->text->setPlainText(QString::fromStdString(shownText));
  // Wide enough for the longest line and tall enough for all of them, within the screen.
  const QFontMetrics fm(impl_->text->font());
  int wide = 0;
  for (const std::string& l : lines) wide = std::max(wide, fm.horizontalAdvance(QString::fromStdString(l)));
  // One row to spare, and never fewer than three: 1 line gives 3 rows, 10 lines give 11.
  const int rows = std::max<int>(3, static_cast<int>(lines.size()) + 1);
  QSize want(wide + 6 * fm.averageCharWidth(), rows * fm.lineSpacing());
  // Each direction is capped at three quarters of the usable screen: 1920 by 1080 allows 1440 by
  // 810. Longer or wider text scrolls.
  if (const QScreen* screen = impl_->dialog->screen()) want = want.boundedTo(screen->availableSize() * 3 / 4);
  // The floor of 40 average characters is applied after the cap. The minimum must be set before
  // adjustSize, which takes the dialog's size from its layout and so from this value.
  impl_->text->setMinimumSize(std::max(want.width(), 40 * fm.averageCharWidth()), want.height());
  impl_->dialog->adjustSize();
  return *this;
}

IInfoWindow& IInfoWindow::show() {
  if (!impl_->dialog) return *this;
  impl_->dialog->show();
  impl_->dialog->raise();
  impl_->dialog->activateWindow();  // keys reach it even with no window manager
  if (impl_->text) impl_->text->setFocus();
  return *this;
}

bool IInfoWindow::isShown() const { return impl_->dialog && impl_->dialog->isVisible(); }

std::string IInfoWindow::text() const { return impl_->lines; }
