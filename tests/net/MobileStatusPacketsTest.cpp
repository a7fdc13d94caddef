// Mobile status and combat packets: the status record's types and defaults, the stat-change messages, the
// vital pairs, war mode, following and grouping, and a death with its fade and a resurrection.
#include "net/MobileStatusPackets.h"

#include "WorldPacketBytes.h"
#include "app/GameServices.h"
#include "app/KeyCommands.h"
#include "app/OptionTables.h"
#include "comm/SystemMessages.h"
#include "data/AsciiFont.h"
#include "render/BackBuffer.h"
#include "render/DeathScreen.h"
#include "windows/character/BarkGump.h"
#include "world/InWorldFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using worldtest::CPacketBytes;
using worldtest::Dispatch;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x1000;
constexpr uint32_t kMobile = 0x2000;

// Every glyph of every ASCII font a white 2 x 2 block: "You are dead." measures 26 x 2.
Bytes SolidAsciiFonts()
{
    Bytes bytes;
    for (int font = 0; font < kAsciiFontCount; ++font)
    {
        bytes.push_back(1);
        for (int glyph = 0; glyph < kAsciiGlyphCount; ++glyph)
        {
            bytes.insert(bytes.end(), {2, 2, 0});
            for (int i = 0; i < 4; ++i)
                bytes.insert(bytes.end(), {0xFF, 0x7F});
        }
    }
    return bytes;
}

class MobileStatusPacketsTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        SetToggleOption(u"StatReport", 1);
        LoadAsciiFontsFromBytes(SolidAsciiFonts());
        g_mobileStatusRecord = {};
        g_playerCombat = {};
        ObjectUpdateRecord mobile = Item(kMobile, 400, 101, 101);
        ASSERT_NE(UpdateObjectFromServer(mobile), nullptr);
    }
    void TearDown() override
    {
        RemoveDeathMessage();
        DeleteAllBarks(nullptr);
        InWorldTest::TearDown();
        FreeAsciiFonts();
    }

    // The newest system-column text, and the newest text over an object (the player when none).
    static std::string LastSystemMessage()
    {
        return g_systemBarks != nullptr ? g_systemBarks->GetText() : "";
    }
    static std::string LastTextOver(uint32_t serial)
    {
        const CBarkGump* const bark = GetNewestBark(FindObjectBySerial(serial));
        return bark != nullptr ? bark->GetText() : "";
    }

    static CMobile* Mobile(uint32_t serial)
    {
        CItem* const object = FindObjectBySerial(serial);
        return object != nullptr && object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
    }

    // 0x11 through the stat block of type >= 1 (strength, dexterity, intelligence given).
    static CPacketBytes Status(uint32_t serial, uint8_t type, uint16_t strength, uint16_t dexterity = 50,
                               uint16_t intelligence = 40)
    {
        CPacketBytes p(0x11);
        p.U32(serial).Text("Quillon", 30).U16(70).U16(90).U8(0).U8(type);
        if (type == 0)
            return p;
        p.U8(9).U16(strength).U16(dexterity).U16(intelligence);
        p.U16(60).U16(80).U16(20).U16(30); // stamina, max, mana, max
        p.U32(1234).U16(0xFFFE).U16(150);  // gold, column 1 (-2), weight
        return p;
    }
};

TEST_F(MobileStatusPacketsTest, TypeOneStatusFillsTheDefaultsOfTheLaterTypes)
{
    Dispatch(Status(kMobile, 1, 100).Bytes());
    const MobileStatusRecord& r = g_mobileStatusRecord;
    EXPECT_STREQ(r.name.data(), "Quillon");
    EXPECT_EQ(r.maxWeight, 390) << "100 x 7 / 2 + 40";
    EXPECT_EQ(r.statCap, 225);
    EXPECT_EQ(r.followers, 0);
    EXPECT_EQ(r.maxFollowers, 5);
    EXPECT_EQ(r.column1, -2);
    EXPECT_EQ(r.gold, 1234u);
    const CMobile* const mobile = Mobile(kMobile);
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->m_attributes, (std::array<int32_t, 6>{70, 90, 20, 30, 60, 80}));
}

TEST_F(MobileStatusPacketsTest, TypeFiveCarriesEveryFieldAndTypeZeroClearsThem)
{
    CPacketBytes full = Status(kMobile, 5, 100);
    full.U16(400).U8(0).U16(260).U8(2).U8(6);     // max weight, a byte, stat cap, followers
    full.U16(1).U16(0xFFFF).U16(3).U16(4).U16(5); // columns 2-5 (-1 in the second), the signed value
    full.U16(11).U16(17).U32(0xABCDEF01);         // damage 1, damage 2, player value
    Dispatch(full.Bytes());
    const MobileStatusRecord& r = g_mobileStatusRecord;
    EXPECT_EQ(r.maxWeight, 400);
    EXPECT_EQ(r.statCap, 260);
    EXPECT_EQ(r.followers, 2);
    EXPECT_EQ(r.maxFollowers, 6);
    EXPECT_EQ(r.columns2To5, (std::array<int16_t, 4>{1, -1, 3, 4}));
    EXPECT_EQ(r.extraValue, 5);
    EXPECT_EQ(r.damage1, 11);
    EXPECT_EQ(r.damage2, 17);
    EXPECT_EQ(r.playerValue, 0xABCDEF01u);
    EXPECT_EQ(g_playerMobile->m_playerValue, 0u) << "only the player's own status keeps it";

    Dispatch(Status(kMobile, 0, 0).Bytes());
    EXPECT_EQ(r.strength, 0);
    EXPECT_EQ(r.statCap, 0);
    EXPECT_EQ(r.maxFollowers, 5);
    EXPECT_EQ(r.hits, 70);
    // Type 0 leaves the mobile's vitals alone.
    EXPECT_EQ(Mobile(kMobile)->m_attributes[0], 70);

    // Type 4 cut after the stat block: the rest reads 0.
    Dispatch(Status(kMobile, 4, 100).Bytes());
    EXPECT_EQ(r.statCap, 0);
    EXPECT_EQ(r.playerValue, 0u);
}

TEST_F(MobileStatusPacketsTest, OnlyALaterChangeOfThePlayersStatsIsReported)
{
    ShowSystemMessage(0, 3, "before");
    Dispatch(Status(kPlayer, 1, 100).Bytes());
    EXPECT_EQ(LastSystemMessage(), "before") << "the first status after login says nothing";
    Dispatch(Status(kPlayer, 1, 105).Bytes());
    EXPECT_EQ(LastSystemMessage(), "Your strength has changed by 5.  It is now 105.");
    ShowSystemMessage(0, 3, "between");
    Dispatch(Status(kPlayer, 1, 105, 48).Bytes());
    EXPECT_EQ(LastSystemMessage(), "Your dexterity has changed by -2.  It is now 48.");
    EXPECT_EQ(g_playerMobile->m_lastKnownStats, (std::array<int32_t, 3>{105, 48, 40}));
}

TEST_F(MobileStatusPacketsTest, VitalPairsGoOnlyToKnownMobiles)
{
    Dispatch(CPacketBytes(0x2D).U32(kMobile).U16(100).U16(99).U16(50).U16(49).U16(30).U16(29).Bytes());
    EXPECT_EQ(Mobile(kMobile)->m_attributes, (std::array<int32_t, 6>{99, 100, 49, 50, 29, 30}));
    Dispatch(CPacketBytes(0xA2).U32(kMobile).U16(60).U16(10).Bytes());
    EXPECT_EQ(Mobile(kMobile)->m_attributes[2], 10);
    EXPECT_EQ(Mobile(kMobile)->m_attributes[0], 99) << "mana alone";
    Dispatch(CPacketBytes(0xA3).U32(kMobile).U16(40).U16(12).Cut(7)); // current past the end: 0
    EXPECT_EQ(Mobile(kMobile)->GetStamina(), 0);
    EXPECT_EQ(Mobile(kMobile)->GetStaminaMax(), 40);
    Dispatch(CPacketBytes(0xA1).U32(0x7777).U16(1).U16(1).Bytes()); // unknown: nothing
    Dispatch(CPacketBytes(0x2D).U32(0x40000001).U16(1).U16(1).U16(1).U16(1).U16(1).U16(1).Bytes());
    EXPECT_EQ(Mobile(kMobile)->m_attributes[0], 99);
}

TEST_F(MobileStatusPacketsTest, WarModeCombatantAndSwing)
{
    Dispatch(CPacketBytes(0x72).U8(1).U8(4).U8(5).U8(6).Bytes());
    EXPECT_TRUE(g_playerMobile->IsWarMode());
    EXPECT_EQ(g_playerCombat.fightingStyle, (std::array<uint8_t, 3>{4, 5, 6}));
    EXPECT_TRUE(GridHolds(g_playerMobile)) << "back in the grid";
    Dispatch(CPacketBytes(0x72).U8(0).U8(0).U8(0).U8(0).Bytes());
    EXPECT_FALSE(g_playerMobile->IsWarMode());

    Dispatch(CPacketBytes(0x30).U32(kMobile).Bytes());
    EXPECT_EQ(g_playerMobile->m_combatantSerial, kMobile);
    Dispatch(CPacketBytes(0x30).U32(0x7777).Bytes());
    EXPECT_EQ(g_playerMobile->m_combatantSerial, 0u) << "none has that serial";
    Dispatch(CPacketBytes(0x2F).U8(0).U32(kPlayer).U32(kMobile).Bytes());
    EXPECT_EQ(g_playerMobile->m_swungAtSerial, kMobile);

    // In war mode, the world step turns the player toward the mobile swung at: it stands at (101, 101), south
    // east of the player at (100, 100), direction 3; a turn is a move request with that direction.
    Dispatch(CPacketBytes(0x72).U8(1).U8(0).U8(0).U8(0).Bytes());
    g_playerMobile->SetDirection(0);
    m_sink.sent.clear();
    UpdateWorldObjects();
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0][0], 0x02);
    EXPECT_EQ(m_sink.sent[0][1] & 0x7F, 3);
    // A request is now outstanding: no second turn.
    UpdateWorldObjects();
    EXPECT_EQ(m_sink.sent.size(), 1u);
}

TEST_F(MobileStatusPacketsTest, FollowingSetsTheWaitForAcknowledgement)
{
    // First serial 0 and a known second: both texts, one over the player and one over the mobile.
    Dispatch(CPacketBytes(0x15).U32(0).U32(kMobile).Bytes());
    EXPECT_EQ(LastTextOver(kPlayer), "No longer following.");
    EXPECT_EQ(LastTextOver(kMobile), "Now following.");
    EXPECT_TRUE(g_playerMobile->m_following);
    EXPECT_TRUE(GetWalkQueueState().waitForAck);
    DeleteAllBarks(g_playerMobile);
    Dispatch(CPacketBytes(0x15).U32(kPlayer).U32(0).Bytes());
    EXPECT_EQ(LastTextOver(kPlayer), "No longer following.");
    EXPECT_FALSE(g_playerMobile->m_following);
    EXPECT_FALSE(GetWalkQueueState().waitForAck);

    Dispatch(CPacketBytes(0x39).U32(0).U32(1).Bytes());
    EXPECT_EQ(LastTextOver(kPlayer), "Removed from group.");
    Dispatch(CPacketBytes(0x39).U32(0).U32(0).Bytes());
    EXPECT_EQ(LastTextOver(kPlayer), "Illegal group.");
    Dispatch(CPacketBytes(0x39).U32(kPlayer).U32(kMobile).Bytes());
    EXPECT_EQ(LastTextOver(kMobile), "Now grouped.");
}

TEST_F(MobileStatusPacketsTest, DeathFadesTheViewShowsTheMessageAndTellsTheServer)
{
    g_backBuffer.ResizeGameArea(640, 480);
    ASSERT_TRUE(g_backBuffer.HasBuffer());
    g_backBuffer.ViewPixel(10, 10) = 0x7FFF;
    g_playerMobile->m_warMode = true;

    // Back to life while alive: overhead texts stay and no fade starts.
    CItem* const mobile = FindObjectBySerial(kMobile);
    mobile->AddBark("Hail.", 0, 3, nullptr, false);
    ASSERT_NE(GetNewestBark(mobile), nullptr);
    Dispatch(CPacketBytes(0x2C).U8(1).Bytes());
    EXPECT_NE(GetNewestBark(mobile), nullptr);
    EXPECT_EQ(g_backBuffer.GetDeathFadeStep(), 0);

    Dispatch(CPacketBytes(0x2C).U8(0).Bytes());
    EXPECT_EQ(g_backBuffer.GetDeathFadeStep(), 1);
    EXPECT_EQ(GetPendingWarMode(), 0) << "peace is asked";
    EXPECT_EQ(GetNewestBark(mobile), nullptr) << "every overhead text goes";
    // The walker stands still while the fade runs.
    g_playerMobile->SetDirection(2);
    QueueWalkStep(3, 0, 1);
    for (int tick = 0; tick < 20; ++tick)
        StepPlayer();
    EXPECT_EQ(g_playerMobile->GetX(), 100);
    ResetPlayerPosition(-1, 0, 0, 0);
    // Steps 1..15 darken; the step that reaches 16 shows the message.
    for (int step = 1; step < CBackBuffer::kDeathFadeMessageStep - 1; ++step)
        ASSERT_TRUE(StepDeathScreen());
    EXPECT_FALSE(IsDeathMessageShown());
    ASSERT_TRUE(StepDeathScreen());
    ASSERT_TRUE(IsDeathMessageShown());
    EXPECT_EQ(g_systemBarks != nullptr ? g_systemBarks->GetText() : std::string(), "You are dead.");
    // Centred in the 640 x 480 game area, not left in the system column at the lower left.
    EXPECT_EQ(g_systemBarks->m_x, 320 - g_systemBarks->m_width / 2);
    EXPECT_EQ(g_systemBarks->m_y, 240 - g_systemBarks->m_height / 2);
    EXPECT_LT(g_backBuffer.ViewPixel(10, 10), 0x7FFF) << "darkened";
    // 16 more steps reach 32: the fade ends and the server hears DeathStatus 2.
    m_sink.sent.clear();
    for (int step = CBackBuffer::kDeathFadeMessageStep; step < CBackBuffer::kDeathFadeEndStep; ++step)
        ASSERT_TRUE(StepDeathScreen());
    EXPECT_EQ(g_backBuffer.GetDeathFadeStep(), 0);
    EXPECT_FALSE(StepDeathScreen()) << "the fade is over";
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0], (Bytes{0x2C, 2}));
    EXPECT_TRUE(IsDeathMessageShown()) << "the message stays while the player is dead";

    // Back to life: no fade starts; the message goes when its time is up, as overhead texts do.
    Dispatch(CPacketBytes(0x2C).U8(1).Bytes());
    EXPECT_EQ(g_backBuffer.GetDeathFadeStep(), 0);
    Services() = {};
}

} // namespace
