// ParseNumber on arbitrary bytes, checked against the exact reference
// computation: the same value to the bit, or the same error.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "prims/number.h"
#include "prims/text_space.h"
#include "support/exact_number.h"
#include "support/in_process.h"

// Each input runs through both parsers. A failure in ParseNumber comes back as a status through
// EndStatusOf, so it can be compared and does not end the fuzzer. The reference result then
// decides whether an error or a value is due.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Figure value = 0;
  const int status = testsupport::EndStatusOf([&] { value = ParseNumber(input); });
  const testsupport::ExactParseResult expected = testsupport::ExactParse(input);
  // A parse that succeeds where an error is due gives a negative status, so it fails this
  // comparison too.
  if (expected.failed) {
    if (status != expected.error) {
      fuzzsupport::Fail(
          "status " + std::to_string(status) + ", expected error " + std::to_string(expected.error),
          input);
    }
  } else {
    if (status >= 0) fuzzsupport::Fail("error " + std::to_string(status) + " for a number", input);
    // The bits are compared because == would take 0.0 and -0.0 as the same value.
    uint64_t got_bits, expected_bits;
    std::memcpy(&got_bits, &value, sizeof value);
    std::memcpy(&expected_bits, &expected.value, sizeof value);
    if (got_bits != expected_bits) {
      char both[80];
      std::snprintf(both, sizeof both, "%.17g (%016llx), expected %.17g (%016llx)", value,
                    static_cast<unsigned long long>(got_bits), expected.value,
                    static_cast<unsigned long long>(expected_bits));
      fuzzsupport::Fail(both, input);
    }
  }
  // Reached by failed parses as well, which must also give back their text.
  if (TextSpaceInUse() != 0) fuzzsupport::Fail("text space still held", input);
  return 0;
}
