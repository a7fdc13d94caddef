// The end of character creation: the CreateCharacter bytes for a known set of choices, the start location
// and the free slot, the appearance page (hair by gender and race, the name check) and the start-location
// map (offered cities, clicks, a city past the server's list).

#include "net/screens/CharacterCreation.h"

#include "LoginScreensTestSupport.h"
#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "gump/controls/HueControl.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/ListBoxControlGump.h"
#include "gump/html/HtmlGump.h"
#include "net/screens/CharCreationGump.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/StartMapGump.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <unistd.h>

namespace
{

using Bytes = std::vector<uint8_t>;

TEST(CreateCharacterBytesTest, AKnownSetOfChoicesGivesTheseBytes)
{
    CharacterCreationRecord record;
    record.strength = 45;
    record.dexterity = 25;
    record.intelligence = 10;
    record.skills = {{{25, 50}, {46, 30}, {17, 20}}}; // Magery, Meditation, Healing
    record.selectedServerIndex = 0x0107;              // only the low byte goes out
    record.profession = 0x0102;
    AppearanceChoices choices;
    choices.gender = 1; // a female elf: no facial hair whatever the page held
    choices.race = 1;
    choices.skinHue = 1245;
    choices.hairGraphic = 12224;
    choices.hairHue = 52;
    choices.facialHairGraphic = 8256;
    choices.facialHairHue = 1101;
    choices.shirtHue = 201;
    choices.trousersHue = 413;
    ApplyAppearance(record, choices);
    const std::vector<StartCity> cities = {{4, "Ashvale: The Gate"}, {9, "Thornmere: The Docks"}};
    record.startLocation = StartLocationFor(1, cities).value_or(0);
    record.characterSlot = LowestFreeCharacterSlot(std::vector<int32_t>{0, 1, 2, 4, 5});
    LoginRecordFields login;
    login.installedMapsMask = 0x0001;
    login.loginCounter = 7;
    const CreateCharacterFields fields = MakeCreateCharacterFields(record, "Mara Quill", login, 0x0A000009u);
    std::array<uint8_t, 104> buffer{};
    const PacketSpan packet = BuildCreateCharacterPacket(buffer, fields);

    // Worked by hand from the request's layout: marks, the 30-byte name, the login record (maps mask low
    // byte first, counter big-endian, profession low byte at 14), flags 1 + 2 x 1, the stats, the skill
    // pairs, each hue + 1 (1246 = 0x04DE, 53, 202 = 0xCA, 414 = 0x019E), hair 12224 = 0x2FC0, no facial hair,
    // server 7, city byte 9 (position 1), slot 3 (0, 1, 2, 4, 5 are used), 10.0.0.9.
    Bytes expected = {0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    const std::string name = "Mara Quill";
    expected.insert(expected.end(), name.begin(), name.end());
    expected.resize(40, 0);
    const Bytes loginRecord = {0, 0, 0, 0, 0, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 7, 0x02};
    expected.insert(expected.end(), loginRecord.begin(), loginRecord.end());
    expected.resize(70, 0);
    const Bytes rest = {0x03, 45,   25,   10,   25,   50,   46,   30,   17,   20,   0x04, 0xDE,
                        0x2F, 0xC0, 0x00, 0x35, 0x00, 0x00, 0x00, 0x00, 0x07, 0x09, 0x00, 0x00,
                        0x00, 0x03, 0x0A, 0x00, 0x00, 0x09, 0x00, 0xCA, 0x01, 0x9E};
    expected.insert(expected.end(), rest.begin(), rest.end());
    ASSERT_EQ(expected.size(), 104u);
    EXPECT_EQ(Bytes(packet.begin(), packet.end()), expected);
}

TEST(CreateCharacterBytesTest, AMaleHumanKeepsHisFacialHair)
{
    CharacterCreationRecord record;
    AppearanceChoices choices;
    choices.facialHairGraphic = 8269;
    choices.facialHairHue = 1148;
    ApplyAppearance(record, choices);
    EXPECT_EQ(record.femaleFlag + 2 * record.race, 0) << "male human";
    EXPECT_EQ(record.facialHairGraphic, 8269);
    EXPECT_EQ(record.facialHairHue, 1149);
    choices.race = 1; // a male elf has none
    ApplyAppearance(record, choices);
    EXPECT_EQ(record.facialHairGraphic, 0);
    EXPECT_EQ(record.facialHairHue, 0);
}

TEST(StartLocationTest, TheChosenCityIsAPositionInTheServersList)
{
    const std::vector<StartCity> cities = {{3, "a: b"}, {7, "c: d"}};
    struct Case
    {
        int32_t city;
        std::vector<StartCity> list;
        std::optional<uint8_t> byte;
    };
    const std::vector<Case> cases = {
        {0, cities, 3},
        {1, cities, 7},
        {-1, cities, 3},           // a negative city counts as 0
        {2, cities, std::nullopt}, // past the list: refused
        {8, cities, std::nullopt},
        {4, {}, 255}, // no list at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartLocationFor(c.city, c.list), c.byte) << "city " << c.city;
}

TEST(StartLocationTest, TheNewCharacterTakesTheLowestFreeSlot)
{
    EXPECT_EQ(LowestFreeCharacterSlot(std::vector<int32_t>{0, 1, 2, 4, 5}), 3u);
    EXPECT_EQ(LowestFreeCharacterSlot(std::vector<int32_t>{}), 0u);
    EXPECT_EQ(LowestFreeCharacterSlot(std::vector<int32_t>{5, 1, 0}), 2u);
    EXPECT_EQ(LowestFreeCharacterSlot(std::vector<int32_t>{0, 1, 2, 3, 4, 5}), 6u) << "none free";
    EXPECT_EQ(LowestFreeCharacterSlot(std::vector<int32_t>{-1, 9, 0}), 1u)
        << "slots outside 0-5 mark nothing";
}

TEST(HairTablesTest, TheGenderDecidesWhichStylesAreOffered)
{
    EXPECT_EQ(CorrectHairIndex(0, 1, 8), 9) << "a woman cannot wear Receding: on to 2 Tails";
    EXPECT_EQ(CorrectHairIndex(0, 0, 10), 1) << "a man cannot wear Buns: wraps to 1";
    EXPECT_EQ(CorrectHairIndex(1, 0, 12), 1) << "above 10 becomes 1";
    EXPECT_EQ(NthAllowedHairIndex(1, 0, 4), 4) << "male elf: NONE, Mid Long, Long Feather, Short, Mullet";
    EXPECT_EQ(NthAllowedHairIndex(1, 0, 5), 6) << "Flower is skipped";
    EXPECT_EQ(NthAllowedHairIndex(1, 0, 9), -1) << "nine rows only";
}

// The pages over synthetic art: every piece a solid block.
class CreationPagesTest : public loginscreentest::LoginScreenFixture
{
protected:
    void SetUp() override
    {
        LoginScreenFixture::SetUp();
        for (uint32_t id = 1794; id <= 1810; ++id)
            m_art.AddSolid(id, 20, 20, static_cast<uint16_t>(0x0200 + id % 64));
        for (const uint32_t id : {1888u, 1889u, 1893u, 1894u})
            m_art.AddSolid(id, 150, 300, 0x0421);
        for (uint32_t id = 1895; id <= 1896; ++id)
            m_art.AddSolid(id, 20, 20, static_cast<uint16_t>(id));
        for (uint32_t i = 0; i < 9; ++i)
            m_art.AddSolid(3600 + i, 10, 10, 0x3600);
        m_art.AddSolid(3604, 8, 8, 0x3604);
        m_art.AddSolid(kStartMapArt, 380, 380, 0x0300);
        m_art.AddSolid(5536, 640, 470, 0x0301);
        m_art.AddSolid(1209, 6, 6, 0x1209);
        m_art.AddSolid(1210, 6, 6, 0x1210);
        g_startCities = {{4, "Ashvale: The Gate"}, {9, "Thornmere: The Docks"}};
        g_creationAdvancedMode = false;
        g_characterCreationRecord = {};
        // The commit writes PlayerName and DefaultChar: into a scratch directory of this test's own.
        m_directory = std::filesystem::temp_directory_path() /
                      ("zq-creation-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_directory);
        const std::string directory = m_directory.string();
        const char* argv[] = {"client", "-r", directory.c_str()};
        FileManager::Shutdown();
        FileManager::SetCommandLine(3, argv);
        m_savedConfig = g_clientConfig;
    }
    void TearDown() override
    {
        g_startCities.clear();
        g_creationAdvancedMode = false;
        g_clientConfig = m_savedConfig;
        LoginScreenFixture::TearDown();
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        std::filesystem::remove_all(m_directory);
    }
    static CCharCreationGump* OpenPage()
    {
        OpenAppearancePage();
        return GetCharCreationGump();
    }
    std::filesystem::path m_directory;
    ClientConfigValues m_savedConfig;

    std::vector<Bytes> TakeSent()
    {
        std::vector<Bytes> sent = m_sink->sent;
        m_sink->sent.clear();
        return sent;
    }
};

TEST_F(CreationPagesTest, HairFollowsTheGenderAndTheRace)
{
    CCharCreationGump* const page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->HairIndex(), 1);
    EXPECT_EQ(page->HairChooser()->Text(), "Short");
    // A male human picks row 8 of his list: Receding; the female button takes it away.
    page->HairChooser()->m_value = 8;
    page->OnChildChanged(page->HairChooser());
    EXPECT_EQ(page->HairIndex(), 8);
    page->ChooseFemale();
    EXPECT_EQ(page->HairIndex(), 1);
    EXPECT_EQ(page->FacialChooser()->m_visible, 0);
    EXPECT_EQ(page->ColourRow(CCharCreationGump::kSkirtColourRow)->m_visible, 1);
    EXPECT_EQ(page->ColourRow(CCharCreationGump::kTrousersColourRow)->m_visible, 0);

    // A man with 2 Tails (index 9) becomes an elf: elf index 9 (Buns) is not for men, so 3.
    page->ChooseMale();
    EXPECT_EQ(page->FacialChooser()->m_visible, 1);
    page->HairChooser()->m_value = 9;
    page->OnChildChanged(page->HairChooser());
    ASSERT_EQ(page->HairIndex(), 9);
    page->ChooseElf();
    EXPECT_EQ(page->HairIndex(), 3);
    EXPECT_EQ(page->HairChooser()->Text(), "Short");
    EXPECT_EQ(page->FacialChooser()->m_visible, 0) << "an elf has no facial hair controls";
    EXPECT_EQ(page->Choices().hairGraphic, 12225);
    EXPECT_EQ(page->Choices().skinHue, page->HueGrid(CCharCreationGump::kElfSkinGrid)->SelectedHue());
    EXPECT_EQ(page->Choices().skinHue, 904) << "the elf skin grid starts at 904";

    // The hair list of a male elf: NONE and the eight male records.
    page->OpenChoiceList(page->HairChooser());
    auto* const list = dynamic_cast<CListBoxRowGump*>(g_topGump);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_rowCount, 9);
    list->Destroy(1);
}

TEST_F(CreationPagesTest, AColourRowShowsItsGridAndAPickColoursThePreview)
{
    CCharCreationGump* const page = OpenPage();
    ASSERT_NE(page, nullptr);
    CHueControl* const shirt = page->HueGrid(CCharCreationGump::kShirtGrid);
    EXPECT_EQ(shirt->m_visible, 0);
    Click(495, 190); // the shirt row's caption
    EXPECT_EQ(shirt->m_visible, 1);
    // Kind 3 in 125 x 280: cells 6 x 5 from (2, 15); row 3, column 2 is 101 + 0 + 1 + 10 = 112.
    Click(489 + 2 + 2 * 6 + 1, 138 + 15 + 3 * 5 + 1);
    EXPECT_EQ(shirt->m_visible, 0) << "a pick hides the grid";
    EXPECT_EQ(page->Choices().shirtHue, 112);
}

TEST_F(CreationPagesTest, TheNameIsCheckedBeforeAnythingIsSent)
{
    struct Case
    {
        const char* typed;
        const char* box; // null: accepted
        const char* field;
    };
    const std::vector<Case> cases = {
        {"", kNameTooShortText, ""},
        {"B", kNameTooShortText, "B"},
        {"B   ", kNameTooShortText, "B"},
        {"Lord Bram", kUnacceptableNameText, "Lord Bram"},
        {"Bram--Oak", kUnacceptableNameText, "Bram--Oak"},
        {"Bram.", kNameEndsWithPeriodText, "Bram."},
        {"Bob   ", nullptr, "Bob"},
    };
    for (const Case& c : cases)
    {
        CCharCreationGump* const page = OpenPage();
        ASSERT_NE(page, nullptr);
        page->NameField()->SetText(c.typed);
        ConfirmAppearance(page);
        EXPECT_EQ(page->NameField()->Text(), c.field) << c.typed;
        const std::vector<Bytes> sent = TakeSent();
        if (c.box != nullptr)
        {
            EXPECT_EQ(TopBoxText(), c.box) << c.typed;
            EXPECT_TRUE(sent.empty()) << c.typed;
            EXPECT_EQ(page->m_visible, 0);
            TopBox()->Acknowledge();
            EXPECT_EQ(page->m_visible, 1) << "the page returns when the box closes";
        }
        else
        {
            ASSERT_EQ(sent.size(), 1u) << c.typed;
            ASSERT_EQ(sent[0].size(), 104u);
            EXPECT_EQ(sent[0][0], 0x00);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][10])), "Bob");
            EXPECT_TRUE(sent[0][91] == 4 || sent[0][91] == 9) << "a random city of the server's list";
            EXPECT_EQ(g_characterSlots[0].name, "Bob");
            EXPECT_EQ(GetStartMapGump(), nullptr) << "the map that was never shown does not stay behind";
        }
        if (CStartMapGump* const map = GetStartMapGump())
            map->Destroy(1);
        if (CCharCreationGump* const open = GetCharCreationGump())
            open->Destroy(1);
        if (CWaitingGump* const box = TopBox())
            box->Destroy(1);
    }
}

TEST_F(CreationPagesTest, TheMapOffersItsCitiesAndADoubleClickCommits)
{
    g_creationAdvancedMode = true;
    CCharCreationGump* const page = OpenPage();
    ASSERT_NE(page, nullptr);
    page->ChooseElf();
    page->NameField()->SetText("Nessa");
    ConfirmAppearance(page);
    CStartMapGump* const map = GetStartMapGump();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_visible, 1);
    EXPECT_EQ(map->ChosenCity(), 0) << "an elf starts at city 0";
    EXPECT_TRUE(TakeSent().empty());

    // City 4's label: at (200, 307), 6 pixels a letter and 10 high in the test font.
    EXPECT_EQ(map->CityAt(201, 300), 4);
    EXPECT_EQ(map->CityAt(101, 140), 0) << "all nine in the advanced mode";
    // The old description is marked: the new one may take its freed address, so the address proves nothing.
    ASSERT_NE(map->Description(), nullptr);
    map->Description()->m_buttonId = 77;
    Click(203, 305);
    EXPECT_EQ(map->ChosenCity(), 4);
    ASSERT_NE(map->Description(), nullptr);
    EXPECT_NE(map->Description()->m_buttonId, 77) << "a new description";
    EXPECT_TRUE(TakeSent().empty()) << "one click only chooses";
    // A second click within the double-click time commits: city 4 lies past the server's two cities.
    Click(203, 305);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(TopBoxText(), kStartCityNotOfferedText);
    TopBox()->Acknowledge();
    ASSERT_EQ(map->m_visible, 1) << "the map returns when the box closes";

    g_clientConfig.clientLogin = 0;
    Click(250, 90); // Dunmere, city 1: the second of the server's list
    gumptest::g_testTicks += 1000;
    Click(250, 90);
    EXPECT_EQ(map->ChosenCity(), 1);
    EXPECT_TRUE(TakeSent().empty()) << "too slow for a double-click";
    Click(250, 90);
    const std::vector<Bytes> sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][70], 2) << "an elf: flags 0 + 2 x 1";
    EXPECT_EQ(sent[0][91], 9) << "the index byte of the server's second city";
}

TEST_F(CreationPagesTest, WithoutTheAdvancedModeOnlyFourCitiesAreOffered)
{
    CStartMapGump* const map = new CStartMapGump(nullptr, kStartMapArt);
    AddGump(map, nullptr);
    EXPECT_EQ(map->ChosenCity(), 2) << "a human starts at city 2";
    EXPECT_EQ(map->CityAt(101, 140), -1) << "city 0 is not offered";
    EXPECT_EQ(map->CityAt(201, 300), 4);
    EXPECT_EQ(map->CityAt(248, 94), 1);
    EXPECT_EQ(map->CityAt(336, 158), 3);
    map->Destroy(1);
}

TEST_F(CreationPagesTest, BackArrowsReturnPageByPage)
{
    g_creationAdvancedMode = true;
    CCharCreationGump* const page = OpenPage();
    page->NameField()->SetText("Nessa");
    ConfirmAppearance(page);
    CStartMapGump* const map = GetStartMapGump();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(page->m_visible, 0);
    Click(590, 440); // the map's back arrow
    EXPECT_EQ(GetStartMapGump(), nullptr);
    EXPECT_EQ(page->m_visible, 1);
    Click(590, 440); // the page's back arrow
    EXPECT_EQ(GetCharCreationGump(), nullptr);
    ASSERT_NE(GetCreationStatsGump(), nullptr);
    GetCreationStatsGump()->Destroy(1);
}

} // namespace
