/*
 * Shows a message with two buttons and runs the callback that belongs to the answer. Background
 * and text are painted once into the frame by the constructor, which then makes the box the modal
 * gump. A button press goes through AnswerYes or AnswerNo to Answer.
 */
#include "net/screens/YesNoGump.h"

#include "data/AsciiFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "net/screens/DialogDrag.h"
#include "render/DrawTarget.h"

namespace
{

constexpr int32_t kYesArt = 2074;
constexpr int32_t kNoArt = 2071;
constexpr int32_t kTextFont = 1;
constexpr uint16_t kTextHue = 902;
constexpr Rectangle kTextClip{33, 30, 148, 63};

void AnswerYes(CGump* box)
{
    if (auto* const yesNo = dynamic_cast<CYesNoGump*>(box); yesNo != nullptr && IsLiveObject(yesNo))
        yesNo->Answer(true);
}

void AnswerNo(CGump* box)
{
    if (auto* const yesNo = dynamic_cast<CYesNoGump*>(box); yesNo != nullptr && IsLiveObject(yesNo))
        yesNo->Answer(false);
}

void AddAnswerButton(CGump* box, int32_t x, int32_t y, int32_t art, ButtonCallback callback)
{
    auto* const button = new CButtonGump(x, y, 0, CButtonGump::kClickOnRelease, 0, callback, art, art + 1, 0);
    // A button's three pictures have consecutive numbers: yes uses 2074 and 2075 with 2076 for
    // hovering, no uses 2071 to 2073.
    button->m_hoverArt = art + 2;
    AddGump(button, box);
}

} // namespace

CYesNoGump::CYesNoGump(std::string_view message, Callback yes, Callback no, CGump* ownerGump)
    : m_yes(yes), m_no(no), m_ownerGump(ownerGump), m_message(message)
{
    m_debugName = "YesNo gump";
    m_artId = kBackgroundArt;
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(kBackgroundArt, width, height);
    SetSize(width, height);
    CentreInGameArea(this);
    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    TileGumpArt(kBackgroundArt, block);
    const CDrawTarget target(block.pixels.data(), block.stride, block.height);
    // Lines wrap at 148 - 33 = 115 pixels, and text below y 63 is cut off by the clip.
    static_cast<void>(DrawAsciiTextWrapped(kTextClip.left, kTextClip.top, kTextFont, kTextHue,
                                           m_message.c_str(), kTextClip.right - kTextClip.left, target,
                                           kTextClip, 0, 0, 0));
    AddAnswerButton(this, 100, 75, kYesArt, AnswerYes);
    AddAnswerButton(this, 37, 75, kNoArt, AnswerNo);
    g_modalGump = this;
}

CYesNoGump::~CYesNoGump()
{
    // Another gump may have become modal since, and its entry must stay.
    if (g_modalGump == this)
        g_modalGump = nullptr;
}

void CYesNoGump::OnRightMouseUp(int32_t, int32_t)
{
    // A right click only lets go of the capture; it neither answers nor closes the box.
    ReleaseCaptureGump(this);
}

void CYesNoGump::Answer(bool yes)
{
    // Without a callback the box just closes.
    const Callback callback = yes ? m_yes : m_no;
    // The callback has to close the box itself. It may delete it, so nothing here uses a member
    // after the call.
    if (callback != nullptr)
        callback(this);
    else
        Destroy(1);
}
