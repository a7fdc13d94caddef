/*
 * Exercises the translation link without any server: which language codes count as foreign, how
 * InitTranslationLink turns g_clientConfig into link settings, and how it refuses a server on
 * another machine. The configuration has to be filled in before InitTranslationLink runs, since a
 * second call does not repeat the work. Outcomes are read back through GetTranslationLinkSettings
 * or the message boxes kept by the headless backend.
 */
#include "SpeechTestSupport.h"
#include "platform/headless/HeadlessBackend.h"

namespace
{

class TranslationLinkTest : public SpeechTest
{
protected:
    void TearDown() override
    {
        // SpeechTest resets the link only in SetUp, so without this the link state would carry
        // over to tests with other fixtures.
        ResetTranslationLinkForTests();
        SpeechTest::TearDown();
    }
};

TEST_F(TranslationLinkTest, ALanguageIsForeignByItsFirstTwoLetters)
{
    SetClientLanguageCode("enu");
    struct Case
    {
        const char* code;
        bool foreign;
    };
    // Case is ignored and both letters must agree: "eNx" matches "enu", while "esp" shares only
    // the "e". Empty and null codes are not foreign.
    const Case cases[] = {{"enu", false}, {"ENG", false}, {"eNx", false},  {"deu", true},
                          {"esp", true},  {"", false},    {nullptr, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code != nullptr ? c.code : "(null)");
        EXPECT_EQ(IsForeignLanguage(c.code), c.foreign);
    }
    // The client's code is cut to three letters and a NUL; a null code changes nothing.
    SetClientLanguageCode("deutsch");
    EXPECT_STREQ(GetClientLanguageCode(), "deu");
    SetClientLanguageCode(nullptr);
    EXPECT_STREQ(GetClientLanguageCode(), "deu");
}

TEST_F(TranslationLinkTest, AnEnabledLocalLinkKeepsItsSettingsButTranslatesNothing)
{
    g_clientConfig.translationLinkEnabled = true;
    g_clientConfig.translationServerAddress = 0;
    // Nineteen characters go in and the first fifteen are expected back.
    g_clientConfig.translationMarker = "0123456789abcdefXYZ";
    g_clientConfig.translationGlossaries = "Tech";
    InitTranslationLink();
    const TranslationLinkSettings& link = GetTranslationLinkSettings();
    EXPECT_TRUE(link.initialised);
    EXPECT_FALSE(link.connected);
    // A zero address or port takes both defaults: 127.0.0.1 and 28888; the name defaults too.
    EXPECT_EQ(link.address, (127u << 24) | 1u);
    EXPECT_EQ(link.port, 28888);
    EXPECT_EQ(link.translatorName, "Systran");
    EXPECT_EQ(link.marker, "0123456789abcde");
    EXPECT_EQ(link.glossaries, 'T');
    EXPECT_EQ(link.documentType, 'S');
    EXPECT_TRUE(IsForeignLanguage("deu"));
    // Initialised does not mean connected: queueing gives -1 although "deu" still counts as
    // foreign.
    EXPECT_EQ(QueueTranslation(nullptr, u"hallo", nullptr, nullptr, 0), -1);
}

TEST_F(TranslationLinkTest, AServerElsewhereIsRefusedWithABox)
{
    platform::headless::CHeadlessBackend& backend = platform::headless::UseHeadlessBackend();
    backend.ClearMessageBoxes();
    g_clientConfig.translationLinkEnabled = true;
    g_clientConfig.translationServerAddress = (10u << 24) | 1u;
    InitTranslationLink();
    ASSERT_EQ(backend.MessageBoxes().size(), 1u);
    EXPECT_EQ(backend.MessageBoxes()[0].caption, "Language Translation Server");
    EXPECT_EQ(backend.MessageBoxes()[0].text, "Translation server must be on this computer");
    EXPECT_TRUE(GetTranslationLinkSettings().initialised);
    // Once only.
    InitTranslationLink();
    EXPECT_EQ(backend.MessageBoxes().size(), 1u);
}

} // namespace
