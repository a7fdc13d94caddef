#pragma once

#include <string>
#include <string_view>

namespace platform
{

// UTF-8 from the system (text input, the clipboard) into UTF-16 units. A byte that does not start a valid
// sequence, a truncated sequence, an overlong form, a surrogate or a value past U+10FFFF each give one
// U+FFFD; nothing is read past the end of the input.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16 from the game into UTF-8 for the system (titles, the clipboard); an unpaired surrogate gives
// U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);

// A text made safe for one line of a log: valid UTF-8 sequences stay, while control characters (line breaks
// included), DEL and every byte that is not part of a valid sequence become \xNN, and a backslash becomes
// \\. A terminal then shows what the text held and never takes a byte of it as a command.
[[nodiscard]] std::string EscapeForLog(std::string_view text);

} // namespace platform
