/*
 * Checks the state kept around the client's files and world: the per-slot text hues, the speech
 * keyword table, the map file probe, path joining and the world reset. The file tests write bytes
 * into a temporary data directory, shut the file manager down, point it at the directory again and
 * then load, comparing the global configuration or table and the captured log. That state belongs
 * to the whole process, so the fixture resets it around each of its tests. The world test dirties
 * as much state as it can, calls a reset and expects the start values with the player object kept.
 */
#include "app/ClientState.h"

#include "app/ConfigFile.h"
#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "data/DataTestSupport.h"
#include "render/BackBuffer.h"
#include "render/EffectSequence.h"
#include "render/Lighting.h"
#include "world/Facets.h"
#include "world/Seasons.h"
#include "world/UpdateRange.h"
#include "world/WorldModelFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Low byte first: 0x1234 becomes 34 12. The keyword records below use the opposite order.
std::vector<uint8_t> Hues(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes;
    for (const uint16_t value : values)
    {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    return bytes;
}

// The header takes seven bytes with the version digit at index 5, which is the byte the version 2
// case changes. The first six values are the speech hues, the next six the emote hues.
std::vector<uint8_t> CurrentForm(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes = {' ', 'v', 'e', 'r', ' ', '1', '\n'};
    const std::vector<uint8_t> hues = Hues(values);
    bytes.insert(bytes.end(), hues.begin(), hues.end());
    return bytes;
}

// One record: id and length as big-endian 16-bit numbers, then the text without a terminator. The
// header is four bytes, so "hail" makes a record of eight.
std::vector<uint8_t> Keyword(uint16_t id, const std::string& text)
{
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id),
                                  static_cast<uint8_t>(text.size() >> 8), static_cast<uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// An empty data directory, the file manager pointed at it, and no character selected.
class ClientStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        datatest::UseDataDirectory(m_directory.Path());
        ResetClientConfigValues();
    }
    void TearDown() override
    {
        // The configuration, the client state and the file manager outlive the fixture, so each is
        // put back before the next test starts.
        ResetClientConfigValues();
        ResetClientStateForTests();
        FileManager::Shutdown();
    }
    std::vector<uint8_t> FileBytes(const std::string& name) const
    {
        std::ifstream in(m_directory.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    datatest::DataDirectory m_directory{false};
};

TEST_F(ClientStateTest, CharacterDataFormsSetTheSlotHues)
{
    struct Row
    {
        const char* what;
        bool present;
        std::vector<uint8_t> bytes;
        int32_t slot;
        uint16_t speech, emote;           // the current hues afterwards
        uint16_t slot5Speech, slot5Emote; // slot 5's entries
        bool logged;
    };
    const std::vector<uint8_t> current = CurrentForm({1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16});
    std::vector<uint8_t> version2 = current;
    version2[5] = '2';
    // 25 bytes are the 7-byte header and 18 bytes of hues, so nine of the twelve values: all
    // speech hues but only three emote hues. The expected defaults show that a partial table is
    // not applied.
    const std::vector<uint8_t> truncated(current.begin(), current.begin() + 25);
    const Row rows[] = {
        // No file at all: the current hues stay 52 and 995 (not the slot default 549).
        {"missing", false, {}, 0, 52, 995, 52, 549, false},
        // The older form: slots 0-4 from the file, slot 5 keeps 52 and 549.
        {"older form", true, Hues({1, 2, 3, 4, 5, 11, 12, 13, 14, 15}), 2, 3, 13, 52, 549, false},
        {"current form", true, current, 5, 6, 16, 6, 16, false},
        // Another version keeps the defaults and applies them to the selected slot.
        {"version 2", true, version2, 1, 52, 549, 52, 549, true},
        // Cut short after the header: defaults, a log line, and the file left as it is.
        {"truncated", true, truncated, 0, 52, 549, 52, 549, true},
        {"shorter than the header", true, {' ', 'v', 'e'}, 0, 52, 549, 52, 549, true},
    };
    for (const Row& row : rows)
    {
        ResetClientConfigValues();
        m_directory.Remove(kCharacterDataName);
        if (row.present)
            m_directory.Write(kCharacterDataName, row.bytes);
        // The slot has to be chosen after the reset, which would overwrite it, and before the
        // load, which copies that slot's hues into the current ones. For slot 2 of the older form
        // these are 3 and 13.
        g_clientConfig.defaultChar = row.slot;
        FileManager::Shutdown();
        datatest::UseDataDirectory(m_directory.Path());
        testing::internal::CaptureStderr();
        LoadCharacterData();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_clientConfig.speechHue, row.speech) << row.what;
        EXPECT_EQ(g_clientConfig.emoteHue, row.emote) << row.what;
        EXPECT_EQ(g_clientConfig.slotSpeechHues[5], row.slot5Speech) << row.what;
        EXPECT_EQ(g_clientConfig.slotEmoteHues[5], row.slot5Emote) << row.what;
        EXPECT_EQ(log.find("chardata.mul") != std::string::npos, row.logged) << row.what << ": " << log;
        // Loading must not repair or rewrite a file it could not use, so the bytes are compared
        // even in the failing cases.
        if (row.present)
        {
            EXPECT_EQ(FileBytes(kCharacterDataName), row.bytes) << row.what;
        }
    }
}

TEST_F(ClientStateTest, SavingWritesTheCurrentFormThatLoadingReadsBack)
{
    g_clientConfig.slotSpeechHues = {100, 101, 102, 103, 104, 105};
    g_clientConfig.slotEmoteHues = {200, 201, 202, 203, 204, 0x1234};
    // Saving replaces a file that already exists: the exact size of 31 checked below leaves no
    // room for its old three bytes.
    m_directory.Write(kCharacterDataName, std::string("old"));
    FileManager::Shutdown();
    datatest::UseDataDirectory(m_directory.Path());
    SaveCharacterData();
    // " ver 1\n", then six little-endian speech hues and six emote hues: 7 + 24 bytes.
    const std::vector<uint8_t> bytes = FileBytes(kCharacterDataName);
    ASSERT_EQ(bytes.size(), 31u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), " ver 1\n");
    EXPECT_EQ(bytes[7], 100);
    // The last emote hue starts at 7 + 11 * 2 = 29, and 0x1234 is stored low byte first.
    EXPECT_EQ(bytes[29], 0x34);
    EXPECT_EQ(bytes[30], 0x12);

    ResetClientConfigValues();
    g_clientConfig.defaultChar = 4;
    LoadCharacterData();
    // Slot 4 is the fifth entry of each list, hence 104 and 204 as the current hues.
    EXPECT_EQ(g_clientConfig.speechHue, 104);
    EXPECT_EQ(g_clientConfig.emoteHue, 204);
}

TEST_F(ClientStateTest, TheKeywordTableReadsBigEndianRecordsUpToTheEnd)
{
    std::vector<uint8_t> bytes = Keyword(0x0102, "hail");
    const std::vector<uint8_t> second = Keyword(0x0030, "where am i");
    bytes.insert(bytes.end(), second.begin(), second.end());
    // A record with length 0 is a valid entry with an empty text and does not end the table.
    const std::vector<uint8_t> empty = Keyword(7, "");
    bytes.insert(bytes.end(), empty.begin(), empty.end());
    m_directory.Write(kSpeechKeywordName, bytes);
    FileManager::Shutdown();
    datatest::UseDataDirectory(m_directory.Path());
    LoadSpeechKeywords();
    const std::vector<SpeechKeyword>& table = GetSpeechKeywords();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].id, 0x0102);
    EXPECT_EQ(table[0].text, "hail");
    EXPECT_EQ(table[1].id, 0x30);
    EXPECT_EQ(table[1].text, "where am i");
    EXPECT_EQ(table[2].id, 7);
    EXPECT_EQ(table[2].text, "");

    // A last record whose length runs past the end, and one cut inside its header: the whole records
    // before it are kept and a line is logged.
    // "hail" is 8 bytes, "where am i" 14: a length running past the end (17 bytes) and a cut inside the
    // third record's header (24 bytes).
    for (const size_t cut : {size_t{17}, size_t{24}})
    {
        const std::vector<uint8_t> shortened(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
        m_directory.Write(kSpeechKeywordName, shortened);
        FileManager::Shutdown();
        datatest::UseDataDirectory(m_directory.Path());
        testing::internal::CaptureStderr();
        LoadSpeechKeywords();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("speech.mul"), std::string::npos) << cut;
        ASSERT_EQ(GetSpeechKeywords().size(), cut == 17 ? 1u : 2u) << cut;
        EXPECT_EQ(GetSpeechKeywords()[0].text, "hail");
        EXPECT_EQ(FileBytes(kSpeechKeywordName), shortened);
    }

    m_directory.Remove(kSpeechKeywordName);
    FileManager::Shutdown();
    datatest::UseDataDirectory(m_directory.Path());
    LoadSpeechKeywords();
    // The table still holds records from the load before, so a missing file has to empty it and
    // not just leave it alone.
    EXPECT_TRUE(GetSpeechKeywords().empty());
}

// Bit n of the result stands for facet n, and the files are empty because only their presence
// counts. Bit 1 follows map0.mul: with map2.mul alone the result is 0x4, and with map0.mul and
// map4.mul added it is 0x1 + 0x2 + 0x4 + 0x10 = 0x17.
TEST_F(ClientStateTest, TheMapProbeSetsFacetOneWithFacetZero)
{
    EXPECT_EQ(ProbeMapFiles(), 0u);
    m_directory.Write("map2.mul", std::string());
    EXPECT_EQ(ProbeMapFiles(), 0x4u); // no map0: facet 1 has none either
    m_directory.Write("map0.mul", std::string());
    m_directory.Write("MAP4.MUL", std::string()); // found whatever the case
    m_directory.Write("map1.mul", std::string()); // never probed
    // Bits 0, 1, 2 and 4.
    EXPECT_EQ(ProbeMapFiles(), 0x17u);
}

// A slash is added only when the directory does not already end in a slash or backslash. An empty
// directory adds nothing before a name, but with an empty name as well the result is "./".
TEST(DataPathTest, TheNameFollowsTheDirectoryWithOneSeparator)
{
    EXPECT_EQ(JoinDataPath("/data", "hues.mul"), "/data/hues.mul");
    EXPECT_EQ(JoinDataPath("/data/", "hues.mul"), "/data/hues.mul");
    EXPECT_EQ(JoinDataPath("C:\\data\\", "hues.mul"), "C:\\data\\hues.mul");
    EXPECT_EQ(JoinDataPath("", "hues.mul"), "hues.mul");
    EXPECT_EQ(JoinDataPath("", ""), "./");
}

class WorldResetTest : public WorldModelTest
{
};

TEST_F(WorldResetTest, LoginAndLogoutClearTheWorldButThePlayer)
{
    CPlayerMobile* const player = EnterWorld();
    ASSERT_NE(UpdateObjectFromServer(Item(0x40000001, 3821, 101, 100)), nullptr);
    ASSERT_NE(UpdateObjectFromServer(Item(0x00000020, 400, 102, 100)), nullptr);
    g_backBuffer.ResizeGameArea(640, 480);
    g_backBuffer.CreateBackBuffer();
    g_backBuffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
    // The scroll moves the ring offset away from 0. Without that, the later check for 0 would hold
    // even if the reset left the back buffer alone.
    g_backBuffer.ScrollBackBuffer(-44, 0);
    ASSERT_NE(g_backBuffer.RingOffset(), 0);
    ApplyServerUpdateRange(9, false);
    ASSERT_EQ(GetPlayerUpdateRange(), 9);

    // Both resets must give the same result, so the light, season, facet and sequencing state is
    // set again before each one.
    for (void (*reset)() : {ResetWorldForLogin, ResetWorldState})
    {
        SetFacet(2);
        SetGlobalLightLevel(20);
        SetPersonalLightLevel(12);
        SetSeason(3);
        // This light belongs to the player object, which survives the reset, so it has to be
        // cleared separately from the global personal level.
        player->SetPersonalLight(5);
        BeginSequencing();
        reset();
        EXPECT_FALSE(IsSequencing());
        EXPECT_EQ(LiveSequenceCount(), 0);
        EXPECT_EQ(GetGlobalLightLevel(), 0);
        EXPECT_EQ(GetPersonalLightLevel(), 0);
        EXPECT_EQ(GetSeason(), 0);
        EXPECT_EQ(player->GetPersonalLight(), 0);
        EXPECT_EQ(g_currentFacet, 0);
        EXPECT_EQ(GetTerrainFacet(), 0);
        EXPECT_EQ(g_backBuffer.RingOffset(), 0);
        EXPECT_EQ(FindObjectBySerial(0x40000001), nullptr);
        EXPECT_EQ(FindObjectBySerial(0x00000020), nullptr);
        // The pointer is compared, not just tested for null: the reset keeps the same player
        // object, so pointers to it stay valid.
        EXPECT_EQ(g_playerMobile, player);
        EXPECT_EQ(GetPlayerUpdateRange(), kDefaultUpdateRange);
        EXPECT_EQ(GetWalkQueueState().count, 0);
        EXPECT_EQ(GetWalkQueueState().sequence, 0);
        // Shows that the world takes objects again after a reset, and gives the second pass an
        // item to remove.
        ASSERT_NE(UpdateObjectFromServer(Item(0x40000001, 3821, 101, 100)), nullptr);
    }
    SetSeason(1); // the start-up season, for the tests that follow
    g_backBuffer.FreeBackBufferBitmap();
}

} // namespace
