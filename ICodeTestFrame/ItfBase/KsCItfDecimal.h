// Decimal numbers read from test files. The host process may have set a locale whose decimal
// point is not '.'; a test file means the same number whatever the process's locale is.
#pragma once

namespace itf {

// strtod's reading of `text` (leading blanks, sign, decimal and hexadecimal forms, "inf",
// "nan"; the rest of the text ignored) in the "C" locale.
double readDecimal(const char* text);

} // namespace itf
