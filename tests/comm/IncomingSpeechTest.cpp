/*
 * Checks what an incoming speech line or system message leaves behind: journal text with its
 * prefix and hue, a bark over the speaker's item, or one in the system column. SetUp creates the
 * one known speaker, and Hear builds the record that ShowIncomingSpeechW takes. The tests then
 * read shared globals and the bark chain of m_bob, so the order in which lines are heard and
 * options are set matters.
 */
#include "SpeechTestSupport.h"
#include "core/TextFilters.h"
#include "data/Cliloc.h"

#include <string>

namespace
{

constexpr uint32_t kBob = 0x00000200;
// No object is created under this serial, so speech from it has no item to appear over.
constexpr uint32_t kStranger = 0x00000999;

class IncomingSpeechTest : public SpeechTest
{
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        m_bob = UpdateObjectFromServer(Item(kBob, 400, 102, 100));
        ASSERT_NE(m_bob, nullptr);
        g_clilocTable.Set(1074834, "A game master speaks.");
    }
    void TearDown() override
    {
        g_clilocTable.Clear();
        SpeechTest::TearDown();
    }
    // The name is "Bob" for every serial, kStranger included, so a missing prefix comes from the
    // type or the unknown speaker and not from an empty name.
    static void Hear(uint32_t serial, uint8_t type, const std::u16string& text, uint16_t hue = 5)
    {
        IncomingSpeech speech;
        speech.serial = serial;
        speech.type = type;
        speech.hue = hue;
        speech.font = 3;
        speech.language = "enu";
        speech.name = "Bob";
        speech.text = text;
        ShowIncomingSpeechW(speech);
    }

    CItem* m_bob = nullptr;
};

TEST_F(IncomingSpeechTest, SpeechTypesGoOverTheSpeakerIntoTheColumnOrNowhere)
{
    struct Case
    {
        const char* name;
        uint32_t serial;
        uint8_t type;
        const char* journal; // nullptr: nothing journaled
        bool overBob;
        bool inColumn;
        uint16_t hue;
    };
    // Journal lines carry the prefix the type gives; guild and alliance hues are their colour options'
    // defaults (63, 89).
    const Case cases[] = {
        {"said", kBob, 0, "Bob: hi", true, false, 5},
        {"whisper", kBob, 8, "Bob: hi", true, false, 5},
        {"yell", kBob, 9, "Bob: hi", true, false, 5},
        {"emote", kBob, 2, "Bob: hi", true, false, 5},
        {"unknown speaker", kStranger, 0, "hi", false, true, 5},
        {"label", kBob, 6, "You see: hi", true, false, 5},
        {"label of the system", 0xFFFFFFFF, 6, "hi", false, true, 5},
        {"replacing", kBob, 7, "Bob: hi", true, false, 5},
        {"guild", kBob, 13, "[Guild][Bob]: hi", false, true, 63},
        {"alliance", kStranger, 14, "[Alliance][Bob]: hi", false, true, 89},
        {"type 1", kBob, 1, nullptr, false, false, 0},
        {"type 5", kBob, 5, nullptr, false, false, 0},
        {"type 10", kBob, 10, nullptr, false, false, 0},
        {"type 17", kBob, 17, nullptr, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All rows run in one fixture, so barks and journal lines of the row before have to go
        // first: the nullptr rows expect a count of 0, and the others compare the whole journal.
        ShutdownGumpManager();
        InitGumpManager();
        InitJournal();
        Hear(c.serial, c.type, u"hi");
        if (c.journal == nullptr)
            EXPECT_EQ(g_journalCount, 0);
        else
        {
            EXPECT_EQ(JournalLines(), std::vector<std::string>{c.journal});
            // Hear passes hue 5, so the 63 and 89 of the guild and alliance rows show that the
            // type replaces the hue that came with the line.
            EXPECT_EQ(g_journalTail->hue, c.hue);
        }
        EXPECT_EQ(GetNewestBark(m_bob) != nullptr, c.overBob);
        EXPECT_EQ(g_systemBarks != nullptr, c.inColumn);
    }
}

TEST_F(IncomingSpeechTest, IgnoredSpeakersAndIgnoredChatsShowNothing)
{
    IgnoreSpeaker(kBob);
    Hear(kBob, 0, u"said");
    Hear(kBob, 6, u"label");
    EXPECT_EQ(g_journalCount, 0);
    EXPECT_EQ(GetNewestBark(m_bob), nullptr);
    // Guild and alliance lines are not subject to the ignore list, only to their options.
    Hear(kBob, 13, u"guild");
    SetToggleOption(u"IgnoreGuildChat", 1);
    SetToggleOption(u"IgnoreAllianceChat", 1);
    Hear(kBob, 13, u"guild again");
    Hear(kBob, 14, u"alliance");
    EXPECT_EQ(JournalLines(), std::vector<std::string>{"[Guild][Bob]: guild"});
}

TEST_F(IncomingSpeechTest, TheGameMasterNoticeShowsOnceUntilATypeSixteenLine)
{
    // Four lines give six entries: a brings the notice, b does not repeat it, c of type 16 rearms
    // it while still using the [GM] prefix, and d brings it again.
    Hear(kBob, 15, u"a");
    Hear(kBob, 15, u"b");
    Hear(kBob, 16, u"c");
    Hear(kBob, 15, u"d");
    EXPECT_EQ(JournalLines(),
              (std::vector<std::string>{"A game master speaks.", "[GM][Bob]: a", "[GM][Bob]: b",
                                        "[GM][Bob]: c", "A game master speaks.", "[GM][Bob]: d"}));
    EXPECT_EQ(g_journalTail->hue, 34);
    EXPECT_TRUE(g_gmNoticeShown);
}

TEST_F(IncomingSpeechTest, TypeSevenReplacesTheSpeakersUnkeptBarks)
{
    static_cast<CStaticObject*>(m_bob)->AddBark("kept", 0, 3, nullptr, true);
    Hear(kBob, 0, u"one");
    Hear(kBob, 0, u"two");
    EXPECT_EQ(CountChain(m_bob), 3);
    // The chain goes from kept, one, two to kept, alone: type 7 drops the two unkept barks and
    // adds its own.
    Hear(kBob, 7, u"alone");
    EXPECT_EQ(CountChain(m_bob), 2);
    EXPECT_TRUE(GetNewestBark(m_bob)->GetOlder()->IsKept());
}

TEST_F(IncomingSpeechTest, ForeignSpeechWithTheLinkDownIsShownAtOnce)
{
    IncomingSpeech speech;
    speech.serial = kBob;
    speech.type = 0;
    speech.language = "deu";
    speech.name = "Bob";
    speech.text = u"hallo";
    // The link has to be enabled for the case to mean anything: foreign speech must not wait for a
    // translation while the link is down.
    g_clientConfig.translationLinkEnabled = true;
    InitTranslationLink();
    ShowIncomingSpeechW(speech);
    EXPECT_EQ(JournalLines(), std::vector<std::string>{"Bob: hallo"});
    ASSERT_NE(GetNewestBark(m_bob), nullptr);
    EXPECT_STREQ(GetNewestBark(m_bob)->GetLanguage(), "deu");
}

TEST_F(IncomingSpeechTest, TheObscenityFilterOptionOverwritesListedWords)
{
    // Each unit of a listed word becomes "!@#$%&*"[unit % 7]: d 100 -> '#', a 97 -> '*', r 114 -> '#',
    // n 110 -> '&'; D 68 -> '&', A 65 -> '#', R 82 -> '&', N 78 -> '@'. The case of the text does not matter.
    GetUserWordLists().obsceneWords.push_back(u"darn");
    SetToggleOption(u"ObscenityFilter", 0);
    Hear(kBob, 0, u"you darn fool");
    SetToggleOption(u"ObscenityFilter", 1);
    // The mask is computed from the units as they were spoken, so DARN and darn in one line come
    // out differently, while the comma and the other word stay.
    Hear(kBob, 0, u"DARN it, darn");
    EXPECT_EQ(JournalLines(), (std::vector<std::string>{"Bob: you darn fool", "Bob: &#&@ it, #*#&"}));
}

TEST_F(IncomingSpeechTest, SystemMessagesGoToTheSystemColumnWithoutPrefix)
{
    SetBarkSpeakerName("Bob");
    // With a speaker name and this mode set, a prefix would show up if system messages used one.
    g_barkPrefixMode = kBarkPrefixSpeaker;
    ShowSystemMessage(0, 3, "shown");
    ShowSystemMessageW(0, 3, u"wide", "enu");
    EXPECT_EQ(JournalLines(), (std::vector<std::string>{"shown", "wide"}));
    EXPECT_EQ(CountChain(nullptr), 2);
    // An 8-bit message in a font that is not loaded shows nothing.
    ShowSystemMessage(0, kAsciiFontCount, "no font");
    EXPECT_EQ(g_journalCount, 2);
}

} // namespace
