#include "header/driver.h"

#include "prims/console.h"
#include "prims/run.h"

void UpdateAllHeaders() {
  ClearConsole();
  EndRun();
}
