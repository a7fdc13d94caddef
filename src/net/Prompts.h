#pragma once

#include <cstdint>

// The text prompt the server is waiting on (TextPrompt 0x9A or UnicodePrompt 0xC2): set by the prompt
// handlers, answered and cleared by the speech entry line.
extern bool g_promptPending;
extern bool g_promptIsUnicode;
extern uint32_t g_promptSerial;
extern uint32_t g_promptId;
