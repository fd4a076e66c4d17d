// kvl71: writes the header file of every listing that KVL.CFG names.
#include "header/driver.h"
#include "prims/run.h"

int main() {
  StartRun();
  UpdateAllHeaders();
}
