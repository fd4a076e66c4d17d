// FormatFigure on arbitrary doubles (the first eight input bytes) under both
// pictures of the header job, checked against the exact reference
// computation; every text also has the shape of one of the picture forms.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "prims/picture.h"
#include "prims/text_space.h"
#include "support/exact_number.h"
#include "support/in_process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;  // a figure is always finite
  for (const char* picture : {"##,###", "###,###"}) {
    std::string got;
    const int status =
        testsupport::EndStatusOf([&] { got = std::string(FormatFigure(value, picture).view()); });
    if (status >= 0) fuzzsupport::Fail("error " + std::to_string(status), input);
    const std::string expected = testsupport::ExactFormat(value, picture);
    if (got != expected) {
      fuzzsupport::Fail(
          std::string(picture) + " gives \"" + got + "\", expected \"" + expected + "\"", input);
    }
    const std::size_t positions = std::strlen(picture);
    if (!fuzzsupport::IsPictureText(got, positions)) {
      fuzzsupport::Fail("\"" + got + "\" is not a picture form", input);
    }
  }
  if (TextSpaceInUse() != 0) fuzzsupport::Fail("text space still held", input);
  return 0;
}
