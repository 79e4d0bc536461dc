/*
 * Keeps one process-wide responder pointer, replaced and read atomically from any thread.
 */
#include "platform/seam.h"

#include <atomic>

namespace {
std::atomic<seam::Responder*> current{nullptr};
}

namespace seam {

void install(Responder* responder) { current.store(responder); }

Responder* responder() { return current.load(); }

}  // namespace seam
