// Corvala: plots columns of numbers from tab-, comma-, semicolon- or space-separated files.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/corvala.h"
#include "app/resources.h"
#include "app/startoptions.h"
#include "platform/profile.h"

#ifndef CORVALA_VERSION
#define CORVALA_VERSION "unknown"
#endif

namespace {

int run(int argc, char** argv) {
  // The command line is looked at before any window is made: a wrong one
  // opens none.
  AStartOptions o;
  const std::string err = parseStartOptions(withoutQtOptions(std::vector<std::string>(argv + 1, argv + argc)), o);
  if (!err.empty()) {
    std::fprintf(stderr, "corvala: %s\n", err.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(startUsageText(), stdout);
    return 0;
  }
  // The pool grows as values arrive, up to --pool-size or as much as the machine has room for.
  APlotStore::setDefaultPoolSize(o.poolSize > 0 ? o.poolSize : APlotStore::machinePoolSize());
  if (o.version) {
    std::printf("corvala %s (pool of %lld values)\n", CORVALA_VERSION,
                static_cast<long long>(APlotStore::defaultPoolSize()));
    return 0;
  }
  if (o.noSettings) IProfile::setSettingsEnabled(false);

  IApplication::setArguments(argc, argv);
  installResources();
  MyWindow mainWindow(ID_MAINWINDOW);
  if (!o.columns.empty()) mainWindow.showColumns(o.columns);
  mainWindow.setSeparatorChoice(o.separator);
  fileTimeFormat = o.timeFormat;
  std::vector<IString> files(o.files.begin(), o.files.end());
  if (o.follow) mainWindow.followLastOpened();
  mainWindow.openDropped(files, false);
  IApplication::current().run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing thrown may end the program unsaid.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("corvala: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvala: %s\n", e.what());
  }
  return 1;
}
