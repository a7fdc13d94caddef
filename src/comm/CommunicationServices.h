#pragma once

// What the gump framework asks of communication: the speech entry line, which takes the typed characters
// that no gump has the focus for.

#include <cstdint>

// Redraws the speech entry line when it exists.
void RedrawSpeechEntry();
// A character, Backspace, Tab, Enter or Escape for the speech entry line; false when there is none.
bool SendKeyToSpeechEntry(uint32_t code);
