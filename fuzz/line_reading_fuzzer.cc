// Line reading on arbitrary file bytes, checked against a plain model of the
// line rules: CR ends a line and takes an LF right after it along; an LF
// stays in the line, and so does a CR right after a run of LFs; 0x00 is
// dropped; nothing at or after the first 0x1A is delivered; the end test is
// true exactly when no byte is left. A line read past the end fails with 62,
// a line longer than a text may be with 14. Each line tells the LF bytes it
// holds. With little room left in the text space, the lines that fit are
// read and the first that does not ends the reading with 14.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "prims/errors.h"
#include "prims/text.h"
#include "prims/text_space.h"
#include "prims/textfile.h"
#include "support/in_process.h"
#include "support/line_model.h"

using testsupport::ModelLines;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzsupport::WriteWholeFile("LINES", input);
  const std::vector<std::string> model = ModelLines(input);
  std::vector<std::string> expected = model;

  std::vector<std::string> got;
  bool ended_before_read = false;
  const int status = testsupport::EndStatusOf([&] {
    OpenForInput(1, "LINES");
    while (!AtEndOfFile(1)) {
      const TextLine line = ReadLine(1);
      got.emplace_back(line.bytes);
      if (line.kept_line_feeds != static_cast<std::size_t>(std::ranges::count(line.bytes, '\n'))) {
        fuzzsupport::Fail("line " + std::to_string(got.size()) + " tells " +
                              std::to_string(line.kept_line_feeds) + " LF bytes",
                          input);
      }
    }
    ended_before_read = true;
    (void)ReadLine(1);  // past the end: must fail with 62
  });
  CloseAllChannels();

  std::size_t too_long = expected.size();
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (expected[k].size() > kMaxTextLength) {
      too_long = k;
      break;
    }
  }
  if (too_long < expected.size()) {
    if (status != static_cast<int>(ErrorCode::OutOfStringSpace) || got.size() != too_long) {
      fuzzsupport::Fail("a line over 32,767 bytes gave status " + std::to_string(status) +
                            " after " + std::to_string(got.size()) + " lines",
                        input);
    }
    expected.resize(too_long);
  } else if (!ended_before_read || status != static_cast<int>(ErrorCode::InputPastEndOfFile)) {
    fuzzsupport::Fail("reading ended with status " + std::to_string(status), input);
  }
  for (std::size_t k = 0; k < got.size() && k < expected.size(); ++k) {
    if (got[k] != expected[k])
      fuzzsupport::Fail("line " + std::to_string(k + 1) + " differs", input);
  }
  if (got.size() != expected.size()) {
    fuzzsupport::Fail(std::to_string(got.size()) + " lines read, " +
                          std::to_string(expected.size()) + " expected",
                      input);
  }
  if (TextSpaceInUse() != 0) fuzzsupport::Fail("text space still held", input);

  // The same reading with little room left in the text space, in half the
  // inputs (200 to 999 bytes), so that the first line the room does not
  // take, whether it lies in its block, is carried or is assembled, ends the
  // reading with 14; the lines before it are read as they are.
  if (size < 2 || data[0] % 2 == 0) return 0;
  const std::size_t room = 200 + data[1] * 4u % 800;
  std::size_t fits = 0;
  while (fits < model.size() && model[fits].size() <= room) ++fits;
  std::vector<std::string> scanned;
  const int scan_status = testsupport::EndStatusOf([&] {
    OpenForInput(1, "LINES");
    std::vector<Text> hogs;
    for (std::size_t free = kTextSpaceBytes - TextSpaceInUse(); free > room;) {
      const std::size_t take = std::min(free - room, kMaxTextLength);
      hogs.emplace_back(std::string(take, 'x'));
      free -= take;
    }
    while (!AtEndOfFile(1)) scanned.emplace_back(ReadLine(1).bytes);
  });
  CloseAllChannels();
  const int expected_scan_status =
      fits < model.size() ? static_cast<int>(ErrorCode::OutOfStringSpace) : -1;
  if (scan_status != expected_scan_status) {
    fuzzsupport::Fail("reading with little room ended with status " + std::to_string(scan_status),
                      input);
  }
  const std::vector<std::string> fitting(model.begin(),
                                         model.begin() + static_cast<std::ptrdiff_t>(fits));
  if (scanned != fitting)
    fuzzsupport::Fail("lines read with little room differ from the model's", input);
  if (TextSpaceInUse() != 0)
    fuzzsupport::Fail("text space still held after the reading with little room", input);
  return 0;
}
