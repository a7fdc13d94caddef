/*
 * Paints a server question into a dialog picture and collects one reply. The constructor draws
 * both texts, adds an entry field with the keyboard focus for the text and number styles, adds the
 * buttons and records the dialog in g_stringQueryGump. The buttons, Enter and a permitted Escape
 * all lead to Answer, which reads the field, sends the packet and destroys the dialog. The global
 * is a plain pointer that the destructor clears.
 */
#include "gump/html/StringQueryGump.h"

#include "data/AsciiFont.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/OwnerAction.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "net/screens/DialogDrag.h"
#include "render/DrawTarget.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

CGump* g_stringQueryGump = nullptr;

namespace
{

constexpr int32_t kTextFont = 2;
constexpr int32_t kFieldFont = 1;
constexpr uint16_t kHue = 902;
constexpr int32_t kTextX = 60;
constexpr int32_t kQuestionY = 50;
constexpr int32_t kDescriptionY = 125;
constexpr int32_t kFieldY = 130;
constexpr uint8_t kFieldLeftMargin = 12;
constexpr uint8_t kFieldTopMargin = 5;
// The buttons stand at these screen points with the dialog at its place.
constexpr int32_t kButtonsY = 292;
constexpr int32_t kOkWithCancelX = 238;
constexpr int32_t kCancelX = 325;
constexpr int32_t kOkAloneX = 282;

// Children are placed relative to the dialog, so its origin is subtracted: OK beside Cancel lands
// at 238 - 121 = 117 across and 292 - 102 = 190 down. The three pictures of a button must have
// consecutive art ids.
CButtonGump* MakeButton(int32_t screenX, int32_t art, ButtonCallback callback)
{
    auto* const button = new CButtonGump(screenX - CStringQueryGump::kX, kButtonsY - CStringQueryGump::kY, 0,
                                         CButtonGump::kClickOnRelease, 0, callback, art, art + 1, 0);
    button->m_hoverArt = art + 2;
    return button;
}

// What the field can take: a text up to its buffer, a number up to the largest the field prints.
int32_t FieldMaximum(const uint8_t style, const uint32_t maximum)
{
    // The limit is applied while the value is still unsigned: 3000000000 becomes 2147483647, where
    // a direct cast would turn it negative.
    if (style == CStringQueryGump::kNumberField)
        return static_cast<int32_t>(std::min<uint32_t>(maximum, std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(std::min<uint32_t>(maximum, CInputControlGump::kTextCapacity));
}

} // namespace

CStringQueryGump::CStringQueryGump(const uint32_t serial, const uint16_t id, const std::string_view question,
                                   const uint8_t cancelAllowed, const uint8_t style, const uint32_t maximum,
                                   const std::string_view description)
    : m_serial(serial), m_id(id), m_style(style), m_cancelAllowed(cancelAllowed)
{
    m_debugName = "Stringquery gump";
    m_x = m_normalX = m_minimizedX = kX;
    m_y = m_normalY = m_minimizedY = kY;
    PixelBlock& block = MakeArtPicture(*this, kArt);
    const Rectangle whole{0, 0, block.width, block.height};
    const CDrawTarget target(block.pixels.data(), block.stride, block.height);
    const std::string questionText(question);
    const std::string descriptionText(description);
    // The 120 is kTextX on both sides, so the wrapped question keeps a margin of 60 left and
    // right.
    static_cast<void>(DrawAsciiTextWrapped(kTextX, kQuestionY, kTextFont, kHue, questionText.c_str(),
                                           m_width - 120, target, whole, 0, 0, 0));
    static_cast<void>(
        DrawAsciiText(kTextX, kDescriptionY, kTextFont, kHue, descriptionText.c_str(), target, whole));

    // With another style m_field stays null, and the reply then carries an empty text.
    if (style == kTextField || style == kNumberField)
    {
        m_field = new CInputControlGump(kTextX, kFieldY, 0, kFieldArt, kFieldArt,
                                        style == kNumberField ? CInputControlGump::kNumberMode
                                                              : CInputControlGump::kTextMode,
                                        FieldMaximum(style, maximum), kFieldFont, kHue, true, false, 0);
        m_field->m_emptyArt = kFieldEmptyArt;
        m_field->m_hoverArt = kFieldHoverArt;
        m_field->m_leftMargin = kFieldLeftMargin;
        m_field->m_topMargin = kFieldTopMargin;
        AddGump(m_field, this);
        SetKeyboardFocus(m_field);
        // Rendered only after the pictures and margins above have been set.
        m_field->Render();
    }
    // CancelAllowed looks at the lowest bit alone, so 1 and 3 allow Cancel while 0 and 2 don't. A
    // lone OK stands at 282, about midway between 238 and 325.
    if (CancelAllowed())
    {
        AddGump(MakeButton(kOkWithCancelX, kOkArt, OwnerAction<CStringQueryGump, &CStringQueryGump::Ok>),
                this);
        AddGump(MakeButton(kCancelX, kCancelArt, OwnerAction<CStringQueryGump, &CStringQueryGump::Cancel>),
                this);
    }
    else
        AddGump(MakeButton(kOkAloneX, kOkArt, OwnerAction<CStringQueryGump, &CStringQueryGump::Ok>), this);
    g_stringQueryGump = this;
}

CStringQueryGump::~CStringQueryGump()
{
    // If another query was opened after this one, the global already points to that one and must
    // be left alone.
    if (g_stringQueryGump == this)
        g_stringQueryGump = nullptr;
}

CInputControlGump* CStringQueryGump::Field() const
{
    return IsLiveObject(m_field) ? m_field : nullptr;
}

// Sends the field's text with either button, so a Cancel reply carries it too. The text is copied
// out of the field before Destroy, which comes last.
void CStringQueryGump::Answer(const uint8_t button)
{
    std::string text;
    if (CInputControlGump* const field = Field())
    {
        if (m_style == kNumberField)
        {
            // A number is sent as the decimal form of m_value, not as the characters typed. The
            // longest, "-2147483648", takes 12 bytes with its terminator.
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int32_t>(field->m_value));
            field->SetText(number);
        }
        text = field->Text();
    }
    // The packet needs room for more than the text, so the buffer grows with it and adds 16 bytes.
    std::vector<uint8_t> buffer(text.size() + 16);
    static_cast<void>(SendPacket(BuildTextEntryReplyPacket(buffer, m_serial, m_id, button, text)));
    Destroy(1);
}

bool CStringQueryGump::IsPointInside(const int32_t x, const int32_t y)
{
    // The whole rectangle counts as the dialog; pixel values are not looked at.
    const PixelBlock* const block = Frame(0);
    return block != nullptr && block->Contains(x, y);
}

void CStringQueryGump::OnMouseDown(const int32_t x, const int32_t y)
{
    // The same m_dragging goes to the begin and end helpers, which ties the release to this press.
    BeginDialogDrag(this, x, y, m_dragging);
}

void CStringQueryGump::OnMouseUp(int32_t, int32_t)
{
    EndDialogDrag(this, m_dragging);
}

void CStringQueryGump::OnRightMouseUp(int32_t, int32_t)
{
    // Sends no reply and doesn't destroy the dialog, so the question stays open.
    ReleaseCaptureGump(this);
}

void CStringQueryGump::OnChildEnter()
{
    Answer(1);
}

void CStringQueryGump::OnChildEscape()
{
    // Without permission to cancel, Escape does nothing and the reply has to come from OK or
    // Enter.
    if (CancelAllowed())
        Answer(0);
}
