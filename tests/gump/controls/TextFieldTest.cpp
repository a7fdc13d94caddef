// The 8-bit and the UTF-16 text fields driven by clicks, typing, keys and the clipboard through the window
// procedure: one table of key cases, run for both kinds.

#include "ControlTestSupport.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/UnicodeInputControlGump.h"
#include "platform/Text.h"

#include <sstream>

using controltest::CFieldParent;
using namespace gumptest;

namespace
{

std::string Utf8Of(const CInputControlGump& field)
{
    // The fixture's texts are ASCII, where 8-bit and UTF-8 agree.
    return field.Text();
}

std::string Utf8Of(const CUnicodeInputControlGump& field)
{
    return platform::Utf16ToUtf8(field.Text());
}

template <typename Field> class TextFieldTest : public controltest::ControlFixture
{
protected:
    static constexpr bool kWide = std::is_same_v<Field, CUnicodeInputControlGump>;
    static constexpr int32_t kFieldX = 110;
    static constexpr int32_t kFieldY = 110;
    static constexpr int32_t kFieldWidth = 200;

    void SetUp() override
    {
        ControlFixture::SetUp();
        m_parent = new CFieldParent(&m_log, "parent", 100, 100, 300, 100);
        AddGump(m_parent, nullptr);
    }
    Field* MakeField(int32_t mode, int32_t maximum, int32_t height = 20, bool focusable = true)
    {
        auto* field =
            new Field(10, 10, 0, kFieldWidth, height, mode, maximum, 1, 902, focusable, false, false);
        AddGump(field, m_parent);
        return field;
    }
    // Focus by a click at the field's left edge (the ticks move on, so it is never a double click).
    void Focus()
    {
        g_testTicks += 2000;
        this->Click(kFieldX + 1, kFieldY + 5);
    }
    // "t:<text>" types, "p:<text>" pastes (a '|' is a line end), "P:<n>" pastes n letters 'm', "k:<Key>"
    // presses.
    void Run(const std::string& script)
    {
        std::istringstream words(script);
        std::string word;
        while (words >> word)
        {
            if (word.rfind("t:", 0) == 0)
                this->Type(word.substr(2));
            else if (word.rfind("p:", 0) == 0)
            {
                std::string text = word.substr(2);
                std::replace(text.begin(), text.end(), '|', '\n');
                this->Paste(text);
            }
            else if (word.rfind("P:", 0) == 0)
                this->Paste(std::string(std::stoul(word.substr(2)), 'm'));
            else if (word == "k:Home")
                this->Key(platform::Key::Home);
            else if (word == "k:End")
                this->Key(platform::Key::End);
            else if (word == "k:Left")
                this->Key(platform::Key::Left);
            else if (word == "k:Right")
                this->Key(platform::Key::Right);
            else if (word == "k:Delete")
                this->Key(platform::Key::Delete);
            else if (word == "k:Backspace")
                this->Key(platform::Key::Backspace);
            else
                ADD_FAILURE() << "bad script word " << word;
        }
    }
    int CountLog(const std::string& entry) const
    {
        return static_cast<int>(std::count(m_log.begin(), m_log.end(), entry));
    }

    CFieldParent* m_parent = nullptr;
};

using FieldKinds = ::testing::Types<CInputControlGump, CUnicodeInputControlGump>;
TYPED_TEST_SUITE(TextFieldTest, FieldKinds);

TYPED_TEST(TextFieldTest, KeyAndPasteCases)
{
    // The fixture's glyphs all advance 6 pixels, the caret glyph "_" too; the field is 200 wide.
    struct Case
    {
        const char* name;
        int32_t maximum;
        bool widthLimit;
        const char* start; // typed first
        const char* script;
        const char* text;     // what the 8-bit field holds
        const char* wideText; // what the UTF-16 field holds, when it differs
        int32_t caret;        // -1: the text's length
        int changes;          // notifications after the start text
    };
    const std::string typeForty = "t:" + std::string(40, 'w');
    const std::string thirtyOne(31, 'w');
    const Case cases[] = {
        {"insert at the end", 10, false, "", "t:abc", "abc", nullptr, 3, 3},
        {"insert in the middle", 10, false, "abc", "k:Left t:X", "abXc", nullptr, 3, 1},
        // Typing stops at the maximum without a notification for the refused characters.
        {"maximum", 3, false, "", "t:abcde", "abc", nullptr, 3, 3},
        {"delete at the end does nothing", 10, false, "abc", "k:Delete", "abc", nullptr, 3, 0},
        {"delete at 0 removes the first", 10, false, "abc", "k:Home k:Delete", "bc", nullptr, 0, 1},
        // Backspace at 0 removes nothing but still tells the parent.
        {"backspace at 0", 10, false, "abc", "k:Home k:Backspace", "abc", nullptr, 0, 1},
        {"backspace in the middle", 10, false, "abcd", "k:Left k:Left k:Backspace", "acd", nullptr, 1, 1},
        {"home then end", 10, false, "abc", "k:Home k:End t:!", "abc!", nullptr, 4, 1},
        {"right past the end stays", 10, false, "ab", "k:Right k:Left k:Right k:Right t:Z", "abZ", nullptr, 3,
         1},
        // U+4E00 has no 8-bit glyph; the Unicode font has one.
        {"a wide character", 10, false, "", "t:a\xE4\xB8\x80z", "az", "a\xE4\xB8\x80z", -1, -1},
        // A paste is typed character by character and stops at the maximum like typing.
        {"paste past the limit", 5, false, "ab", "k:Home p:0123456789", "012ab", nullptr, 3, 3},
        // A paste into a one-line field is cut at its first line end.
        {"paste of two lines", 20, false, "", "p:one|two", "one", nullptr, 3, 3},
        // Width limit: text plus "_" must stay under 200 - 6 = 194 pixels, so 6 (n + 1) < 194 allows 31
        // characters. Each of the other 9 is put in and taken out again, which tells the parent once.
        {"width limit", 60, true, "", typeForty.c_str(), thirtyOne.c_str(), nullptr, 31, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* const field = this->MakeField(TypeParam::kTextMode, c.maximum);
        field->m_widthLimit = c.widthLimit ? 1 : 0;
        this->Focus();
        if (c.start[0] != 0)
            this->Run(std::string("t:") + c.start);
        this->m_log.clear();
        this->Run(c.script);
        const std::string expected = this->kWide && c.wideText != nullptr ? c.wideText : c.text;
        EXPECT_EQ(Utf8Of(*field), expected);
        EXPECT_EQ(field->m_caret, c.caret >= 0 ? c.caret : field->Length());
        if (c.changes >= 0)
            EXPECT_EQ(this->CountLog("parent.childChanged"), c.changes);
        else
            EXPECT_EQ(this->CountLog("parent.childChanged"), field->Length());
        EXPECT_EQ(field->m_scroll, 0) << "nothing here is wide enough to scroll";
        field->Destroy(1);
    }
}

TYPED_TEST(TextFieldTest, HugePasteKeepsTheLimit)
{
    // A megabyte on the clipboard: the field takes characters up to its maximum and no more.
    auto* const small = this->MakeField(TypeParam::kTextMode, 50);
    this->Focus();
    this->Run("P:1048576");
    EXPECT_EQ(small->Length(), 50);
    small->Destroy(1);

    // The largest maximum is cut to the buffer; a paste into a one-line field is at most 80 characters.
    auto* const large = this->MakeField(TypeParam::kTextMode, 100000);
    EXPECT_EQ(large->m_maximum, TypeParam::kTextCapacity);
    this->Focus();
    this->Run("P:1048576 P:1048576 P:1048576");
    EXPECT_EQ(large->Length(), std::min(3 * 80, TypeParam::kTextCapacity));
    EXPECT_LE(large->m_scroll, large->Length());
}

TYPED_TEST(TextFieldTest, CapacityIsExact)
{
    // 183 characters for the 8-bit field, 181 for the UTF-16 one, typed in one message.
    auto* const field = this->MakeField(TypeParam::kTextMode, TypeParam::kTextCapacity);
    this->Focus();
    this->Type(std::string(300, 'c'));
    EXPECT_EQ(field->Length(), this->kWide ? 181 : 183);
    field->SetText(std::basic_string<typename TypeParam::Char>(500, 'q'));
    EXPECT_EQ(field->Length(), TypeParam::kTextCapacity);
}

TYPED_TEST(TextFieldTest, LongTextScrollsAndHomeReturns)
{
    auto* const field = this->MakeField(TypeParam::kTextMode, 60);
    this->Focus();
    // 200 - 12 = 188 pixels hold 31 glyphs of 6, so the caret after 40 characters is past the view: the
    // scroll passes characters until the 9 beyond it are used up (the last fitting one included).
    this->Run("t:" + std::string(40, 'p'));
    EXPECT_EQ(field->Length(), 40);
    EXPECT_GT(field->m_scroll, 0);
    EXPECT_LT(field->m_scroll, 40);
    // Left of the view moves the scroll back by 8.
    const int32_t scroll = field->m_scroll;
    for (int32_t i = 0; i < 40 - scroll + 1; ++i)
        this->Key(platform::Key::Left);
    EXPECT_EQ(field->m_scroll, std::max(scroll - 8, 0));
    this->Run("k:Home");
    EXPECT_EQ(field->m_scroll, 0);
    EXPECT_EQ(field->m_caret, 0);
}

TYPED_TEST(TextFieldTest, NumberField)
{
    auto* const field = this->MakeField(TypeParam::kNumberMode, 100);
    EXPECT_EQ(field->m_caret, 1) << "a number field starts with the caret after its 0";
    field->m_value = 10;
    this->Focus();
    EXPECT_EQ(field->m_caret, 2);
    this->Run("t:0");
    EXPECT_EQ(field->m_value, 100u);
    this->Run("t:0 t:x");
    EXPECT_EQ(field->m_value, 100u) << "1000 is over the maximum, and letters are not digits";
    this->Run("k:Backspace");
    EXPECT_EQ(field->m_value, 10u);
    this->Run("k:Home k:Left");
    EXPECT_EQ(field->m_caret, 2);
    field->Destroy(1);

    // Ten times 429496729 and a digit passes 32 bits; it must not wrap under the maximum.
    auto* const big = this->MakeField(TypeParam::kNumberMode, 2000000000);
    big->m_value = 429496729;
    this->Focus();
    this->Run("t:9");
    EXPECT_EQ(big->m_value, 429496729u);
}

TYPED_TEST(TextFieldTest, ChoiceAndReadOnlyFields)
{
    auto* const choice = this->MakeField(TypeParam::kChoiceMode, 20, 20, false);
    this->Focus();
    EXPECT_EQ(this->CountLog("parent.openList"), 1);
    EXPECT_NE(g_focusGump, choice);
    this->Type("x");
    EXPECT_EQ(choice->Length(), 0);
    choice->Destroy(1);

    auto* const fixed = this->MakeField(TypeParam::kTextMode, 20);
    fixed->m_readOnly = 1;
    this->m_log.clear();
    this->Focus();
    this->Type("x");
    this->Key(platform::Key::Tab);
    this->Key(platform::Key::Enter);
    EXPECT_EQ(fixed->Length(), 0);
    EXPECT_NE(g_focusGump, fixed) << "a read-only field takes no focus";
    EXPECT_EQ(this->CountLog("parent.tab") + this->CountLog("parent.enter"), 0);
}

TYPED_TEST(TextFieldTest, AlphanumericFilter)
{
    auto* const field = this->MakeField(TypeParam::kTextMode, 20);
    field->m_alphanumericOnly = 1;
    this->Focus();
    this->Type("a1!b-c \xC3\xA9Z");
    EXPECT_EQ(Utf8Of(*field), "a1bcZ");
}

TYPED_TEST(TextFieldTest, WrappedFieldTakesLinesUntilItsHeight)
{
    // 40 high, wrapped at 200 - 6 = 194 pixels: 32 glyphs of 6 to a line.
    auto* const field = this->MakeField(TypeParam::kTextMode, 180, 40);
    field->m_wrapped = 1;
    this->Focus();
    this->Type(std::string(150, 'r'));
    const int32_t length = field->Length();
    EXPECT_GT(length, 32) << "the text goes on to a second line";
    EXPECT_LT(length, 150) << "and stops when the lines reach the field's height";
    EXPECT_EQ(field->m_scroll, 0) << "a wrapped field does not scroll sideways";
    // A click on the second line, 3 glyphs in, puts the caret after the 32 of the first line and 3 more
    // (the click point less one pixel is 20 pixels in: three whole glyphs).
    g_testTicks += 2000;
    int32_t lineHeight = controltest::kGlyphHeight;
    if (this->kWide)
    {
        int32_t width = 0;
        int32_t baseline = 0;
        MeasureUnicodeLine(u"r", width, lineHeight, baseline);
    }
    this->Click(this->kFieldX + 21, this->kFieldY + 2 + lineHeight + 3);
    EXPECT_EQ(field->m_caret, 35) << "line height " << lineHeight;
}

TYPED_TEST(TextFieldTest, DoubleClickIsReported)
{
    auto* const field = this->MakeField(TypeParam::kTextMode, 20);
    this->m_log.clear();
    g_testTicks += 2000;
    this->Click(this->kFieldX + 16, this->kFieldY + 5);
    g_testTicks += 100;
    this->Click(this->kFieldX + 16, this->kFieldY + 5);
    EXPECT_EQ(this->CountLog("parent.doubleClicked"), 1);
    EXPECT_EQ(this->CountLog("parent.clicked"), 2);
    EXPECT_EQ(field->m_press.clickState, 0);
}

} // namespace
