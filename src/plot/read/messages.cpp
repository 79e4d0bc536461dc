// The message the user sees for each outcome of a read. Calls nothing.
#include "plot/datafiles.h"

namespace datafile {

ReadMessage messageFor(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::done:
      break;
    case ReadOutcome::noRows:
      return {kReadTitle, kNoRows};
    case ReadOutcome::poolFull:
      return {kDataTitle, kPoolFull};
    case ReadOutcome::readError:
      return {kReadTitle, kReadFailed};
    case ReadOutcome::cannotOpen:
      return {kReadTitle, kCannotOpen};
    case ReadOutcome::tooManySets:
      return {kDataTitle, kTooManySets};
  }
  return {nullptr, nullptr};
}

}  // namespace datafile
