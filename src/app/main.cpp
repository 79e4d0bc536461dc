// Corvala: plots columns of tab-separated numbers.
#include "app/corvala.h"
#include "app/resources.h"

int main() {
  installResources();
  MyWindow mainWindow(ID_MAINWINDOW);
  IApplication::current().run();
  return 0;
}
