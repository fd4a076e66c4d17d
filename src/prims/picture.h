// Picture formatting of figures: "#" marks a digit position, "," asks for a
// comma between groups of three digits. A figure that fits is right-aligned
// in the field; one that does not takes a "%" overflow form.
#ifndef KVL71_PRIMS_PICTURE_H_
#define KVL71_PRIMS_PICTURE_H_

#include <string_view>

#include "prims/number.h"
#include "prims/text.h"

/// The text of `value` under `picture` ("##,###" or "###,###" here).
/// A picture without a field or of 25 or more positions ends the run with 5.
Text FormatFigure(Figure value, std::string_view picture);

#endif  // KVL71_PRIMS_PICTURE_H_
