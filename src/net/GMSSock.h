#pragma once

#include <cstdint>
#include <string_view>

// The GM and messenger socket. Until it is built there is no connection: a command is logged and dropped.
// Type 1 sends the line "/g " followed by the text.
void SendGMSCommand(int32_t type, std::u16string_view text);
