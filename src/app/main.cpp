// Corvala: plots columns of numbers from tab-, comma-, semicolon- or space-separated files.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/corvala.h"
#include "app/resources.h"
#include "app/startoptions.h"
#include "platform/language.h"
#include "platform/profile.h"

#ifndef CORVALA_VERSION
#define CORVALA_VERSION "unknown"
#endif

namespace {

int run(int argc, char** argv) {
  // The command line is looked at before any window is made: a wrong one
  // opens none.
  // Its complaints and --help are in the language of the locale.
  IApplication::useLocaleLanguage();
  installResources();
  AStartOptions o;
  const std::string err = parseStartOptions(withoutQtOptions(std::vector<std::string>(argv + 1, argv + argc)), o);
  if (!err.empty()) {
    std::fprintf(stderr, "corvala: %s\n", language::shown(err).c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(language::shown(startUsageText()).c_str(), stdout);
    return 0;
  }
  // The pool grows as values arrive, up to --pool-size or as much as the machine has room for.
  APlotStore::setDefaultPoolSize(o.poolSize > 0 ? o.poolSize : APlotStore::machinePoolSize());
  if (o.version) {
    const long long pool = APlotStore::defaultPoolSize();
    std::printf("%s\n", language::shown("corvala %1 (pool of %2 values)", {CORVALA_VERSION, std::to_string(pool)}).c_str());
    return 0;
  }
  if (o.noSettings) IProfile::setSettingsEnabled(false);

  // Qt is not given the series style, which it would take for a widget style.
  const std::vector<std::string> forQt = withoutSeriesStyle(std::vector<std::string>(argv, argv + argc));
  std::vector<char*> qtArgv;
  for (const std::string& a : forQt) qtArgv.push_back(const_cast<char*>(a.c_str()));
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(forQt.size());  // Qt keeps both for the whole run
  IApplication::setArguments(qtArgc, qtArgv.data());
  MyWindow mainWindow(ID_MAINWINDOW);
  if (!o.columns.empty()) mainWindow.showColumns(o.columns);
  mainWindow.setSeparatorChoice(o.separator);
  if (o.style) mainWindow.setStyle(*o.style);
  if (o.fit) mainWindow.setFit(*o.fit);
  fileTimeFormat = o.timeFormat;
  mainWindow.setTimeFormatChoice(o.timeFormat);
  mainWindow.setAbscissaChoice(o.abscissa);
  std::vector<IString> files(o.files.begin(), o.files.end());
  // Kept for this run only; without one the remembered choice holds.
  if (o.rolling.kind != ARollingChoice::Kind::everything) mainWindow.setRolling(o.rolling);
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
