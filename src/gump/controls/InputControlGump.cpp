/*
 * Gives the shared text-input base its hue, character filter and rendering for 8-bit fields, and
 * runs the mobile picker. A double click on a picker stores the field in g_pendingPicker and opens
 * a target cursor; MobilePickerTargeted later fills that field, tells its parent and sends a name
 * request. There is one pending picker at a time. The styled field adds its own bar background,
 * hues by state and an icon drawn over the finished field.
 */
#include "gump/controls/InputControlGump.h"

#include "app/KeyCommands.h"
#include "comm/SystemMessages.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "render/SpanRoutines.h"
#include "render/WorldObject.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Item.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{

constexpr int32_t kPickerMessageFont = 3;
constexpr int32_t kPickerTargetKind = 2;

// The picker whose double click started the target cursor.
CLiveRef<CInputControlGump> g_pendingPicker;

// The range test comes first because isalnum is defined only for unsigned char values and EOF.
// Letters beyond ASCII are refused.
bool IsNameCharacter(uint32_t code)
{
    return (code < 128 && std::isalnum(static_cast<int>(code)) != 0) || code == ' ' || code == '\'' ||
           code == '-' || code == '.';
}

} // namespace

CInputControlGump::CInputControlGump(int32_t x, int32_t y, int32_t, int32_t width, int32_t height,
                                     int32_t mode, int32_t maximum, int32_t font, uint16_t hue,
                                     bool focusable, bool centred, bool barBackground)
    : CTextInputBase(x, y, width, height, mode, maximum, font, focusable, centred, barBackground), m_hue(hue)
{
    m_debugName = "InputControl gump";
    // The derived constructor renders again with its own looks.
    CInputControlGump::Render();
}

CInputControlGump::CInputControlGump(int32_t x, int32_t y, int32_t, int32_t backgroundArt,
                                     int32_t readOnlyArt, int32_t mode, int32_t maximum, int32_t font,
                                     uint16_t hue, bool focusable, bool centred, int32_t width)
    : CTextInputBase(x, y, backgroundArt, readOnlyArt, mode, maximum, font, focusable, centred, width),
      m_hue(hue)
{
    m_debugName = "InputControl gump";
    // Rendering waits until here because m_hue, which TextPaint returns, is set only after the
    // base constructor has finished.
    CInputControlGump::Render();
}

void CInputControlGump::Render()
{
    RenderField();
}

bool CInputControlGump::AcceptsCharacter(uint32_t code) const
{
    // The name filter only narrows the choice; a character that passes it must still satisfy the
    // base class.
    if (m_nameFilter != 0 && !IsNameCharacter(code))
        return false;
    return CTextInputBase::AcceptsCharacter(code);
}

void CInputControlGump::OnDoubleClickReleased()
{
    // A double click while a target cursor is already open is ignored, so it cannot replace the
    // pending picker.
    if (m_mobilePicker == 0 || IsTargetMode())
        return;
    ShowSystemMessage(0, kPickerMessageFont, "Select a player.");
    // Held as a live reference because the field may be destroyed before the player picks a
    // target.
    g_pendingPicker = CLiveRef<CInputControlGump>(this);
    g_targeting.kind = kPickerTargetKind;
    BeginTargetCursor();
    SetTargetCompletion(MobilePickerTargeted);
}

void MobilePickerTargeted(CWorldObject* target)
{
    CInputControlGump* const picker = g_pendingPicker.Get();
    // Liveness is tested before IsMobile is called on the target. A picker that has gone leads to
    // the same refusal as a wrong target.
    if (target != nullptr && IsLiveObject(target) && target->IsMobile() && picker != nullptr)
    {
        const auto* const mobile = dynamic_cast<const CItem*>(target);
        const uint32_t serial = mobile != nullptr ? mobile->GetSerial() : 0;
        picker->m_value = serial;
        picker->SetText("(mobile)");
        picker->Render();
        CGump* const parent = picker->m_parent;
        // The value, text and picture are complete before the parent is told, so it can read the
        // new serial from the field.
        if (IsLiveObject(parent))
            parent->OnChildChanged(picker);
        std::array<uint8_t, 16> buffer{};
        // Uses the local serial, not the picker's value, as the parent may have changed or
        // destroyed the field in the call above.
        static_cast<void>(SendPacket(BuildMobileNameRequestPacket(buffer, serial)));
    }
    else
        ShowSystemMessage(0, kPickerMessageFont, "Not a mobile.");
    // Ends the cursor on a refusal too; another try needs a new double click.
    EndTargetCursor();
}

CStyledInputControlGump::CStyledInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width,
                                                 int32_t height, int32_t mode, int32_t maximum, int32_t font,
                                                 uint16_t hue, bool focusable, bool centred,
                                                 bool barBackground)
    : CInputControlGump(x, y, unused, width, height, mode, maximum, font, hue, focusable, centred,
                        barBackground)
{
    // The base constructor could not reach this class's overrides, so the bar appears only with
    // this call. m_iconArt is still -1 here; an icon set later needs another Render.
    CStyledInputControlGump::Render();
}

void CStyledInputControlGump::Render()
{
    CInputControlGump::Render();
    PixelBlock* const block = Frame(0);
    if (block == nullptr || m_iconArt < 0)
        return;
    int32_t iconWidth = 0;
    int32_t iconHeight = 0;
    GetGumpArtSize(m_iconArt, iconWidth, iconHeight);
    // Leaves 3 pixels free at the right: a field 200 wide with an icon of 20 draws it at 177.
    DrawGumpArtToBlock(CopyRowTransparent, m_iconArt, {0, 0, block->width, block->height},
                       m_width - iconWidth - 3, 2, *block);
}

uint16_t CStyledInputControlGump::TextPaint() const
{
    // Highlight wins over hover, and a hue of 0 means none is set, so the next choice applies.
    if (m_highlight != 0 && m_highlightHue != 0)
        return m_highlightHue;
    if (m_hover != 0 && m_hoverHue != 0)
        return m_hoverHue;
    return m_hue;
}

void CStyledInputControlGump::RenderBackground(PixelBlock& block)
{
    std::fill(block.pixels.begin(), block.pixels.end(), uint16_t{0});
    DrawThreePieceBar(kBarArt, block);
}
