// The progress window: Qt's own progress dialog, not modal.
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

#include "platform/progress.h"
#include "platform/qt/layer.h"

struct IProgressDialog::Impl {
  // Both pointers go null by themselves when the owner's widget deletes the dialog, which takes
  // its child timer along; hence the checks before each use.
  QPointer<QProgressDialog> dialog;
  QPointer<QTimer> poll;
  // Set by a cancel or by hide() and never cleared: from then on polls leave the bar alone and no
  // cancel is reported.
  bool hidden = false;
};

namespace {
constexpr int kSteps = 1000;
constexpr int kPollMs = 100;
}  // namespace

IProgressDialog::IProgressDialog(IWindow* owner, const std::string& title, const std::string& text,
                                 std::function<double()> poll, std::function<void()> cancelled)
    : impl_(std::make_unique<Impl>()) {
  layer::ensureApplication();
  QWidget* parent = owner && owner->impl() ? owner->impl()->widget.data() : nullptr;
  auto* dlg = new QProgressDialog(layer::shown(text), layer::shown("Cancel"), 0, kSteps, parent);
  impl_->dialog = dlg;
  dlg->setWindowTitle(layer::shown(title));
  dlg->setWindowModality(Qt::NonModal);
  dlg->setAutoClose(false);
  dlg->setAutoReset(false);
  // Shown by the dialog's own timer once the time is up, however far the work has got.
  dlg->setMinimumDuration(kShowAfterMs);
  dlg->setValue(0);
  Impl* impl = impl_.get();
  QObject::connect(dlg, &QProgressDialog::canceled, dlg, [impl, cancelled = std::move(cancelled)] {
    if (impl->hidden) return;
    impl->hidden = true;
    if (impl->dialog) impl->dialog->hide();
    if (cancelled) cancelled();
  });
  auto* timer = new QTimer(dlg);
  impl_->poll = timer;
  QObject::connect(timer, &QTimer::timeout, dlg, [impl, poll = std::move(poll)] {
    if (!poll || !impl->dialog) return;
    const double part = poll();
    // poll() runs the caller's code, which may have hidden the dialog or had it deleted, so both
    // are checked again.
    if (impl->hidden || !impl->dialog) return;
    if (part < 0.0) {
      impl->dialog->setMaximum(0);  // busy, with no end known
    } else {
      impl->dialog->setMaximum(kSteps);
      // Stops one short of the maximum: 1.0 or more gives 999 of 1000, 0.5 gives 499.
      impl->dialog->setValue(static_cast<int>(std::min(part, 1.0) * (kSteps - 1)));
    }
  });
  timer->start(kPollMs);
}

IProgressDialog::~IProgressDialog() {
  hide();
  if (impl_->poll) {
    impl_->poll->stop();
    // The slots hold a bare pointer to Impl, which goes with this object, while the dialog lives
    // on until the event loop deletes it. Both must be disconnected first.
    QObject::disconnect(impl_->poll, nullptr, nullptr, nullptr);
  }
  if (impl_->dialog) {
    QObject::disconnect(impl_->dialog, nullptr, nullptr, nullptr);
    impl_->dialog->deleteLater();
  }
}

bool IProgressDialog::isShown() const { return impl_->dialog && impl_->dialog->isVisible(); }

void IProgressDialog::hide() {
  impl_->hidden = true;
  if (!impl_->dialog) return;
  impl_->dialog->cancel();  // also keeps its timer from showing it later
  impl_->dialog->hide();
}
