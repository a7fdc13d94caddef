/*
 * Checks how raw key, text and focus events become window-style messages with virtual keys, scan
 * codes and flag bits. The translator keeps state between events: which keys are down decides
 * repeats, modifiers, system keys and whether typed text is let through. Tests therefore either
 * start a fresh translator for each case or rely on the exact order of presses and releases.
 * Characters come by two paths: control characters from key presses, the rest from text events.
 */
#include "platform/InputTranslator.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using platform::CInputTranslator;
using platform::Key;
using platform::Message;
using platform::MessageKind;
using platform::RawEvent;

// The codes expected for one key. Some keys share codes and differ in one field only: Enter and
// keypad Enter, or left and right Ctrl, by the extended flag, and the two Shift keys by their scan
// code.
struct KeyCase
{
    Key key;
    uint8_t virtualKey;
    uint8_t scanCode;
    bool extended;
};

// Codes as a PC keyboard reports them.
const KeyCase kKeyCases[] = {
    {Key::A, 0x41, 0x1E, false},
    {Key::M, 0x4D, 0x32, false},
    {Key::Z, 0x5A, 0x2C, false},
    {Key::Digit0, 0x30, 0x0B, false},
    {Key::Digit1, 0x31, 0x02, false},
    {Key::Digit9, 0x39, 0x0A, false},
    {Key::F1, 0x70, 0x3B, false},
    {Key::F9, 0x78, 0x43, false},
    {Key::F11, 0x7A, 0x57, false},
    {Key::F12, 0x7B, 0x58, false},
    {Key::Left, 0x25, 0x4B, true},
    {Key::Up, 0x26, 0x48, true},
    {Key::Right, 0x27, 0x4D, true},
    {Key::Down, 0x28, 0x50, true},
    {Key::Home, 0x24, 0x47, true},
    {Key::End, 0x23, 0x4F, true},
    {Key::PageUp, 0x21, 0x49, true},
    {Key::PageDown, 0x22, 0x51, true},
    {Key::Insert, 0x2D, 0x52, true},
    {Key::Delete, 0x2E, 0x53, true},
    {Key::Enter, 0x0D, 0x1C, false},
    {Key::KeypadEnter, 0x0D, 0x1C, true},
    {Key::Escape, 0x1B, 0x01, false},
    {Key::Tab, 0x09, 0x0F, false},
    {Key::Backspace, 0x08, 0x0E, false},
    {Key::Space, 0x20, 0x39, false},
    {Key::Keypad0, 0x60, 0x52, false},
    {Key::Keypad5, 0x65, 0x4C, false},
    {Key::Keypad9, 0x69, 0x49, false},
    {Key::KeypadDecimal, 0x6E, 0x53, false},
    {Key::KeypadPlus, 0x6B, 0x4E, false},
    {Key::KeypadMinus, 0x6D, 0x4A, false},
    {Key::KeypadMultiply, 0x6A, 0x37, false},
    {Key::KeypadDivide, 0x6F, 0x35, true},
    {Key::LeftShift, 0x10, 0x2A, false},
    {Key::RightShift, 0x10, 0x36, false},
    {Key::LeftCtrl, 0x11, 0x1D, false},
    {Key::RightCtrl, 0x11, 0x1D, true},
    {Key::Minus, 0xBD, 0x0C, false},
    {Key::Slash, 0xBF, 0x35, false},
    {Key::Grave, 0xC0, 0x29, false},
    {Key::LeftBracket, 0xDB, 0x1A, false},
};

// Returns the messages of one press, the key message first and a character after it if there is
// one. The repeat flag is only what the backend reports; the translator also goes by its own
// record of held keys.
std::vector<Message> Press(CInputTranslator& input, Key key, bool repeat = false)
{
    return input.Translate(RawEvent::KeyPress(key, repeat));
}

std::vector<Message> Release(CInputTranslator& input, Key key)
{
    return input.Translate(RawEvent::KeyRelease(key));
}

TEST(KeyTranslationTest, KeysGiveTheirVirtualKeyAndScanCode)
{
    for (const KeyCase& row : kKeyCases)
    {
        SCOPED_TRACE(static_cast<int>(row.key));
        // A new translator for each row, or a Shift or Ctrl from an earlier row could affect the
        // next.
        CInputTranslator input;
        const auto down = Press(input, row.key);
        // The count is left open because keys such as Enter, Tab and Escape add a character
        // message.
        ASSERT_FALSE(down.empty());
        EXPECT_EQ(down[0].kind, MessageKind::KeyDown);
        EXPECT_EQ(down[0].VirtualKey(), row.virtualKey);
        EXPECT_EQ(down[0].ScanCode(), row.scanCode);
        EXPECT_EQ((down[0].KeyData() & platform::kKeyDataExtended) != 0, row.extended);
        // The low bits of the key data hold a repeat count, which is 1 for a single press.
        EXPECT_EQ(down[0].KeyData() & platform::kKeyDataRepeatCountMask, 1u);
        EXPECT_FALSE(down[0].IsRepeat());
        EXPECT_EQ(down[0].KeyData() & (platform::kKeyDataAltDown | platform::kKeyDataReleased), 0u);

        const auto up = Release(input, row.key);
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].kind, MessageKind::KeyUp);
        EXPECT_EQ(up[0].VirtualKey(), row.virtualKey);
        EXPECT_EQ(up[0].ScanCode(), row.scanCode);
        // A release sets both bits: the key was down before, and it is now going up.
        EXPECT_NE(up[0].KeyData() & platform::kKeyDataWasDown, 0u);
        EXPECT_NE(up[0].KeyData() & platform::kKeyDataReleased, 0u);
    }
}

TEST(KeyTranslationTest, EveryKeyHasACodeAndUnknownHasNone)
{
    // Walks the enum by number, so a key added between A and Count without a code fails here.
    for (int key = static_cast<int>(Key::A); key < static_cast<int>(Key::Count); ++key)
    {
        EXPECT_NE(platform::KeyCodeOf(static_cast<Key>(key)).virtualKey, 0) << key;
        EXPECT_NE(platform::KeyCodeOf(static_cast<Key>(key)).scanCode, 0) << key;
    }
    CInputTranslator input;
    EXPECT_TRUE(Press(input, Key::Unknown).empty());
    // A number with no key behind it is treated like Unknown and gives no message.
    EXPECT_TRUE(Press(input, static_cast<Key>(250)).empty());
}

TEST(KeyTranslationTest, HeldKeySetsThePreviousStateBit)
{
    CInputTranslator input;
    EXPECT_FALSE(Press(input, Key::W)[0].IsRepeat());
    EXPECT_TRUE(Press(input, Key::W, true)[0].IsRepeat());
    // A second press seen without a release between is a repeat too, whatever the backend said.
    EXPECT_TRUE(Press(input, Key::W, false)[0].IsRepeat());
    (void)Release(input, Key::W);
    // The release cleared the held state, so this press counts as a first one again.
    EXPECT_FALSE(Press(input, Key::W)[0].IsRepeat());
}

TEST(KeyTranslationTest, LayoutLetterGivesTheVirtualKeyAndPlaceGivesTheScanCode)
{
    CInputTranslator input;
    RawEvent event = RawEvent::KeyPress(Key::Q); // the A of a French layout
    // The layout key replaces only the virtual key; 0x10 is still the scan code of the Q position.
    event.layoutKey = Key::A;
    const auto down = input.Translate(event);
    EXPECT_EQ(down[0].VirtualKey(), 'A');
    EXPECT_EQ(down[0].ScanCode(), 0x10);
}

TEST(KeyTranslationTest, KeypadWithoutNumLockGivesNavigationKeys)
{
    struct Case
    {
        Key key;
        uint8_t virtualKey;
    };
    // The digits and the decimal key turn into arrows, Home, End and the like; plus keeps its code
    // 0x6B, as NumLock does not affect it.
    const Case cases[] = {{Key::Keypad8, 0x26}, {Key::Keypad2, 0x28},       {Key::Keypad4, 0x25},
                          {Key::Keypad6, 0x27}, {Key::Keypad7, 0x24},       {Key::Keypad1, 0x23},
                          {Key::Keypad9, 0x21}, {Key::Keypad3, 0x22},       {Key::Keypad5, 0x0C},
                          {Key::Keypad0, 0x2D}, {Key::KeypadDecimal, 0x2E}, {Key::KeypadPlus, 0x6B}};
    for (const Case& row : cases)
    {
        CInputTranslator input;
        RawEvent event = RawEvent::KeyPress(row.key);
        // No lock is on, NumLock included. Without this line the keypad gives digit codes, as the
        // key table above expects.
        event.locks = 0;
        const auto down = input.Translate(event);
        EXPECT_EQ(down[0].VirtualKey(), row.virtualKey) << static_cast<int>(row.key);
        EXPECT_EQ(down[0].ScanCode(), platform::KeyCodeOf(row.key).scanCode);
        // Unlike the arrow block, the keypad sends no prefix.
        EXPECT_EQ(down[0].KeyData() & platform::kKeyDataExtended, 0u);
    }
}

TEST(KeyTranslationTest, AltAndF10AreSystemKeys)
{
    // One translator serves the whole test, and Alt stays held until its release further down, so
    // the order of the steps matters.
    CInputTranslator input;
    auto altDown = Press(input, Key::LeftAlt);
    ASSERT_EQ(altDown.size(), 1u);
    EXPECT_EQ(altDown[0].kind, MessageKind::SystemKeyDown);
    EXPECT_EQ(altDown[0].VirtualKey(), platform::kVkAlt);
    EXPECT_NE(altDown[0].KeyData() & platform::kKeyDataAltDown, 0u);

    auto altX = Press(input, Key::X);
    ASSERT_EQ(altX.size(), 1u); // no character: Alt+letter is a system key
    EXPECT_EQ(altX[0].kind, MessageKind::SystemKeyDown);
    EXPECT_NE(altX[0].KeyData() & platform::kKeyDataAltDown, 0u);
    EXPECT_EQ(Release(input, Key::X)[0].kind, MessageKind::SystemKeyUp);

    auto altEnter = Press(input, Key::Enter);
    ASSERT_EQ(altEnter.size(), 1u);
    EXPECT_EQ(altEnter[0].kind, MessageKind::SystemKeyDown);
    (void)Release(input, Key::Enter);

    auto altUp = Release(input, Key::LeftAlt);
    EXPECT_EQ(altUp[0].kind, MessageKind::SystemKeyUp);
    // Alt's own release still carries the Alt bit.
    EXPECT_NE(altUp[0].KeyData() & platform::kKeyDataAltDown, 0u);

    auto f10 = Press(input, Key::F10);
    EXPECT_EQ(f10[0].kind, MessageKind::SystemKeyDown);
    // F10 is a system key without Alt, so the Alt bit has to stay clear.
    EXPECT_EQ(f10[0].KeyData() & platform::kKeyDataAltDown, 0u);
    EXPECT_EQ(Release(input, Key::F10)[0].kind, MessageKind::SystemKeyUp);

    // With Ctrl also held (AltGr on many layouts) the key is an ordinary one.
    (void)Press(input, Key::LeftCtrl);
    (void)Press(input, Key::RightAlt);
    auto ctrlAltQ = Press(input, Key::Q);
    EXPECT_EQ(ctrlAltQ[0].kind, MessageKind::KeyDown);
    EXPECT_EQ(ctrlAltQ[0].KeyData() & platform::kKeyDataAltDown, 0u);
}

TEST(KeyTranslationTest, ControlKeysAndCtrlLettersGiveCharacters)
{
    struct Case
    {
        std::vector<Key> held;
        Key key;
        char16_t character; // 0: none
    };
    // Ctrl with a letter gives the letter's place in the alphabet: A is 1, C is 3 and Z is 26,
    // with or without Shift. Ctrl with a digit or Enter gives none, and neither does a key pressed
    // while Alt is held.
    const Case cases[] = {
        {{}, Key::Backspace, 8},
        {{}, Key::Tab, 9},
        {{}, Key::Enter, 13},
        {{}, Key::KeypadEnter, 13},
        {{}, Key::Escape, 27},
        {{Key::LeftCtrl}, Key::A, 1},
        {{Key::RightCtrl}, Key::Z, 26},
        {{Key::LeftCtrl, Key::LeftShift}, Key::C, 3},
        {{Key::LeftShift}, Key::Tab, 9},
        {{}, Key::A, 0}, // typed text carries it
        {{Key::LeftCtrl}, Key::Digit1, 0},
        {{Key::LeftCtrl}, Key::Enter, 0},
        {{Key::LeftAlt}, Key::Escape, 0},
        {{Key::LeftCtrl, Key::LeftAlt}, Key::A, 0},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(static_cast<int>(row.key));
        CInputTranslator input;
        for (Key held : row.held)
            (void)Press(input, held);
        // The second pass presses the same key again as a repeat, without a release between: a
        // held key must give its character each time.
        for (bool repeat : {false, true})
        {
            const auto messages = Press(input, row.key, repeat);
            if (row.character == 0)
            {
                EXPECT_EQ(messages.size(), 1u);
                // Goes on to the repeat pass of the same row, not to the next row.
                continue;
            }
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[1].kind, MessageKind::Character);
            EXPECT_EQ(messages[1].Unit(), row.character);
        }
        EXPECT_EQ(Release(input, row.key).size(), 1u); // no character on release
    }
}

// Joins the UTF-16 units of the messages into one string. A message of another kind is reported as
// a failure, but the loop still goes through the rest.
std::u16string Units(const std::vector<Message>& messages)
{
    std::u16string units;
    for (const Message& message : messages)
    {
        EXPECT_EQ(message.kind, MessageKind::Character);
        units.push_back(message.Unit());
    }
    return units;
}

TEST(KeyTranslationTest, TypedTextBecomesUtf16Characters)
{
    CInputTranslator input;
    // One, three and four UTF-8 bytes. The last character lies above U+FFFF, so it needs two
    // messages, the surrogates 0xD83D and 0xDE00.
    EXPECT_EQ(Units(input.Translate(RawEvent::Text("a\xE2\x82\xAC\xF0\x9F\x98\x80"))),
              u"a\u20AC\xD83D\xDE00");
    // Control characters are made from the keys, never taken from text.
    EXPECT_EQ(Units(input.Translate(RawEvent::Text("\x08\t\r\x1b\x7fz"))), u"z");
    // Only two of the three bytes are there; the broken sequence gives a single replacement
    // character, not one for each byte.
    EXPECT_EQ(Units(input.Translate(RawEvent::Text("\xE2\x82"))), u"\uFFFD");
}

TEST(KeyTranslationTest, TextWithCtrlOrLeftAltIsDroppedButAltGrTypes)
{
    CInputTranslator input;
    (void)Press(input, Key::LeftCtrl);
    // Ctrl alone makes a shortcut, so its text is dropped.
    EXPECT_TRUE(input.Translate(RawEvent::Text("a")).empty());
    (void)Press(input, Key::RightAlt);
    // Ctrl together with the right Alt counts as AltGr, which layouts use to type characters such
    // as this one.
    EXPECT_EQ(Units(input.Translate(RawEvent::Text("@"))), u"@");
    (void)Release(input, Key::LeftCtrl);
    // The right Alt alone lets text through too; only the left one blocks it below.
    EXPECT_EQ(Units(input.Translate(RawEvent::Text("@"))), u"@");
    (void)Release(input, Key::RightAlt);
    (void)Press(input, Key::LeftAlt);
    EXPECT_TRUE(input.Translate(RawEvent::Text("x")).empty());
}

TEST(KeyTranslationTest, ModifierAndKeyStateFollowBothSides)
{
    CInputTranslator input;
    (void)Press(input, Key::LeftShift);
    // The middle field of the state is Shift.
    EXPECT_EQ(input.Modifiers(), (platform::ModifierState{false, true, false}));
    // A side key sets two codes, the common Shift code and the one for its side.
    EXPECT_TRUE(input.IsKeyDown(platform::kVkShift));
    EXPECT_TRUE(input.IsKeyDown(platform::kVkLeftShift));
    (void)Press(input, Key::RightShift);
    (void)Release(input, Key::LeftShift);
    // The left Shift is up but the right one is still held, so the common state must stay set.
    EXPECT_TRUE(input.Modifiers().shift);
    EXPECT_FALSE(input.IsKeyDown(platform::kVkLeftShift));
    EXPECT_TRUE(input.IsKeyDown(platform::kVkRightShift));
    (void)Press(input, Key::RightCtrl);
    (void)Press(input, Key::LeftAlt);
    (void)Press(input, Key::G);
    EXPECT_EQ(input.Modifiers(), (platform::ModifierState{true, true, true}));
    EXPECT_TRUE(input.IsKeyDown('G'));

    // Keys held when the focus goes are not seen released: they must not stay down.
    (void)input.Translate(RawEvent::Of(platform::RawEventKind::FocusGained));
    (void)input.Translate(RawEvent::Of(platform::RawEventKind::FocusLost));
    // Losing the focus clears the modifiers and the ordinary keys alike, although no release was
    // sent for the right Shift, the right Ctrl, the left Alt or G.
    EXPECT_EQ(input.Modifiers(), platform::ModifierState{});
    EXPECT_FALSE(input.IsKeyDown('G'));
}

} // namespace
