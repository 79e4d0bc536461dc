// Whether the remembered settings are used; here so that every program,
// with or without windows, can turn them off before anything reads them.
#include "platform/profile.h"

#include <atomic>

namespace {
std::atomic<bool> enabled{true};
}

void IProfile::setSettingsEnabled(bool on) { enabled.store(on); }
bool IProfile::settingsEnabled() { return enabled.load(); }
