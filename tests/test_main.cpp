// Entry of every test program: gives Qt-using tests the offscreen platform and
// a private runtime directory unless the caller chose otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dos.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_RUNTIME_DIR", CORVALA_TEST_RUNTIME_DIR, 0);
  setenv("CORVALA_SOURCE_DIR", CORVALA_TEST_SOURCE_DIR, 0);
  setenv("CORVALA_BINARY_DIR", CORVALA_TEST_BINARY_DIR, 0);
  // Beside other busy tests an idle-class drawing thread would barely run.
  DosEnableIdleClass(false);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
