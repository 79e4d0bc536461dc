/*
 * Hands a message to one backend shared by the whole program, or writes it to stderr when none is
 * set.
 */
#include "platform/msgbox.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex backendLock;
IMessageBox::Backend& backend() {
  static IMessageBox::Backend b;
  return b;
}
}  // namespace

IMessageBox::IMessageBox(IWindow* owner) : owner_(owner) {}

IMessageBox& IMessageBox::setTitle(const IString& title) {
  title_ = title;
  return *this;
}

IMessageBox::Response IMessageBox::show(const IString& text, Severity severity,
                                        unsigned long /*helpId*/) {
  // Copied under the lock but called after its release, so a backend may itself call show or
  // setBackend without deadlock.
  Backend b;
  {
    std::lock_guard<std::mutex> g(backendLock);
    b = backend();
  }
  if (b) return b(owner_, title_.str(), text.str(), severity);
  std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
  // Nobody was asked here: the answer is enter whatever the severity.
  return enter;
}

void IMessageBox::setBackend(Backend b) {
  std::lock_guard<std::mutex> g(backendLock);
  backend() = std::move(b);
}

bool IMessageBox::hasBackend() {
  std::lock_guard<std::mutex> g(backendLock);
  return static_cast<bool>(backend());
}
