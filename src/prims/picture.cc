#include "prims/picture.h"

#include <cstdio>

// Provisional formatting.
Text FormatFigure(Figure value, std::string_view picture) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.0f", static_cast<int>(picture.size()), value);
  return Text(buf);
}
