// Texts from test files and configurations (file names, names, messages) written into a
// line-based report: a newline or other control character in such a text must not start a line
// of its own or hide what follows, so it is written as an escape instead.
#pragma once

#include "ItfHostInterface/KsHostApi.h"

#include <string>
#include <string_view>

// Appends `text` with the backslash and the control characters written C-style: "\\", "\n",
// "\t", "\r", and "\xHH" (two lower-case hex digits) for the others, 0x00 to 0x1f and 0x7f.
// Every other byte, those from 0x80 up included, is appended as it is.
KS_HOST_API void appendLineText(std::string& out, std::string_view text);
KS_HOST_API std::string lineText(std::string_view text);
