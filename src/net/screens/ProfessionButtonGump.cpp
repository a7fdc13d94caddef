/*
 * Draws one profession button, with frame, icon and caption, and reports its release to the
 * creation page. A null record stands for the advanced choice, which has its own icon and takes
 * its caption from a string table. Pressing and releasing only change m_pressed and call Render,
 * which paints the whole picture again from that state. The page is checked for being alive before
 * it is called.
 */
#include "net/screens/ProfessionButtonGump.h"

#include "core/WideString.h"
#include "data/Language.h"
#include "data/StringTables.h"
#include "data/UnicodeFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/Professions.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <string>

namespace
{

constexpr int32_t kFrameArt = 3000;
constexpr uint32_t kTextStyle = 18;
constexpr uint16_t kTextColour = 0x8000; // black that is not the transparent 0
constexpr int32_t kTextWrap = 145;

std::u16string ButtonText(const ProfessionRecord* record)
{
    if (record != nullptr)
        return GetProfessionName(record->professionNumber);
    // Without a record the caption is string 0 of the "professn" table. A missing table, entry or
    // text gives an empty caption instead of failing.
    const CStringTable* const table =
        GetStringTable("professn", GetLanguageCode(), nullptr, false, false, false);
    const CWideString* const text = table != nullptr ? table->GetString(0) : nullptr;
    if (text == nullptr || text->GetText() == nullptr)
        return {};
    return text->GetText();
}

} // namespace

CProfessionButtonGump::CProfessionButtonGump(ProfessionRecord* record, CCreationStatsGump* page)
    : m_record(record), m_page(page)
{
    m_debugName = "profession button";
    SetSize(kWidth, kHeight);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, kWidth, kHeight));
    Render();
}

void CProfessionButtonGump::Render()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    // The frame is reused between renders, and the icon is copied without its transparent pixels,
    // so remains of the previous state would show through if it were not cleared.
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    DrawNineSliceRect(10, 13, 175, 34, kFrameArt, *block, true);
    const int32_t icon = m_record != nullptr ? m_record->iconArt : kAdvancedArt;
    // The pressed picture follows the icon by one for a profession and by two for the advanced
    // button.
    const int32_t art = icon + (m_pressed != 0 ? (m_record != nullptr ? 1 : 2) : 0);
    const Rectangle whole{0, 0, block->width, block->height};
    DrawGumpArtToBlock(CopyRowTransparent, art, whole, 130, 0, *block);
    const std::u16string text = ButtonText(m_record);
    // Returns before the font style is pushed, so every push below has its pop.
    if (text.empty())
        return;
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    PushUnicodeFontStyle(kTextStyle);
    DrawUnicodeTextWrapped(target, kTextWrap, text.c_str(), 17, 20, kTextColour, whole, 0);
    PopUnicodeFontStyle();
}

bool CProfessionButtonGump::IsPointInside(int32_t x, int32_t y)
{
    // The full rectangle takes clicks, including the transparent parts around frame and icon.
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

void CProfessionButtonGump::OnMouseDown(int32_t, int32_t)
{
    m_pressed = 1;
    Render();
}

void CProfessionButtonGump::OnMouseUp(int32_t, int32_t)
{
    m_pressed = 0;
    ReleaseCaptureGump(this);
    Render();
    // The page destroys every profession button, this one too.
    if (m_page != nullptr && IsLiveObject(m_page))
        m_page->OnProfessionButton(this);
}

CWideString& CProfessionButtonGump::GetToolTipString(CWideString& out, int32_t, int32_t)
{
    // The tooltip is empty when no stats page exists. Otherwise the advanced button asks for the
    // description of profession number 0.
    if (GetCreationStatsGump() == nullptr)
    {
        out = u"";
        return out;
    }
    const std::u16string text =
        GetProfessionDescription(m_record != nullptr ? m_record->professionNumber : 0);
    out = text.c_str();
    return out;
}
