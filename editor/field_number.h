// Numbers typed into the small dialogs' fields.
#pragma once

#include <string_view>

namespace orv {

// The decimal number at the start of the first `width` characters of `text`:
// leading blanks and one sign allowed, anything that is not a number reads 0.
int ReadFieldNumber(std::string_view text, int width);

} // namespace orv
