#pragma once

#include <cstdint>
#include <string_view>

class CButtonGump;
class CGump;
class CInputControlGump;
class CStyledInputControlGump;

// Pieces the login screens share.

// A one-line caption: an 8-bit field in choice mode that takes no focus, added to the parent.
CInputControlGump* AddLoginLabel(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t font, uint16_t hue, std::string_view text);
// A button that acts on release, with its hover face and tooltip, added to the parent.
CButtonGump* AddLoginButton(CGump* parent, int32_t x, int32_t y, int32_t normal, int32_t pressed,
                            int32_t over, int32_t toolTip, void (*callback)(CGump*));
// Passes Update on to every child (top-level gumps alone get it from the manager).
void UpdateChildren(CGump* gump);
// A styled field's active mark, re-rendered.
void SetFieldActive(CStyledInputControlGump* field, bool active);
