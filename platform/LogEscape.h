#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace strovex {

// The length after which text taken from a file is cut in messages: enough to recognise a line, too
// short for a hostile file to flood the log or a message box.
inline constexpr std::size_t FileTextLimit = 200;

// Makes outside text (file names, and text read from files) safe to write into a log line, an error
// message or a window: control characters (C0, DEL and the two-byte UTF-8 forms of C1) and every byte
// that is not part of well-formed UTF-8 become "\xNN", one escape per byte, so the text cannot break a
// line, forge another entry, send terminal control sequences or turn into mojibake. Everything else
// passes unchanged. With maxChars, the result is cut after that many characters (an escape counts as
// its four, and is never split) and "…" marks the cut.
std::string EscapeForLog(std::string_view text, std::size_t maxChars = std::string_view::npos);

}  // namespace strovex
