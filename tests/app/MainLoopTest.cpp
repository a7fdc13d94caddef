/*
 * Runs the main loop on a headless backend and checks what one pass does and in which order: quit,
 * accelerators, network pump, services and game steps. The tests either call Run, or call Start
 * once and then RunPass by hand, moving the manual clock between passes. A replaced window
 * procedure records commands and key presses as text, while counters record draws and settings
 * upload checks. Connections queued for deletion serve as probes, since a pass that pumps the
 * network deletes them.
 */
#include "app/MainLoop.h"

#include "ShellTestSupport.h"
#include "app/ClientState.h"
#include "platform/Clock.h"
#include "support/RecordingPacketSink.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"

#include <atomic>

namespace
{

// Atomic, so a read from another thread while a test moves the clock is no data race.
std::atomic<uint32_t> g_now{0};
uint32_t ManualTicks()
{
    return g_now;
}

class MainLoopTest : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        g_now = 5000;
        platform::SetTickSource(ManualTicks);
        // An open connection keeps each idle wait at 1 ms, so passes do not wait for the manual clock.
        m_sink = std::make_unique<testsupport::CRecordingPacketSink>();
        Services().settingsUploadTick = [this] { ++uploadChecks; };
        // Takes the place of the window procedure for the test, so messages end up in seen; other
        // kinds are ignored and answered with 0.
        Backend().Messages().SetWindowProc(
            [this](const platform::Message& message)
            {
                if (message.kind == platform::MessageKind::User)
                    seen.push_back("command " + std::to_string(message.param1));
                else if (message.kind == platform::MessageKind::KeyDown)
                    seen.push_back("key " + std::to_string(message.param1));
                return 0;
            });
    }
    void TearDown() override
    {
        m_sink.reset();
        platform::SetTickSource(nullptr);
        ShellFixture::TearDown();
    }

    GameStepHooks CountingHooks()
    {
        GameStepHooks hooks;
        hooks.draw = [this] { ++draws; };
        return hooks;
    }

    // The pump deletes the connections queued for deletion first thing in each pass.
    static CLiveRef<CGameConnection> ConnectionForThePump()
    {
        CGameConnection* const connection = NewGameConnection();
        QueueConnectionForDeletion(connection);
        return CLiveRef<CGameConnection>(connection);
    }

    std::unique_ptr<testsupport::CRecordingPacketSink> m_sink;
    int uploadChecks = 0;
    int draws = 0;
    std::vector<std::string> seen;
};

TEST_F(MainLoopTest, TheQuitMessageEndsTheLoopWithItsCode)
{
    CMainLoop loop(Backend(), CountingHooks());
    const CLiveRef<CGameConnection> connection = ConnectionForThePump();
    Backend().Messages().PostQuit(7);
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_TRUE(IsLiveConnection(connection)); // the quit is taken before the network is pumped
    // The pump never ran, so the queued connection is deleted here instead of being left to a
    // later test.
    DeleteQueuedConnections();
}

TEST_F(MainLoopTest, AnAcceleratorGivesItsCommandAndTheKeyGoesOn)
{
    CMainLoop loop(Backend(), CountingHooks());
    loop.Start();
    Backend().Inject(platform::RawEvent::KeyPress(platform::Key::LeftCtrl));
    Backend().Inject(platform::RawEvent::KeyPress(platform::Key::LeftShift));
    Backend().Inject(platform::RawEvent::KeyPress(platform::Key::F));
    ASSERT_TRUE(loop.RunPass());
    // The command comes before the F key that triggered it, and that key is still delivered. Both
    // modifiers arrive as ordinary keys, under their codes without left or right.
    const std::vector<std::string> expected = {"key " + std::to_string(platform::kVkControl),
                                               "key " + std::to_string(platform::kVkShift), "command 40143",
                                               "key " + std::to_string('F')};
    EXPECT_EQ(seen, expected);
}

TEST_F(MainLoopTest, EveryPassRunsItsServicesAndEveryHundredthSyncsTheSerial)
{
    CMainLoop loop(Backend(), CountingHooks());
    loop.Start();
    CPlayerMobile* const player = CreatePlayerMobile(0, 400);
    g_playerSerial = 0x77;
    for (int pass = 1; pass <= 250; ++pass)
    {
        const CLiveRef<CGameConnection> connection = ConnectionForThePump();
        ASSERT_TRUE(loop.RunPass());
        EXPECT_FALSE(IsLiveConnection(connection)) << pass;
        // The player object takes the serial the server named every hundredth pass, and only then.
        const uint32_t expected = pass < 100 ? 0u : (pass > 150 && pass < 200 ? 0x12u : 0x77u);
        EXPECT_EQ(player->GetSerial(), expected) << pass;
        if (pass == 150)
            player->SetSerial(0x12);
    }
    EXPECT_EQ(uploadChecks, 250);
    player->Release();
    g_playerSerial = 0;
}

TEST_F(MainLoopTest, StepsFollowTheClock)
{
    CMainLoop loop(Backend(), CountingHooks());
    loop.Start();
    ASSERT_TRUE(loop.RunPass());
    // The clock has not moved since Start, so a pass by itself runs no step.
    EXPECT_EQ(loop.Step().StepsRun(), 0u);
    for (int pass = 0; pass < 10; ++pass)
    {
        g_now += 50;
        ASSERT_TRUE(loop.RunPass());
    }
    EXPECT_EQ(loop.Step().StepsRun(), 10u);
    EXPECT_EQ(draws, 10);
    // 10 ms is short of an interval, so the pass runs but the count stays at 10.
    g_now += 10;
    ASSERT_TRUE(loop.RunPass());
    EXPECT_EQ(loop.Step().StepsRun(), 10u);
}

TEST_F(MainLoopTest, AHeadlessRunWithoutInputEndsAfterItsFirstStep)
{
    // The manual clock would stand still during Run and no step would ever fall due, so the loop
    // could not reach the first step it is to end after.
    platform::SetTickSource(nullptr);
    m_sink.reset();
    CMainLoop loop(Backend(), CountingHooks());
    loop.SetEndWhenIdle(true);
    EXPECT_EQ(loop.Run(), 0);
    // The number of steps depends on real time here, so only a lower bound is checked.
    EXPECT_GE(loop.Step().StepsRun(), 1u);
}

} // namespace
