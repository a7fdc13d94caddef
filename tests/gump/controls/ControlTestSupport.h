#pragma once

#include "../GumpTestSupport.h"
#include "app/CursorState.h"
#include "app/GameServices.h"
#include "app/MainWindow.h"
#include "data/AsciiFont.h"
#include "data/UnicodeFont.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace controltest
{

// Every ASCII font the same: each glyph 6 pixels wide and 10 high, 7 of them above the base line (ascent
// 7), so a line of n characters is 6 n pixels wide. Glyph pixels are grey 0x4210.
constexpr int32_t kGlyphWidth = 6;
constexpr int32_t kGlyphHeight = 10;
constexpr int32_t kGlyphAscent = 7;

inline std::vector<uint8_t> BuildFixedAsciiFonts()
{
    constexpr uint8_t kBaselineOffset = 2;
    std::vector<uint8_t> bytes;
    for (int font = 0; font < kAsciiFontCount; ++font)
    {
        bytes.push_back(1);
        for (int glyph = 0; glyph < kAsciiGlyphCount; ++glyph)
        {
            bytes.push_back(static_cast<uint8_t>(kGlyphWidth));
            bytes.push_back(static_cast<uint8_t>(kGlyphHeight));
            bytes.push_back(kBaselineOffset);
            const uint16_t pixel = glyph == 0 ? 0 : 0x4210; // the space draws nothing
            for (int i = 0; i < kGlyphWidth * kGlyphHeight; ++i)
            {
                bytes.push_back(static_cast<uint8_t>(pixel));
                bytes.push_back(static_cast<uint8_t>(pixel >> 8));
            }
        }
    }
    return bytes;
}

// A Unicode font whose glyphs for the printable Latin-1 units and U+4E00 are solid blocks `advance - 1`
// wide and 12 high (the advance is width + 1); every other unit has no glyph.
inline std::vector<uint8_t> BuildFixedUnicodeFont(int32_t advance)
{
    std::vector<uint8_t> bytes(kUnicodeOffsetTableBytes, 0);
    const auto width = static_cast<uint8_t>(advance - 1);
    constexpr uint8_t kHeight = 12;
    const auto add = [&](char16_t unit)
    {
        const auto offset = static_cast<uint32_t>(bytes.size());
        for (int b = 0; b < 4; ++b)
            bytes[size_t{unit} * 4 + size_t(b)] = static_cast<uint8_t>(offset >> (8 * b));
        bytes.push_back(0);
        bytes.push_back(0);
        bytes.push_back(width);
        bytes.push_back(kHeight);
        const size_t rowBytes = (size_t{width} + 7) / 8;
        for (size_t i = 0; i < rowBytes * kHeight; ++i)
            bytes.push_back(0xFF);
    };
    for (char16_t unit = 33; unit < 127; ++unit)
        add(unit);
    for (char16_t unit = 0xA1; unit <= 0xFF; ++unit)
        add(unit);
    add(u'\x4E00');
    return bytes;
}

// Built once per test program.
inline const std::vector<uint8_t>& FixedAsciiFonts()
{
    static const std::vector<uint8_t> fonts = BuildFixedAsciiFonts();
    return fonts;
}
inline const std::vector<uint8_t>& FixedUnicodeFont(int32_t advance)
{
    static const std::vector<uint8_t> wide = BuildFixedUnicodeFont(6);
    static const std::vector<uint8_t> narrow = BuildFixedUnicodeFont(4);
    return advance == 4 ? narrow : wide;
}

// The gump fixture with the fixed fonts (Unicode fonts 0 and 1 advance 6, font 2 advances 4; a space is
// 6 wide), a headless backend, and the gump services installed, so that tests drive the controls with
// input events through the window procedure, as a player would.
class ControlFixture : public gumptest::GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        auto backend = std::make_unique<platform::headless::CHeadlessBackend>();
        m_backend = backend.get();
        platform::SetBackend(std::move(backend));
        LoadAsciiFontsFromBytes(FixedAsciiFonts());
        SetUnicodeFontForTests(0, FixedUnicodeFont(6));
        SetUnicodeFontForTests(1, FixedUnicodeFont(6));
        SetUnicodeFontForTests(2, FixedUnicodeFont(4));
        ResetUnicodeFontStateForTests();
        SetUnicodeSpaceWidth(6);
        Services() = {};
    }
    void TearDown() override
    {
        Services() = {};
        GumpFixture::TearDown();
        FreeAsciiFonts();
        for (int font = 0; font < 3; ++font)
            SetUnicodeFontForTests(font, {});
        ResetUnicodeFontStateForTests();
        platform::SetBackend(nullptr);
    }

    // Takes every queued message through the window procedure, then one input tick at the pointer (which
    // the client also keeps as its mouse position, where the wheel goes).
    void Pump()
    {
        platform::Message message;
        while (m_backend->PeekMessage(message))
            static_cast<void>(MainWndProc(message));
        const platform::Point mouse = m_backend->Input().MousePosition();
        StoreMousePos(mouse.x, mouse.y);
        GumpInputTick(mouse.x, mouse.y);
    }
    void Inject(const platform::RawEvent& event)
    {
        m_backend->Inject(event);
        Pump();
    }
    void MoveTo(int32_t x, int32_t y) { Inject(platform::RawEvent::MouseMove(x, y)); }
    void Press(int32_t x, int32_t y)
    {
        MoveTo(x, y);
        Inject(platform::RawEvent::Button(platform::MouseButton::Left, true, x, y));
    }
    void Release(int32_t x, int32_t y)
    {
        MoveTo(x, y);
        Inject(platform::RawEvent::Button(platform::MouseButton::Left, false, x, y));
    }
    void Click(int32_t x, int32_t y)
    {
        Press(x, y);
        Release(x, y);
    }
    void RightClick(int32_t x, int32_t y)
    {
        MoveTo(x, y);
        Inject(platform::RawEvent::Button(platform::MouseButton::Right, true, x, y));
        Inject(platform::RawEvent::Button(platform::MouseButton::Right, false, x, y));
    }
    void Wheel(int32_t steps, int32_t x, int32_t y)
    {
        MoveTo(x, y);
        Inject(platform::RawEvent::Wheel(steps, x, y));
    }
    // Input ticks without any event (the pointer stays where it is).
    void Tick(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i)
            Pump();
    }
    void Type(const std::string& utf8) { Inject(platform::RawEvent::Text(utf8)); }
    void Key(platform::Key key)
    {
        Inject(platform::RawEvent::KeyPress(key));
        Inject(platform::RawEvent::KeyRelease(key));
    }
    void CtrlKey(platform::Key key)
    {
        Inject(platform::RawEvent::KeyPress(platform::Key::LeftCtrl));
        Key(key);
        Inject(platform::RawEvent::KeyRelease(platform::Key::LeftCtrl));
    }
    void Paste(const std::string& utf8)
    {
        ASSERT_TRUE(m_backend->SetClipboardText(utf8));
        CtrlKey(platform::Key::V);
    }

    platform::headless::CHeadlessBackend& Backend() { return *m_backend; }

private:
    platform::headless::CHeadlessBackend* m_backend = nullptr;
};

// A parent that records the notifications a text field sends.
class CFieldParent : public gumptest::CProbeGump
{
public:
    using CProbeGump::CProbeGump;
    void OnChildTab() override { Record("tab"); }
    void OnChildEnter() override { Record("enter"); }
    void OnChildEscape() override { Record("escape"); }
    void OnChildClicked(CGump*) override { Record("clicked"); }
    void OnChildDoubleClicked(CGump*) override { Record("doubleClicked"); }
    void OpenChoiceList(CGump*) override { Record("openList"); }
};

} // namespace controltest
