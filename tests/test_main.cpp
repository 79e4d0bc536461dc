// Entry of every test program: gives Qt-using tests the offscreen platform and
// a private runtime directory unless the caller chose otherwise, and a
// settings folder of its own that goes with the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos.h"
#include "platform/profile.h"

#ifdef __SANITIZE_ADDRESS__
// What the font library keeps until the process ends, once a test has shown
// real dialogs (as the end-to-end scripts' suppressions say too).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_RUNTIME_DIR", CORVALA_TEST_RUNTIME_DIR, 0);
  setenv("CORVALA_SOURCE_DIR", CORVALA_TEST_SOURCE_DIR, 0);
  setenv("CORVALA_BINARY_DIR", CORVALA_TEST_BINARY_DIR, 0);
  // The texts as written, whatever the person's locale; a test of the
  // translations chooses its catalogue itself.
  setenv("LANGUAGE", "en", 1);
  // Never the person's own settings (nor Qt's file dialog history beside them).
  std::string config = (std::filesystem::temp_directory_path() / "corvala-config.XXXXXX").string();
  if (!mkdtemp(config.data())) return 1;
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Each test starts as on a first run; the tests of remembering turn it on.
  IProfile::setSettingsEnabled(false);
  // Beside other busy tests an idle-class drawing thread would barely run.
  DosEnableIdleClass(false);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(config, ec);
  return result;
}
