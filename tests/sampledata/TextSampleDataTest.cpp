// Reads the generated fonts, language list, cliloc files and string tables with the client's own readers.
#include "data/AsciiFont.h"
#include "data/Cliloc.h"
#include "data/Language.h"
#include "data/StringTables.h"
#include "data/TextTestSupport.h"
#include "data/UnicodeFont.h"
#include "sampledata/FontWriter.h"
#include "sampledata/GlyphSource.h"
#include "sampledata/SampleData.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

using sampledata::Bytes;

// Built on the first call and kept until the program ends, so the tests share one run of the
// generator and may hold on to references into it.
const std::map<std::string, Bytes>& Files()
{
    static const std::map<std::string, Bytes> files = []
    {
        std::map<std::string, Bytes> out;
        for (sampledata::SampleFile& file : sampledata::BuildSampleData())
            out[file.name] = std::move(file.bytes);
        return out;
    }();
    return files;
}

// Passes on the width alone. No font is given, so the caller has to select one with
// SelectUnicodeFont first.
int32_t LineWidth(const char16_t* text)
{
    int32_t width = 0, height = 0, baseline = 0;
    MeasureUnicodeLine(text, width, height, baseline);
    return width;
}

// Captures stderr around each test and fails the test if the readers printed anything, so a file
// that loads with a warning is not accepted.
class TextSampleDataTest : public testing::Test
{
protected:
    void SetUp() override { testing::internal::CaptureStderr(); }
    void TearDown() override
    {
        // The fonts are global state and would carry over into the next test. They are released
        // before the log is fetched, so a message printed while freeing counts too.
        FreeAsciiFonts();
        FreeUnicodeFonts();
        ResetUnicodeFontStateForTests();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, "") << "the sample files read without a complaint";
    }
};

// Expects fonts 0 up to kPresentAsciiFonts - 1 to be loaded and the next one to be absent. Both
// the normal glyph source and the built-in one are held to this.
void ExpectAsciiFonts(const Bytes& fonts)
{
    LoadAsciiFontsFromBytes(fonts);
    for (int font = 0; font < sampledata::kPresentAsciiFonts; ++font)
    {
        SCOPED_TRACE(font);
        ASSERT_TRUE(IsAsciiFontLoaded(font));
        for (const int code : {int('A'), int('z'), int('0'), int('.'), int(' '), 0xFC})
            EXPECT_TRUE(AsciiFontHasGlyph(font, code)) << code;
        int32_t width = 0, height = 0, ascent = 0;
        ASSERT_TRUE(MeasureAsciiText(font, "Log in to Vantor Online", width, height, ascent));
        // The limits are loose because the two glyph sources need not draw letters of the same
        // size.
        EXPECT_GT(width, 100);
        EXPECT_GE(height, 8);
        EXPECT_LT(height, 20);
    }
    EXPECT_FALSE(IsAsciiFontLoaded(sampledata::kPresentAsciiFonts));
}

TEST_F(TextSampleDataTest, FontsReadWithTheClientsReaders)
{
    ExpectAsciiFonts(Files().at("fonts.mul"));
    SetUnicodeFontForTests(0, Files().at("unifont.mul"));
    SetUnicodeFontForTests(2, Files().at("unifont2.mul"));
    for (const int font : {0, 2})
    {
        SCOPED_TRACE(font);
        SelectUnicodeFont(font);
        EXPECT_EQ(GetUnicodeFontIndex(), font);
        for (const char16_t unit : {u'A', u'z', u'!', u'~', u'\u00FC', u'\u00DF'})
            EXPECT_TRUE(HasUnicodeGlyph(unit)) << int(unit);
        EXPECT_GT(LineWidth(u"Account Name"), 40);
    }
    // The loop ended with font 2 selected, and the checks below are meant for font 0.
    SelectUnicodeFont(0);
    // These characters are only required when the glyphs come from Unifont. The built-in font does
    // without them, as the next test shows for U+4E00.
    if (sampledata::CGlyphSource().IsFromUnifont())
    {
        for (const char16_t unit : {u'\u0152', u'\u2026', u'\u3042', u'\u30A2', u'\u4E00'})
            EXPECT_TRUE(HasUnicodeGlyph(unit)) << int(unit);
    }
}

TEST_F(TextSampleDataTest, WithoutUnifontTheBuiltInFontServes)
{
    // The path leads to no file, which makes the source fall back to its built-in glyphs even on a
    // machine that has Unifont installed.
    const sampledata::CGlyphSource builtIn("/nonexistent/unifont.hex");
    ASSERT_FALSE(builtIn.IsFromUnifont());
    ExpectAsciiFonts(sampledata::EncodeAsciiFonts(builtIn));
    const Bytes unicode = sampledata::EncodeUnicodeFont(builtIn);
    SetUnicodeFontForTests(0, unicode);
    SelectUnicodeFont(0);
    for (const char16_t unit : {u'A', u'z', u'\u00FC'})
        EXPECT_TRUE(HasUnicodeGlyph(unit)) << int(unit);
    EXPECT_FALSE(HasUnicodeGlyph(u'\u4E00'));
    EXPECT_GT(LineWidth(u"Account Name"), 40);
}

TEST_F(TextSampleDataTest, LanguageFilesGiveEnglishAndGermanTexts)
{
    texttest::DataDir dir;
    // Copies only the language list, the cliloc files and the English and German tables. Comparing
    // rfind at position 0 with 0 tests for a prefix.
    for (const auto& [name, bytes] : Files())
        if (name == "langcode.iff" || name.rfind("cliloc.", 0) == 0 ||
            name.find(".enu") != std::string::npos || name.find(".deu") != std::string::npos)
            dir.Write(name, bytes);
    // The language has to be set before InitLanguage, which chooses by it.
    SetSystemLanguageForTests("DEU");
    InitLanguage();
    EXPECT_EQ(GetLanguageIndex(), 3);
    EXPECT_STREQ(GetLanguageName(), "German");
    CWideString text;
    GetClilocString(text, 1044060, false);
    EXPECT_EQ(texttest::Text(text), u"Alchemie");
    GetClilocString(text, 1044110, false);
    EXPECT_EQ(texttest::Text(text), u"Focus"); // English where German has none
    GetClilocString(text, 1000001, false);
    // Tabs separate the arguments. One that starts with # names another entry, whose text is put
    // in instead of the number.
    ApplyClilocArguments(text, u"Mira\t#1075073", 1000001, false, false);
    EXPECT_EQ(texttest::Text(text),
              u"Mira begrüßt Sie in <b>Dunmere</b><br>A walled city on the northern lake..");
    GetClilocString(text, 1044579, false);
    EXPECT_EQ(texttest::Text(text), u"Shard");

    CStringTable* tooltips = GetStringTable("tooltips", GetLanguageCode(), "tooltips", false, false, false);
    ASSERT_NE(tooltips, nullptr);
    EXPECT_EQ(texttest::Text(*tooltips->GetString(8)), u"Anmelden");
    EXPECT_EQ(tooltips->GetCount(), 61);
    CStringTable* intro = FindStringTable("intro", GetLanguageCode(), "intro", false); // English fallback
    ASSERT_NE(intro, nullptr);
    int32_t index = -1;
    // The index starts at -1, so the expected 1 can only come from the call: the time 5000 belongs
    // to the second entry.
    ASSERT_NE(intro->FindByTime(5000, index), nullptr);
    EXPECT_EQ(index, 1);
    for (const char* name :
         {"gt_0000", "gt_1010", "gt_2000", "gt_2310", "gt_2400", "gt_5000", "gt_5400", "chat", "optnzqtr"})
        EXPECT_NE(FindStringTable(name, GetLanguageCode(), name, false), nullptr) << name;
    // The language override outlives this test, so it is taken back after the data is freed; later
    // tests would otherwise start in German.
    FreeLanguageData();
    SetSystemLanguageForTests(std::nullopt);
}

} // namespace
