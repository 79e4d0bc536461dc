// Corvala: plots columns of tab-separated numbers.
#include "corvala.h"
#include "resources.h"

int main() {
  installResources();
  MyWindow mainWindow(ID_MAINWINDOW);
  IApplication::current().run();
  return 0;
}
