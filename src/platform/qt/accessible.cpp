// Names and descriptions for assistive technology, through Qt's
// accessibility interface (AT-SPI on Linux desktops).
#include <QAccessible>
#include <QWidget>

#include "platform/qt/layer.h"
#include "platform/window.h"

void IWindow::Impl::refreshDescription() {
  if (!describe) return;
  std::string now = describe();
  // Unchanged text stops here, so a refresh that brings nothing new is not announced.
  if (now == description) return;
  description = std::move(now);
  // The text is already stored, so accessibleDescription() answers even with no widget.
  if (!widget) return;
  widget->setAccessibleDescription(layer::qs(description));
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(widget.data(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

IWindow& IWindow::setAccessibleName(const IString& name) {
  if (impl_->widget) impl_->widget->setAccessibleName(layer::shown(name.str()));
  return *this;
}

IWindow& IWindow::setDescriptionSource(std::function<std::string()> describe) {
  impl_->describe = std::move(describe);
  // Forgets the old source's text, so the new one's first non-empty text counts as a change even
  // when both are equal.
  impl_->description.clear();
  impl_->refreshDescription();
  return *this;
}

// The text as of the last refresh; the source is not asked here.
std::string IWindow::accessibleDescription() const { return impl_->description; }
