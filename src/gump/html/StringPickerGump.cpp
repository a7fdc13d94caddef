/*
 * Lays out a server question with its answers as one painted frame, lets the player check one
 * answer, and sends a single reply before destroying itself. The constructor measures every text
 * first, because the sum fixes the frame's height, then paints the texts into the frame's pixels
 * and adds the toggles at matching heights. OnChildChanged keeps the toggles exclusive, so
 * CheckedAnswer can stop at the first one that is on. Confirm with an answer checked, Cancel and a
 * right click all go through Answer and then Destroy.
 */
#include "gump/html/StringPickerGump.h"

#include "data/AsciiFont.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/ToggleControlGump.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/OwnerAction.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "render/BackBuffer.h"
#include "render/DrawTarget.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int32_t kQuestionX = 20;
constexpr int32_t kQuestionY = 16;
constexpr int32_t kToggleX = 20;
constexpr int32_t kAnswerX = 50;
constexpr int32_t kCancelX = 40;
constexpr int32_t kContinueX = 160;
constexpr int32_t kAnswerGap = 6;

// Measures with the same font and widths that the constructor later paints with, so the layout
// matches the drawn lines. A text that can't be measured counts as 0 high and then takes up only
// the gap.
int32_t WrappedHeight(const std::string& text, const int32_t width)
{
    int32_t widest = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    return MeasureAsciiTextWrapped(CStringPickerGump::kFont, text.c_str(), width, widest, height, ascent, 0)
               ? height
               : 0;
}

} // namespace

CStringPickerGump::CStringPickerGump(const std::string_view question, const uint32_t menuSerial,
                                     const uint16_t menuId, const std::span<const uint16_t> answerIds,
                                     const std::span<const std::string> answerTexts)
    : m_menuSerial(menuSerial), m_menuId(menuId)
{
    m_debugName = "stringpicker gump";
    m_artId = kFrameArt;
    // The smallest of the three limits wins: 300 ids with 280 texts give 256 answers. Ids, heights
    // and toggles thus share one length, and a toggle's index also finds its id.
    const size_t count = std::min({answerIds.size(), answerTexts.size(), size_t{kMaxAnswers}});
    m_answerIds.assign(answerIds.begin(), answerIds.begin() + static_cast<ptrdiff_t>(count));
    const std::string questionText(question);
    const int32_t questionHeight = WrappedHeight(questionText, kQuestionWidth);
    std::vector<int32_t> answerHeights(count);
    // The 106 is 36 from the question's height to the first answer, 26 after the last gap and 44
    // for the buttons. A question 20 high with two answers 15 high gives 20 + 106 + 2 * 21 = 168;
    // the answers start at 56 and 77, and the buttons stand at 124.
    int32_t height = questionHeight + 106;
    for (size_t i = 0; i < count; ++i)
    {
        answerHeights[i] = WrappedHeight(answerTexts[i], kAnswerWidth);
        height += answerHeights[i] + kAnswerGap;
    }
    SetSize(kWidth, height);
    // Centring needs the final size, so it follows SetSize. A game area 800 wide gives x = (800 -
    // 400) / 2 = 200; a menu taller than the area gets a negative y.
    m_x = m_normalX = m_minimizedX = (g_backBuffer.GetGameAreaWidth() - m_width) / 2;
    m_y = m_normalY = m_minimizedY = (g_backBuffer.GetGameAreaHeight() - m_height) / 2;

    SetFrameCount(1);
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    DrawNineSlice(kFrameArt, block, false);
    const Rectangle whole{0, 0, block.width, block.height};
    const CDrawTarget target(block.pixels.data(), block.stride, block.height);
    static_cast<void>(DrawAsciiTextWrapped(kQuestionX, kQuestionY, kFont, kHue, questionText.c_str(),
                                           kQuestionWidth, target, whole, 0, 0, 0));
    int32_t y = questionHeight + 36;
    for (size_t i = 0; i < count; ++i)
    {
        auto* const toggle =
            new CToggleControlGump(kToggleX, y, 0, kToggleOffArt, kToggleOnArt, kFont, kHue, "", false, 0, 0);
        m_toggles.push_back(toggle);
        AddGump(toggle, this);
        static_cast<void>(DrawAsciiTextWrapped(kAnswerX, y + 2, kFont, kHue, answerTexts[i].c_str(),
                                               kAnswerWidth, target, whole, 0, 0, 0));
        y += answerHeights[i] + kAnswerGap;
    }
    const int32_t buttonY = m_height - 44;
    AddGump(new CButtonGump(kCancelX, buttonY, 0, CButtonGump::kClickOnRelease, 0,
                            OwnerAction<CStringPickerGump, &CStringPickerGump::Cancel>, kCancelArt,
                            kCancelArt + 1, 0),
            this);
    AddGump(new CButtonGump(kContinueX, buttonY, 0, CButtonGump::kClickOnRelease, 0,
                            OwnerAction<CStringPickerGump, &CStringPickerGump::Confirm>, kContinueArt,
                            kContinueArt + 1, 0),
            this);
}

CToggleControlGump* CStringPickerGump::Toggle(const int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_toggles.size()))
        return nullptr;
    // The list holds raw pointers, so a toggle that is no longer live is reported as null, just
    // like an index out of range.
    CToggleControlGump* const toggle = m_toggles[static_cast<size_t>(index)];
    return IsLiveObject(toggle) ? toggle : nullptr;
}

int32_t CStringPickerGump::CheckedAnswer() const
{
    for (int32_t i = 0; i < static_cast<int32_t>(m_toggles.size()); ++i)
        if (const CToggleControlGump* const toggle = Toggle(i); toggle != nullptr && toggle->IsOn())
            return i + 1;
    return 0;
}

void CStringPickerGump::Answer(const uint16_t index, const uint16_t id)
{
    std::array<uint8_t, 16> buffer{};
    static_cast<void>(SendPacket(BuildMenuResponsePacket(buffer, m_menuSerial, m_menuId, index, id, 0)));
}

void CStringPickerGump::Confirm()
{
    const int32_t checked = CheckedAnswer();
    if (checked == 0)
    {
        // Returning here without Destroy keeps the picker open, so the player can still choose.
        static_cast<void>(ShowMessageBox("Must choose one to continue.", nullptr, false, false));
        return;
    }
    // Back from the 1-based answer to the 0-based list: checked 3 sends index 3 with
    // m_answerIds[2].
    Answer(static_cast<uint16_t>(checked), m_answerIds[static_cast<size_t>(checked - 1)]);
    Destroy(1);
}

void CStringPickerGump::Cancel()
{
    Answer(0, 0);
    Destroy(1);
}

// Makes the toggles behave as a radio group. None is on at first; clicking the checked one again
// switches it back on, so clicks can't return the menu to having no answer. Changes from children
// of other types are ignored.
void CStringPickerGump::OnChildChanged(CGump* child)
{
    auto* const changed = dynamic_cast<CToggleControlGump*>(child);
    if (changed == nullptr || !IsLiveObject(changed))
        return;
    // Exactly one answer is checked: the one just clicked.
    if (!changed->IsOn())
        changed->SetOn(true);
    for (CToggleControlGump* const toggle : m_toggles)
        if (toggle != changed && IsLiveObject(toggle) && toggle->IsOn())
            toggle->SetOn(false);
}

bool CStringPickerGump::IsPointInside(const int32_t x, const int32_t y)
{
    // A frame pixel of 0 counts as outside, so only the painted shape takes the mouse. Contains
    // must come before At to keep the read within the block.
    const PixelBlock* const block = Frame(0);
    return block != nullptr && block->Contains(x, y) && block->At(x, y) != 0;
}

void CStringPickerGump::OnMouseDown(const int32_t x, const int32_t y)
{
    // The reference is taken before BringToFront, because the members below may be written only if
    // the window is still live after that call.
    const CLiveRef<CGump> self(this);
    BringToFront(0);
    if (!IsLiveObject(self))
        return;
    m_dragAnchorX = x;
    m_dragAnchorY = y;
    m_press.Press();
}

void CStringPickerGump::OnHoverTick()
{
    static_cast<void>(m_press.HoverTick());
}

void CStringPickerGump::OnMouseUp(int32_t, int32_t)
{
    // A release answers nothing by itself; it only drops the press and the capture.
    m_press.Forget();
    ReleaseCaptureGump(this);
}

void CStringPickerGump::OnRightMouseUp(int32_t, int32_t)
{
    // The capture is given up first, since Cancel ends by destroying this window.
    ReleaseCaptureGump(this);
    Cancel();
}
