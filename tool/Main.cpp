/*
 * Starts the GTK dialog backend, returning 2 if that fails, then runs the application and returns
 * its exit code.
 */
#include <cstdio>

#include "platform/Dialog.h"
#include "tool/VisageApp.h"

int main(int argc, char** argv) {
  if (!StartGtkDialogBackend(&argc, &argv)) {
    std::fputs("Dunmarch - Visage needs a graphical display; none could be opened (is DISPLAY set?).\n", stderr);
    return 2;
  }
  SetApplicationTitle("Dunmarch - Visage");
  CVisageApp app;
  app.InitInstance();
  return app.GetExitCode();
}
