// console_probe [--fail CODE] NAME...: a run that clears the console, writes
// one progress line per NAME the way the header writer does, and then ends
// normally, or with the fatal error CODE when --fail is given.
#include <cstdlib>
#include <string_view>

#include "header/writer.h"
#include "host/process.h"
#include "prims/console.h"
#include "prims/lifecycle.h"
#include "prims/run.h"

int main(int argc, char** argv) {
  host::PrepareProcess();
  StartRun();
  ClearConsole();
  int first_name = 1;
  int failure = 0;
  if (argc > 2 && std::string_view(argv[1]) == "--fail") {
    failure = std::atoi(argv[2]);
    first_name = 3;
  }
  for (int i = first_name; i < argc; ++i) {
    ConsoleWrite(kProgressLabel);
    ConsoleWrite(argv[i]);
    ConsoleLineEnd();
  }
  if (failure != 0) {
    const FatalError raised =
        *FailureOf([failure] { RaiseFatalError(static_cast<ErrorCode>(failure)); });
    CloseRunAfterFailure(raised);
    EndRunAfterFailure(raised.code);
  }
  EndRun();
}
