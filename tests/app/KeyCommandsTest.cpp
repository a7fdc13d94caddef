/*
 * Checks the key commands by the packets they send and the global state they leave: war mode
 * requests, the choice Escape makes between prompt, target request and current target, and scroll
 * requests. The fixture puts a player with serial 0x1000 in the world and a recording sink
 * collects what is sent, so a test calls a command and then compares bytes. Replies from the
 * server are played by handing packets straight to the handler. War mode, cursor and targeting are
 * globals, which is why the fixture resets them around each test.
 */
#include "app/KeyCommands.h"

#include "app/ClientState.h"
#include "app/CursorState.h"
#include "comm/SpeechEntry.h"
#include "net/GameConnection.h"
#include "net/MobileStatusPackets.h"
#include "net/Prompts.h"
#include "support/RecordingPacketSink.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Mobile.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Packet = std::vector<uint8_t>;

class KeyCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetKeyCommandsForTests();
        InitCursors();
        g_inWorld = true;
        m_player = std::make_unique<CPlayerMobile>(0x1000, 400, 0);
        g_playerMobile = m_player.get();
    }
    void TearDown() override
    {
        m_player.reset();
        g_inWorld = false;
        ResetKeyCommandsForTests();
        DestroyCursors();
    }
    // The text of a text command (0x12: id, 16-bit length, type, text, zero).
    static std::string TextOf(const Packet& packet)
    {
        return std::string(packet.begin() + 4, packet.end() - 1);
    }

    testsupport::CRecordingPacketSink m_sink;
    std::unique_ptr<CPlayerMobile> m_player;
};

TEST_F(KeyCommandsTest, WarRequestsCarryTheFlagAndTheThreeBytesAndWaitForTheServer)
{
    RequestWarMode(-1); // peace now: the toggle asks for war
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0], (Packet{0x72, 1, 4, 0, 0}));
    EXPECT_EQ(GetPendingWarMode(), 1);

    // The server confirming peace while war is pending leaves the request pending.
    HandleWarModePacket(std::vector<uint8_t>{0x72, 0, 0, 0x32, 0});
    EXPECT_EQ(GetPendingWarMode(), 1);
    EXPECT_FALSE(IsWarMode());
    // Only an answer that matches the pending flag settles it: pending returns to -1, meaning no
    // request, and the mode itself changes.
    HandleWarModePacket(std::vector<uint8_t>{0x72, 1, 0, 0x32, 0});
    EXPECT_EQ(GetPendingWarMode(), -1);
    EXPECT_TRUE(IsWarMode());

    // The same toggle now starts from war, so the flag it sends is 0.
    RequestWarMode(-1);
    EXPECT_EQ(m_sink.sent.back(), (Packet{0x72, 0, 4, 0, 0}));
}

TEST_F(KeyCommandsTest, AWarToggleWhileDeadAsksToLeaveTheDeathStateFirst)
{
    m_player->SetDead(true);
    RequestWarMode(-1);
    // The order matters as well as the count: 0x2C goes out before the war request.
    ASSERT_EQ(m_sink.sent.size(), 2u);
    EXPECT_EQ(m_sink.sent[0], (Packet{0x2C, 0}));
    EXPECT_EQ(m_sink.sent[1][0], 0x72);
}

TEST_F(KeyCommandsTest, EscapeCancelsTheTargetRequestElseClearsTheCurrentTarget)
{
    BeginTargetCursor();
    // Four different bytes, so the check below also proves that the id is sent with its high byte
    // first.
    g_targeting.cursorId = 0x01020304;
    EXPECT_EQ(GetCursorType(), kCursorTypeTarget);
    HandleKeyCommand(27);
    ASSERT_EQ(m_sink.sent.size(), 1u);
    const Packet& cancel = m_sink.sent[0];
    ASSERT_EQ(cancel.size(), 19u);
    EXPECT_EQ(cancel[0], 0x6C);
    EXPECT_EQ(cancel[1], 0); // type 0
    EXPECT_EQ((Packet{cancel[2], cancel[3], cancel[4], cancel[5]}), (Packet{1, 2, 3, 4}));
    EXPECT_EQ((Packet{cancel[11], cancel[12], cancel[13], cancel[14]}), (Packet{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(IsTargetMode());
    EXPECT_EQ(GetCursorType(), kCursorTypeNormal);

    // Nothing pending and no focus: the current target goes.
    SetCurrentTarget(m_player.get());
    ASSERT_EQ(GetCurrentTargetSerial(), 0x1000u);
    HandleKeyCommand(27);
    // The sink was not cleared, so a count still at 1 shows that dropping the current target sends
    // nothing.
    EXPECT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(GetCurrentTargetSerial(), 0u);
}

TEST_F(KeyCommandsTest, EscapeWithAPendingPromptAnswersItAndKeepsTheTargetRequest)
{
    CreateSpeechEntry();
    BeginTargetCursor();
    g_promptPending = true;
    g_promptIsUnicode = false;
    g_promptSerial = 0x11;
    g_promptId = 0x22;
    HandleKeyCommand(27);
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0][0], 0x9A); // the prompt's answer, not the target cancel
    EXPECT_FALSE(g_promptPending);
    EXPECT_TRUE(IsTargetMode());
    // Escape left the target request open on purpose, so the test closes it itself before the next
    // one runs.
    EndTargetCursor();
    DeleteSpeechEntry();
}

TEST_F(KeyCommandsTest, ScrollRequestsSendOneTextCommandForAValidTarget)
{
    CPlayerMobile creature(0x00000123, 400, 0);
    struct Row
    {
        const char* name;
        int32_t kind, number;
        CWorldObject* target;
        bool sent;
        uint8_t type;
        std::string text;
    };
    // A number other than 0 is sent in place of the name, with type 47; with 0 the name goes out
    // with type 39. A chosen target adds its serial in decimal, as in "7 291". The last row
    // completes without a target: nothing is sent, yet target mode must still end.
    const Row rows[] = {
        {"Lumen", 0, 0, nullptr, true, 39, "Lumen"},       {"Lumen", 0, 12, nullptr, true, 47, "12"},
        {"Lumen", 2, 7, &creature, true, 47, "7 291"}, // 0x123 = 291
        {"Lumen", 2, 0, &creature, true, 39, "Lumen 291"}, {"Lumen", 1, 0, nullptr, false, 0, ""},
    };
    for (const Row& row : rows)
    {
        m_sink.sent.clear();
        StartScrollRequest(row.name, row.kind, row.number);
        // Kind 0 sends at once. The other kinds in the table open the target cursor first and
        // finish in CompleteTarget.
        if (row.kind != 0)
        {
            EXPECT_TRUE(IsTargetMode()) << row.text;
            EXPECT_EQ(GetCursorType(), kCursorTypeTarget);
            CompleteTarget(row.target);
        }
        EXPECT_FALSE(IsTargetMode()) << row.text;
        ASSERT_EQ(m_sink.sent.size(), row.sent ? 1u : 0u) << row.text;
        if (row.sent)
        {
            EXPECT_EQ(m_sink.sent[0][0], 0x12);
            EXPECT_EQ(m_sink.sent[0][3], row.type);
            EXPECT_EQ(TextOf(m_sink.sent[0]), row.text);
        }
    }
}

} // namespace
