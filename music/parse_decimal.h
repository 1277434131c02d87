// The program's one rule for reading a number typed or stored as text.
#pragma once

#include <string_view>

namespace orv {

// The value of the decimal digits at the start of the text. No digit, more than
// five digits or a value above 32767 give 0; a sign or a blank is not a digit.
// The text ends at its first NUL or at its size, whichever comes first, so a
// fixed-width field can be passed whole.
int ParseDecimal(std::string_view text);

} // namespace orv
