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

} // namespace platform
