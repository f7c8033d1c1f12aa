#pragma once
#include <string>
#include <string_view>

namespace strovex {

// Makes outside text (file names above all) safe to write into a log line or an error message:
// control characters (C0, DEL and the two-byte UTF-8 forms of C1) become visible escapes, so a name
// cannot break a line, forge another entry or send terminal control sequences. A backslash is doubled
// so that every escape reads back unambiguously. Other bytes pass unchanged.
std::string EscapeForLog(std::string_view text);

}  // namespace strovex
