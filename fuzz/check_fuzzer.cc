// kvl71 --check against a run, on arbitrary KVL.CFG and listing bytes, in a
// fresh folder per input and without ending the process.
//
// Input: as for whole_run_fuzzer, the bytes of KVL.CFG, then those of DIR1,
// DIR2, ... in the current folder, the parts separated by 00 FF 00 FF. The
// check must write nothing, give the text space back whole, and agree with
// the run that follows it: status 0 or 1 exactly when the run's is 0, else
// the run's error number. Its quiet report is empty exactly when the status
// is 0, and otherwise the lines of the full report's problems and warnings.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "header/check.h"
#include "header/driver.h"
#include "prims/lifecycle.h"
#include "prims/text_space.h"
#include "support/in_process.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnterScratchFolder();
  StartRun();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzsupport::WriteCollectionOf(input);
  const std::set<std::string> given = fuzzsupport::FilesHere();

  const CheckOutcome check = CheckCollection();
  if (TextSpaceInUse() != 0) {
    fuzzsupport::Fail("text space still held after the check: " + std::to_string(TextSpaceInUse()),
                      input);
  }
  if (fuzzsupport::FilesHere() != given) fuzzsupport::Fail("the check wrote a file", input);
  if (check.report.empty() || check.report.back() != '\n') {
    fuzzsupport::Fail("the check's report does not end with a line end", input);
  }

  if (check.quiet_report.empty() != (check.status == 0)) {
    fuzzsupport::Fail("the quiet report is empty for status " + std::to_string(check.status) +
                          ":\n" + check.quiet_report,
                      input);
  }
  // Each line of the quiet report stands in the full one, in the same order.
  std::size_t at = 0;
  for (std::size_t start = 0, end;
       (end = check.quiet_report.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = check.quiet_report.substr(start, end - start + 1);
    at = check.report.find(line, at);
    if (at == std::string::npos) {
      fuzzsupport::Fail("a line of the quiet report is not in the full one: " + line, input);
    }
    at += line.size();
  }

  const int raised = testsupport::EndStatusOf([] { UpdateAllHeaders(); });
  const int run = raised < 0 ? 0 : raised;  // it returns when complete
  const bool agree = run == 0 ? check.status == 0 || check.status == 1 : check.status == run;
  if (!agree) {
    fuzzsupport::Fail("the check gives " + std::to_string(check.status) + ", the run " +
                          std::to_string(run) + "\n" + check.report,
                      input);
  }
  return 0;
}
