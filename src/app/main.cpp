// Corvala: plots columns of numbers from tab-, comma-, semicolon- or space-separated files.
#include <cstdio>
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

int main(int argc, char** argv) {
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
  if (o.version) {
    const long long pool = o.poolSize > 0 ? o.poolSize : APlotStore::kPool;
    std::printf("%s\n", language::shown("corvala %1 (pool of %2 values)", {CORVALA_VERSION, std::to_string(pool)}).c_str());
    return 0;
  }
  if (o.poolSize > 0) APlotStore::setDefaultPoolSize(o.poolSize);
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
  std::vector<IString> files(o.files.begin(), o.files.end());
  if (o.follow) mainWindow.followLastOpened();
  mainWindow.openDropped(files, false);
  IApplication::current().run();
  return 0;
}
