// The login road against the test shard over real loopback sockets: account login, refusals, the server
// list, both relay paths, character lists, play, delete, back to the menu, and servers that fail.

#include "net/LoginFlow.h"

#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "gump/GumpTestSupport.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ControlTestSupport.h"
#include "net/GameConnection.h"
#include "net/HardwareReport.h"
#include "net/NetworkPump.h"
#include "net/PacketBuilders.h"
#include "net/PingClient.h"
#include "net/ShardSession.h"
#include "net/TcpConnection.h"
#include "net/screens/CharacterCreation.h"
#include "net/screens/MainMenuGump.h"
#include "net/screens/StartMapGump.h"
#include "platform/Settings.h"
#include "platform/Socket.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/MapGump.h"
#include "support/ClosedTcpPort.h"
#include "support/ExitTrap.h"
#include "testshard/LoginRoad.h"
#include "world/Facets.h"
#include "world/ObjectStore.h"
#include "world/Terrain.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace gumptest;

namespace
{

constexpr uint32_t kLoopback = 0x7F000001u;

// What the flow asked of the screens.
class CRecordingScreens : public ILoginScreens
{
public:
    // Made on the first request and kept. A gump may be destroyed elsewhere while the pointer
    // stays behind, so liveness is checked before it is handed out again.
    CGump* AccountLoginScreen() override
    {
        if (!IsLiveObject(m_account))
        {
            m_account = new CProbeGump(nullptr, "account login", 0, 0, 640, 480);
            AddGump(m_account, nullptr);
        }
        return m_account;
    }
    // Answers null for a screen that was closed by someone else. The error code tests depend on
    // this, since the owner of a box is the selection screen only while it is open.
    CGump* CharacterSelectionScreen() override { return IsLiveObject(m_selection) ? m_selection : nullptr; }
    CGump* CharacterCreationScreen() override { return nullptr; }
    void HideAccountLoginScreen() override { calls.push_back("hide account login"); }
    void OpenServerListScreen() override { calls.push_back("server list"); }
    void OpenCharacterSelectionScreen() override
    {
        calls.push_back("character selection");
        if (!IsLiveObject(m_selection))
        {
            m_selection = new CProbeGump(nullptr, "selection", 0, 0, 640, 480);
            AddGump(m_selection, nullptr);
        }
    }
    // Safe to repeat and to call with no screen open: the pointer is cleared either way. It does
    // not write to calls.
    void DeleteCharacterSelectionScreen() override
    {
        if (IsLiveObject(m_selection))
            m_selection->Destroy(1);
        m_selection = nullptr;
    }
    void RefreshCharacterSelectionScreen() override { calls.push_back("refresh selection"); }
    void OpenMainMenu() override
    {
        calls.push_back("main menu");
        ShowMainMenu();
    }
    void OpenLogoutSaveBox(std::u16string_view) override { calls.push_back("logout box"); }

    [[nodiscard]] bool Called(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // The requests in the order they came. Entries stay until a test clears them, so a test that
    // logs in more than once must clear the list first, or Called answers true from the earlier
    // round and the wait ends too soon.
    std::vector<std::string> calls;

private:
    CGump* m_selection = nullptr;
    CGump* m_account = nullptr;
};

// Reads the current login box, preferring its Unicode text over the 8-bit one, and gives an empty
// string if there is none. The Unicode text is narrowed character by character, which suits the
// plain ASCII messages the tests look for.
std::string BoxText()
{
    auto* const box = dynamic_cast<CWaitingGump*>(g_loginMessageBox);
    if (box == nullptr || !IsLiveObject(box))
        return {};
    if (!box->UnicodeText().empty())
        return std::string(box->UnicodeText().begin(), box->UnicodeText().end());
    return std::string(box->Text8());
}

// Runs the client's login code in the test's own thread against a shard on loopback. The client
// moves only when PumpNetwork is called, so a test acts, pumps until a screen request, a box or a
// shard event appears, and then checks the globals the flow has set. Those globals outlive a test,
// which is why TearDown resets them one by one.
class LoginFlowTest : public GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        platform::SetTickSource(nullptr); // the connect timeout and the shard need the real clock
        g_backBuffer.ResizeGameArea(640, 480);
        m_frame.assign(size_t{640} * 480, 0);
        // The gump drawing context points straight at m_frame, which is a member so that the
        // pixels last as long as the test draws.
        SelectGumpDC(640, 480, {m_frame.data(), 640, 640, 480});
        for (uint32_t i = 0; i < 9; ++i)
            m_art.AddSolid(CWaitingGump::kFrameArt + i, 10, 10, 0x2108);
        for (uint32_t i = 0; i < 6; ++i)
            m_art.AddSolid(1150 + i, 20, 10, static_cast<uint16_t>(0x0400 + i));
        LoadAsciiFontsFromBytes(controltest::FixedAsciiFonts());

        // The process id and the test's name keep runs at the same time apart. A directory left by
        // an earlier process with the same id is removed before use.
        m_directory = std::filesystem::temp_directory_path() /
                      ("zq-login-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        const std::string directory = m_directory.string();
        const char* argv[] = {"client", "-r", directory.c_str()};
        FileManager::Shutdown(); // whatever an earlier test left, the data directory is this one
        FileManager::SetCommandLine(3, argv);
        // Must come before the timeout is written, or that value would go to the settings file in
        // use until now.
        platform::SetSettingsFileForTests((m_directory / "settings.txt").string());
        (void)platform::WriteSetting(kNetworkSettingsKey, "ConnectTimeoutMs", "300");
        // The configuration is a global that StartShard changes, so a copy is taken for TearDown
        // to put back.
        m_savedConfig = g_clientConfig;
        SetLoginScreens(&m_screens);
        SetTimeZoneHoursForTests(0);
        platform::SetLocalIpv4AddressForTests(0x0A000009u); // not loopback: relays open a fresh connection
        // From here on stderr is collected; TearDown reads it to search for the password. A test
        // that takes the output itself has to start a new capture.
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        // Taken before the shutdown steps, so the log covers the test but not what the teardown
        // writes.
        m_log8 = testing::internal::GetCapturedStderr();
        // The shard stops first, then the client's connections close, so neither side is left
        // waiting on the other while the globals are cleared.
        m_shard.Stop();
        ShutDownNetwork();
        DestroyPingClient();
        SetLoginScreens(nullptr);
        // Called on the object itself, since the flow no longer has any screens at this point.
        m_screens.DeleteCharacterSelectionScreen();
        // Only the pointer is dropped. The flow would otherwise find a box of this test in the
        // next one.
        g_loginMessageBox = nullptr;
        g_sessionActive = false;
        g_gameLoginSent = false;
        g_inWorld = false;
        g_serverList.clear();
        g_accountName.clear();
        g_accountPassword.clear();
        // Undoes the login server list and whatever the flow remembered about the account and the
        // character.
        g_clientConfig = m_savedConfig;
        platform::SetLocalIpv4AddressForTests(std::nullopt);
        platform::SetSettingsFileForTests("");
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        // A play that got as far as the shard's world leaves the player, the world and its land behind.
        g_playing = false;
        ShutdownWorldStore();
        ResetStaticsWindow();
        ClearCellGrid();
        InitTerrainState();
        GumpFixture::TearDown();
        DestroyMainMenu();
        FreeAsciiFonts();
        std::filesystem::remove_all(m_directory);
        // Passwords never reach a log line.
        EXPECT_EQ(m_log8.find("s3cret-Pw"), std::string::npos);
    }

    // Starts the shard with the demo account and points the client's login server list at it.
    void StartShard(testshard::RoadOptions options)
    {
        // Defaults fill only what a test left empty. A shard with no servers can therefore not be
        // started through this helper; the empty list test calls m_shard.Start itself.
        if (options.accounts.empty())
            options.accounts = {{"wren", "s3cret-Pw"}};
        if (options.servers.empty())
            options.servers = {{7, "Emberlight", 10, 0, kLoopback}};
        ASSERT_TRUE(m_shard.Start(options));
        // The port is known only after the start, so the address is set last.
        g_clientConfig.loginServers = {ServerAddress{kLoopback, m_shard.LoginPort(), {}}};
    }

    // Pumps the client until the condition holds and answers false after the timeout. The
    // condition is tested before the first pump, so something already true returns at once; a
    // leftover call or event counts too. The steady clock keeps a change of the system time from
    // cutting the wait short.
    bool PumpUntil(const std::function<bool()>& done, const uint32_t timeoutMs = 10000)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done())
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
                return false;
            PumpNetwork();
            // Gives the other side time to answer instead of spinning through the wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Compares whole event texts, so "play 1" does not match a longer event that merely begins
    // that way.
    bool HasEvent(const std::string& event) const
    {
        const std::vector<std::string> events = m_shard.Events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    // Enters the flow where the account screen's OK does, with the demo account unless a test
    // gives another. Nothing is pumped here; the answer arrives in a later PumpUntil.
    void Login(const std::string_view account = "wren", const std::string_view password = "s3cret-Pw")
    {
        AccountLoginFields fields;
        fields.account = account;
        fields.password = password;
        OnAccountLoginOk(fields);
    }

    // What the server-list screen does for the player's pick.
    static void SelectServer(const uint16_t index)
    {
        std::array<uint8_t, 3> buffer{};
        (void)SendPacket(BuildSelectServerPacket(buffer, index));
    }

    // Goes through both stages, picking the first server listed. A failed assertion leaves only
    // this helper, so the calling test runs on. Before a second use in one test the recorded calls
    // must be cleared, because both waits look for names that are already there.
    void LoginToCharacterList()
    {
        Login();
        ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("server list"); })) << m_shard.Fault();
        SelectServer(g_serverList.at(0).index);
        ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("character selection"); })) << m_shard.Fault();
    }

    testshard::CLoginRoadServer m_shard;
    CRecordingScreens m_screens;
    // The configuration as it was before the test, put back in TearDown.
    ClientConfigValues m_savedConfig;
    std::filesystem::path m_directory;
    std::vector<uint16_t> m_frame;
    std::string m_log8;
};

TEST_F(LoginFlowTest, ALoginRelaysToAFreshConnectionListsTheCharactersAndPlaysOne)
{
    testshard::RoadOptions options;
    options.characters = {"Wren Ashby", "Tamsin Vale"};
    // A value of its own, so that finding it in g_nextLoginKey below shows it came from the shard.
    options.nextLoginKey = 0x2A;
    StartShard(options);
    Login();
    EXPECT_TRUE(g_sessionActive);
    ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("server list"); })) << m_shard.Fault();
    ASSERT_EQ(g_serverList.size(), 1u);
    EXPECT_EQ(g_serverList[0].index, 7);
    EXPECT_EQ(g_serverList[0].name, "Emberlight");
    EXPECT_EQ(g_serverList[0].address, kLoopback); // sent last octet first
    EXPECT_EQ(g_nextLoginKey, 0x2A);
    ASSERT_NE(GetPingClient(), nullptr);
    EXPECT_EQ(GetPingClient()->TargetCount(), 1);

    SelectServer(7);
    // From the choice to this screen the client receives the relay, drops the login connection for
    // a new one to the game port and logs in there with the relay key.
    ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("character selection"); })) << m_shard.Fault();
    EXPECT_TRUE(HasEvent("relay fresh"));
    EXPECT_TRUE(HasEvent("game login")); // the seed and the game login's key were the relay key
    EXPECT_TRUE(HasEvent("hardware report"));
    EXPECT_TRUE(g_gameLoginSent);
    EXPECT_EQ(g_characterSlots[0].name, "Wren Ashby");
    EXPECT_EQ(g_characterSlots[1].name, "Tamsin Vale");
    // Only two characters exist, and -1 marks a slot with no one in it.
    EXPECT_EQ(g_characterSlots[2].slot, -1);
    ASSERT_EQ(g_startCities.size(), 2u);
    EXPECT_EQ(g_startCities[0].text, "Ashvale: The Gate");

    // The second character sits in slot 1, and it is this number that the shard names in its
    // event.
    StartPlayCharacter("Tamsin Vale", 1);
    ASSERT_TRUE(PumpUntil([this] { return HasEvent("play 1"); })) << m_shard.Fault();
    EXPECT_EQ(m_shard.Fault(), "");
    // The account login, the hardware report after the list, the choice; then the game login and play.
    // (The world entry's own requests may already follow them.)
    std::vector<uint8_t> ids = m_shard.ReceivedIds();
    // Cut to five entries, or fewer if fewer came, so that later requests from the world entry do
    // not upset the comparison.
    ids.resize(std::min<size_t>(ids.size(), 5));
    EXPECT_EQ(ids, (std::vector<uint8_t>{0x80, 0xD9, 0xA0, 0x91, 0x5D}));
}

TEST_F(LoginFlowTest, ARelayToTheClientsOwnAddressKeepsTheConnection)
{
    // The relay names loopback. With the client's own address set to the same value the flow takes
    // the path that stays on the login connection, where SetUp's address leads to a new one.
    platform::SetLocalIpv4AddressForTests(kLoopback);
    testshard::RoadOptions options;
    options.relay = testshard::ERelayPath::Kept;
    options.characters = {"Wren Ashby"};
    StartShard(options);
    LoginToCharacterList();
    EXPECT_TRUE(HasEvent("relay kept"));
    // The absence of these two events is what proves that the connection was not replaced; the
    // character list alone would look the same on both paths.
    EXPECT_FALSE(HasEvent("game connection"));
    EXPECT_FALSE(HasEvent("login connection closed"));
    EXPECT_EQ(g_characterSlots[0].name, "Wren Ashby");
    StartPlayCharacter("Wren Ashby", 0);
    ASSERT_TRUE(PumpUntil([this] { return HasEvent("play 0"); })) << m_shard.Fault();
    EXPECT_EQ(m_shard.Fault(), "");
}

TEST_F(LoginFlowTest, RefusalsShowTheirTextAndEndTheSession)
{
    // Reason -> cliloc number (read from the box: without a table the text names the number), and whether
    // OK logs out to the main menu (reason 0 and reasons without a text of their own).
    struct Case
    {
        const char* account;
        const char* password;
        std::optional<uint8_t> refuse;
        const char* number;
        bool logoutOnOk;
    };
    const Case cases[] = {
        {"nobody", "s3cret-Pw", std::nullopt, "3000033", true}, // unknown account: 0
        {"wren", "wrong", std::nullopt, "3000036", false},      // wrong password: 3
        {"wren", "s3cret-Pw", uint8_t{2}, "3000035", false},    // server full
        {"wren", "s3cret-Pw", uint8_t{9}, "1062849", false},
        {"wren", "s3cret-Pw", uint8_t{77}, "3000037", true},
    };
    // One complete shard and login per case, all within a single test, so each round has to undo
    // what it left behind.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        testshard::RoadOptions options;
        options.refuseLogin = c.refuse;
        StartShard(options);
        Login(c.account, c.password);
        ASSERT_TRUE(
            PumpUntil([] { return BoxText().find("Verifying") == std::string::npos && !BoxText().empty(); }));
        EXPECT_NE(BoxText().find(c.number), std::string::npos) << BoxText();
        auto* const box = dynamic_cast<CWaitingGump*>(g_loginMessageBox);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_logoutOnOk != 0, c.logoutOnOk);
        EXPECT_FALSE(g_sessionActive);
        EXPECT_FALSE(HasOpenConnection());
        EXPECT_FALSE(m_screens.Called("server list"));
        box->Destroy(1);
        // The pointer goes together with the box, otherwise the next round would look at a gump
        // already destroyed.
        g_loginMessageBox = nullptr;
        m_shard.Stop();
        ShutDownNetwork();
    }
}

TEST_F(LoginFlowTest, AnEmptyServerListSaysTheServersAreDown)
{
    // Started without StartShard, which would add a server to an empty list.
    testshard::RoadOptions none;
    none.accounts = {{"wren", "s3cret-Pw"}};
    ASSERT_TRUE(m_shard.Start(none));
    g_clientConfig.loginServers = {ServerAddress{kLoopback, m_shard.LoginPort(), {}}};
    Login();
    ASSERT_TRUE(PumpUntil([] { return BoxText().find("currently down") != std::string::npos; }));
    EXPECT_FALSE(g_sessionActive);
    EXPECT_FALSE(m_screens.Called("server list"));
}

TEST_F(LoginFlowTest, CharacterListsOfZeroOneFiveSixAndSevenFillTheSixSlots)
{
    // A list carries max(n, 5) entries; a seventh character has no slot and is dropped.
    for (const size_t count : {size_t{0}, size_t{1}, size_t{5}, size_t{6}, size_t{7}})
    {
        SCOPED_TRACE(count);
        testshard::RoadOptions options;
        for (size_t i = 0; i < count; ++i)
            options.characters.push_back("Hero " + std::to_string(i));
        StartShard(options);
        // Without this the second round would find the first round's "server list" call and go on
        // before its own list has arrived.
        m_screens.calls.clear();
        LoginToCharacterList();
        // The announced number is kept as sent: 0 and 1 although five entries follow, and 7
        // although only six slots can be filled.
        EXPECT_EQ(g_announcedCharacterCount, static_cast<int32_t>(count));
        for (size_t i = 0; i < kCharacterSlotCount; ++i)
        {
            // With 7 characters the condition is true for all six slots, and the seventh name is
            // not looked for anywhere.
            const bool named = i < count;
            EXPECT_EQ(g_characterSlots[i].slot, named ? static_cast<int32_t>(i) : -1) << i;
            EXPECT_EQ(g_characterSlots[i].name, named ? "Hero " + std::to_string(i) : "") << i;
        }
        EXPECT_EQ(m_shard.Fault(), "");
        LogoutToMainMenu();
        m_shard.Stop();
        ShutDownNetwork();
    }
}

TEST_F(LoginFlowTest, ADeleteRefillsTheListAndARefusalIsShownOverTheSelection)
{
    testshard::RoadOptions options;
    options.characters = {"Hero 0", "Hero 1", "Hero 2"};
    StartShard(options);
    LoginToCharacterList();
    // What the delete box's OK sends.
    std::array<uint8_t, 39> buffer{};
    (void)SendPacket(BuildDeleteCharacterPacket(buffer, "", 1, GetLocalIPv4Address()));
    // The refresh is the sign that the shortened list has been taken in, so the slots are read
    // only after it.
    ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("refresh selection"); })) << m_shard.Fault();
    EXPECT_EQ(g_characterSlots[0].name, "Hero 0");
    // Slot 1 was deleted. The list closes the gap, so Hero 2 moves from slot 2 to slot 1 and slot
    // 2 becomes empty.
    EXPECT_EQ(g_characterSlots[1].name, "Hero 2");
    EXPECT_EQ(g_characterSlots[2].slot, -1);

    // Slot 5 holds no one now.
    (void)SendPacket(BuildDeleteCharacterPacket(buffer, "", 5, GetLocalIPv4Address()));
    ASSERT_TRUE(PumpUntil([] { return BoxText() == "That character does not exist."; }));
    auto* const box = dynamic_cast<CWaitingGump*>(g_loginMessageBox);
    ASSERT_NE(box, nullptr);
    // The refusal belongs to the selection screen, which stays open beneath it.
    EXPECT_EQ(box->m_ownerGump, m_screens.CharacterSelectionScreen());
}

TEST_F(LoginFlowTest, BackToTheMenuSendsTheDisconnectNoticeAndEndsEverySession)
{
    testshard::RoadOptions options;
    options.characters = {"Hero 0"};
    StartShard(options);
    LoginToCharacterList();
    // The game area shown in the world is hidden again under the menu, where the login screens take clicks.
    CreateGameAreaGump();
    ShowGameArea(true);
    LogoutToMainMenu();
    // The game area must still exist and merely be hidden; logging out does not destroy it.
    ASSERT_NE(g_mapGump, nullptr);
    EXPECT_EQ(g_mapGump->m_visible, 0);
    // These checks come without pumping, so the logout has to finish its own side before it
    // returns. Only the shard's view of the notice needs a wait.
    EXPECT_TRUE(ShardSessions().empty());
    EXPECT_FALSE(g_sessionActive);
    EXPECT_FALSE(g_gameLoginSent);
    EXPECT_TRUE(g_accountPassword.empty());
    EXPECT_TRUE(m_screens.Called("main menu"));
    EXPECT_EQ(GetPingClient(), nullptr);
    // The notice left the socket before it was closed.
    ASSERT_TRUE(PumpUntil([this] { return HasEvent("disconnect notice"); }));
    EXPECT_EQ(m_shard.Fault(), "");

    // And the player can log in again, from a clean state on both sides.
    m_screens.calls.clear();
    LoginToCharacterList();
    EXPECT_EQ(m_shard.Fault(), "");
}

TEST_F(LoginFlowTest, TheShardTakesNoGameLoginOnTheKeyOfAnEarlierRelay)
{
    testshard::RoadOptions options;
    // A chosen key, so that its bytes can be sent again by hand further down.
    options.relayKey = 0x01020304u;
    StartShard(options);
    LoginToCharacterList();
    EXPECT_EQ(GetConnectionSeed(), 0x01020304u);
    // A connection that offers the key already used is refused as the shard's fault report shows.
    platform::CSocketHandle stale;
    ASSERT_TRUE(platform::ConnectTcp(stale, kLoopback, m_shard.GamePort()));
    // The key 0x01020304 with its highest byte first. The login above has already used it up, so
    // the shard must not accept it a second time.
    const std::array<uint8_t, 4> seed = {1, 2, 3, 4};
    // Four bytes are the complete seed; a shorter send would leave the shard waiting and the test
    // would fail for the wrong reason.
    ASSERT_EQ(platform::SendBytes(stale, seed).bytes, 4u);
    ASSERT_TRUE(PumpUntil([this] { return !m_shard.Fault().empty(); }));
    EXPECT_NE(m_shard.Fault().find("no relay key"), std::string::npos) << m_shard.Fault();
}

TEST_F(LoginFlowTest, ARefusedConnectionSaysSoAndTheNextTryWorks)
{
    testshard::RoadOptions options;
    StartShard(options);
    // Remembered because the address list is about to point at a port where nobody listens.
    const uint16_t goodPort = m_shard.LoginPort();
    const testsupport::ClosedTcpPort closed;
    ASSERT_NE(closed.Port(), 0);
    g_clientConfig.loginServers = {ServerAddress{kLoopback, closed.Port(), {}}};
    Login();
    // No pumping in between: the failed connection has to be reported by the time Login returns.
    EXPECT_NE(BoxText().find("Couldn't connect"), std::string::npos) << BoxText();
    g_loginMessageBox->Destroy(1);
    g_loginMessageBox = nullptr;

    g_clientConfig.loginServers = {ServerAddress{kLoopback, goodPort, {}}};
    Login();
    ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("server list"); })) << m_shard.Fault();
}

TEST_F(LoginFlowTest, AServerThatClosesAtOnceOrSendsGarbageLeavesTheClientAbleToTryAgain)
{
    // Both kinds of failure are followed by a login on a working shard, since the point is that no
    // state of the lost session gets in the way of the next.
    for (const bool garbage : {false, true})
    {
        SCOPED_TRACE(garbage);
        m_screens.calls.clear();
        testshard::RoadOptions options;
        options.closeAtOnce = !garbage;
        options.garbage = garbage;
        StartShard(options);
        Login();
        // The connection is lost; nothing opens, nothing hangs.
        ASSERT_TRUE(PumpUntil([] { return !HasOpenConnection(); }));
        EXPECT_FALSE(m_screens.Called("server list"));
        // The progress box gives way to the loss, whose OK goes back to the main menu.
        ASSERT_TRUE(PumpUntil([] { return BoxText() == "Connection lost"; }));
        EXPECT_NE(dynamic_cast<CWaitingGump*>(g_loginMessageBox)->m_logoutOnOk, 0);
        m_shard.Stop();
        ShutDownNetwork();
        if (g_loginMessageBox != nullptr)
            g_loginMessageBox->Destroy(1);
        g_loginMessageBox = nullptr;

        // A shard with the default options takes the place of the failing one and has a new port,
        // which StartShard enters in the configuration.
        testshard::RoadOptions good;
        StartShard(good);
        m_screens.calls.clear();
        Login();
        ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("server list"); })) << m_shard.Fault();
        LogoutToMainMenu();
        m_shard.Stop();
        ShutDownNetwork();
    }
}

TEST_F(LoginFlowTest, ARelayToAGameServerThatDoesNotAnswerEndsInAMessage)
{
    testshard::RoadOptions options;
    const testsupport::ClosedTcpPort closed;
    ASSERT_NE(closed.Port(), 0);
    // The login part works as usual. Only the relay points at a port nobody listens on, so the
    // failure comes after the player has picked a server.
    options.relayPort = closed.Port();
    StartShard(options);
    Login();
    ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("server list"); }));
    SelectServer(7);
    ASSERT_TRUE(PumpUntil([] { return BoxText().find("could not attach") != std::string::npos; }, 5000));
    auto* const box = dynamic_cast<CWaitingGump*>(g_loginMessageBox);
    ASSERT_NE(box, nullptr);
    // With the login connection given up and no game connection made there is nothing to return
    // to, so OK must lead to the main menu.
    EXPECT_NE(box->m_logoutOnOk, 0);
    EXPECT_FALSE(g_sessionActive);
    EXPECT_FALSE(g_gameLoginSent);
}

TEST_F(LoginFlowTest, ARelayToAddressZeroShowsItsTextAndClosesTheConnection)
{
    testshard::RoadOptions options;
    // An address of 0 is refused by the client itself, with a message of its own instead of the
    // one for a failed connection.
    options.relayAddress = 0;
    StartShard(options);
    Login();
    ASSERT_TRUE(PumpUntil([this] { return m_screens.Called("server list"); }));
    SelectServer(7);
    // Without a table the text names its number.
    ASSERT_TRUE(PumpUntil([] { return BoxText().find("3000015") != std::string::npos; }));
    // The login connection must be closed too, and no game login may have gone out on it.
    EXPECT_FALSE(HasOpenConnection());
    EXPECT_FALSE(g_gameLoginSent);
}

TEST_F(LoginFlowTest, ListsWhoseCountsRunPastThePacketAreRefusedWithAMessage)
{
    // The handlers are called directly with packets made here, so they need a session that counts
    // as the one being processed. The shard is not started.
    CShardSession* const session = CreateShardSession(CreateGameConnection());
    SetProcessedSession(session);
    // A server list announcing 3 servers with one 40-byte entry.
    std::vector<uint8_t> list = {0xA8, 0, 0, 0, 0, 3};
    // The 6 bytes of header and one entry make 46, while three entries would need 126. The entry
    // itself is well formed, so only the count can be the reason for the refusal.
    list.resize(6 + 40, 0);
    list[6 + 1] = 1;
    list[6 + 2] = 'A';
    // The length field is corrected to the true size, high byte first, so that the packet is not
    // refused for a wrong length instead.
    list[1] = static_cast<uint8_t>(list.size() >> 8);
    list[2] = static_cast<uint8_t>(list.size());
    HandleServerListPacket(list);
    EXPECT_TRUE(g_serverList.empty());
    EXPECT_FALSE(m_screens.Called("server list"));
    EXPECT_FALSE(BoxText().empty());

    // A character list announcing 6 characters with only 5 entries.
    std::vector<uint8_t> characters = {0xA9, 0, 0, 6};
    // 4 + 5 * 60 = 304 bytes, 0x0130, where six entries would take 364.
    characters.resize(4 + 5 * 60, 0);
    characters[1] = static_cast<uint8_t>(characters.size() >> 8);
    characters[2] = static_cast<uint8_t>(characters.size());
    HandleCharacterListPacket(characters);
    EXPECT_FALSE(m_screens.Called("character selection"));
    EXPECT_FALSE(BoxText().empty());

    // Five whole entries, then 3 cities announced with only 4 bytes after the count: those bytes are not
    // the flag word (read as one, 0x00000004 would flag every facet).
    characters[3] = 5;
    characters.insert(characters.end(), {3, 0, 0, 0, 4});
    characters[1] = static_cast<uint8_t>(characters.size() >> 8);
    characters[2] = static_cast<uint8_t>(characters.size());
    // Set beforehand, so that the false expected below shows the handler cleared it and did not
    // simply leave it.
    g_allFacetsFlagged = true;
    HandleCharacterListPacket(characters);
    EXPECT_TRUE(g_startCities.empty());
    EXPECT_FALSE(g_allFacetsFlagged);
    // The global must not go on pointing at the session once TearDown has closed it.
    SetProcessedSession(nullptr);
}

TEST_F(LoginFlowTest, QuittingFromTheCharacterListEndsWithStatusZeroAndForgetsThePassword)
{
    testshard::RoadOptions options;
    options.characters = {"Hero 0"};
    StartShard(options);
    LoginToCharacterList();
    // Turns the program's exit into an exception, so the test can look at the status and at what
    // was cleaned up. If QuitGame came back normally, the FAIL below would report it.
    testsupport::ExitTrap trap(testsupport::ExitTrap::ExitList::Skip);
    try
    {
        QuitGame();
        FAIL() << "QuitGame returned";
    }
    catch (const testsupport::ExitCalled& exit)
    {
        EXPECT_EQ(exit.code, 0);
    }
    EXPECT_TRUE(g_accountPassword.empty());
    EXPECT_EQ(GetPingClient(), nullptr);
    EXPECT_EQ(m_screens.CharacterSelectionScreen(), nullptr); // every window but the game area closed
}

// Each case opens or closes the selection screen, puts up a pending box and a creation map, and
// hands the error packet to its handler. Code 0 shows why the screen matters: with it open the
// text is 3000007 and OK only closes the box, without it 3000008 and OK logs out. Codes 3, 4, 8,
// 11 and 255 share one text.
TEST_F(LoginFlowTest, ErrorCodesShowTheirClilocTextOverTheirOwner)
{
    // Code -> cliloc number (without a table the box's text names the number), whether OK logs out, and the
    // owner: the selection screen when it is open, else as each code says.
    struct Case
    {
        uint8_t code;
        bool selectionOpen;
        const char* number;
        bool logoutOnOk;
        bool ownedByAccountLogin;
    };
    const Case cases[] = {
        {0, true, "3000007", false, false},   {0, false, "3000008", true, false},
        {2, true, "3000006", false, false},   {6, true, "3000013", false, false},
        {3, true, "3000014", false, false},   {4, false, "3000014", false, true},
        {8, true, "3000014", false, false},   {11, false, "3000014", false, true},
        {255, true, "3000014", false, false}, {10, true, "3000611", true, false},
        {9, false, "1062848", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Both directions are set explicitly, because the screen stays as the previous case left
        // it.
        if (c.selectionOpen)
            m_screens.OpenCharacterSelectionScreen();
        else
            m_screens.DeleteCharacterSelectionScreen();
        g_loginMessageBox = ShowMessageBox("Entering...", nullptr, false, false);
        CGump* const pending = g_loginMessageBox;
        auto* const map = new CStartMapGump(nullptr, kStartMapArt);
        AddGump(map, nullptr);
        const std::array<uint8_t, 2> packet = {0x53, c.code};
        HandleErrorMessagePacket(packet);
        // The flow's earlier box and the creation map went first. The new box may take the old one's freed
        // address, so an address still live must be the new box, with the code's text.
        if (IsLiveObject(pending))
        {
            EXPECT_EQ(pending, g_loginMessageBox);
            EXPECT_EQ(BoxText().find("Entering"), std::string::npos) << BoxText();
        }
        EXPECT_EQ(GetStartMapGump(), nullptr);
        auto* const box = dynamic_cast<CWaitingGump*>(g_loginMessageBox);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(BoxText().find(c.number), std::string::npos) << BoxText();
        EXPECT_EQ(box->m_logoutOnOk != 0, c.logoutOnOk);
        // With the selection screen closed this is null unless the case names the account login,
        // so code 0 in that state and code 9 must have no owner.
        CGump* const owner =
            c.ownedByAccountLogin ? m_screens.AccountLoginScreen() : m_screens.CharacterSelectionScreen();
        EXPECT_EQ(box->m_ownerGump, owner);
        box->Destroy(1);
        g_loginMessageBox = nullptr;
    }
}

// This code adds its notice through g_errorMessageBox, a separate pointer, so the login flow's own
// box remains current. The other error tests expect that box to be replaced.
TEST_F(LoginFlowTest, ErrorCodeSevenLeavesTheOpenBoxesInPlace)
{
    m_screens.OpenCharacterSelectionScreen();
    g_loginMessageBox = ShowMessageBox("Entering...", nullptr, false, false);
    CGump* const pending = g_loginMessageBox;
    const std::array<uint8_t, 2> packet = {0x53, 7};
    HandleErrorMessagePacket(packet);
    EXPECT_TRUE(IsLiveObject(pending));
    EXPECT_EQ(g_loginMessageBox, pending);
    auto* const notice = dynamic_cast<CWaitingGump*>(g_errorMessageBox);
    ASSERT_NE(notice, nullptr);
    const std::string text(notice->UnicodeText().begin(), notice->UnicodeText().end());
    EXPECT_NE(text.find("3000005"), std::string::npos) << text;
    notice->Destroy(1);
}

TEST_F(LoginFlowTest, ErrorCodesThatEndTheSessionCloseTheConnection)
{
    // 5: the play request is refused and the account login shows again; 10: the session is over and OK
    // returns to the main menu.
    for (const uint8_t code : {uint8_t{5}, uint8_t{10}})
    {
        SCOPED_TRACE(static_cast<int>(code));
        testshard::RoadOptions options;
        options.characters = {"Hero 0"};
        StartShard(options);
        LoginToCharacterList();
        ASSERT_TRUE(HasOpenConnection());
        // Forced to true so that a code which clears it can be told from one that leaves it alone.
        g_inWorld = true;
        const std::array<uint8_t, 2> packet = {0x53, code};
        HandleErrorMessagePacket(packet);
        EXPECT_FALSE(HasOpenConnection());
        EXPECT_FALSE(g_sessionActive);
        EXPECT_FALSE(g_gameLoginSent);
        EXPECT_EQ(g_inWorld, code == 5); // only 10 says the player has left the world
        auto* const box = dynamic_cast<CWaitingGump*>(g_loginMessageBox);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(BoxText().find(code == 5 ? "3000012" : "3000611"), std::string::npos) << BoxText();
        EXPECT_EQ(box->m_ownerGump,
                  code == 5 ? m_screens.AccountLoginScreen() : m_screens.CharacterSelectionScreen());
        box->Destroy(1);
        g_loginMessageBox = nullptr;
        g_inWorld = false;
        // The next round logs in again and would otherwise find this round's screen calls.
        m_screens.calls.clear();
        m_shard.Stop();
        ShutDownNetwork();
    }
}

TEST_F(LoginFlowTest, ErrorCodeOneStepsTheRememberedRowBackOrEndsTheProgram)
{
    m_screens.OpenCharacterSelectionScreen();
    const std::array<uint8_t, 2> packet = {0x53, 1};
    // The remembered row goes from 2 to 1, but from 0 it stays at 0 and never turns negative.
    for (const auto& [before, after] : {std::pair{2, 1}, std::pair{0, 0}})
    {
        g_clientConfig.defaultChar = before;
        HandleErrorMessagePacket(packet);
        EXPECT_EQ(g_clientConfig.defaultChar, after);
        EXPECT_NE(BoxText().find("3000009"), std::string::npos) << BoxText();
    }
    if (IsLiveObject(g_loginMessageBox))
        g_loginMessageBox->Destroy(1);
    g_loginMessageBox = nullptr;

    // Without the selection screen the refusal is a system box, and the program ends with status 0.
    m_screens.DeleteCharacterSelectionScreen();
    testsupport::ExitTrap trap(testsupport::ExitTrap::ExitList::Skip);
    // Takes the output collected since SetUp aside and starts afresh, so that the log examined
    // below comes from this one call.
    const std::string before = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    try
    {
        HandleErrorMessagePacket(packet);
        FAIL() << "the handler returned";
    }
    catch (const testsupport::ExitCalled& exit)
    {
        EXPECT_EQ(exit.code, 0);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // TearDown expects a capture to be running. The earlier output is written into the new one, so
    // the search for the password still covers it.
    testing::internal::CaptureStderr();
    std::fprintf(stderr, "%s", before.c_str());
    EXPECT_NE(log.find("Access Denied!"), std::string::npos) << log;
}

// A stored value that starts with "sha256:" holds a salt and the hex digest of salt and password
// together; other values are compared as they stand. A hash entry with its digest missing matches
// nothing, and a trailing space is enough to make a password wrong.
TEST(TestShardAccountsTest, StoredPasswordsAreSaltedHashes)
{
    // sha256("pepper" "vantor"), worked out with sha256sum.
    const std::string stored =
        "sha256:pepper:72210e0711a02a5e11536779c82bd9b9a4ff897e301cbf501e9ae06c4d3428e5";
    EXPECT_TRUE(testshard::PasswordMatches(stored, "vantor"));
    EXPECT_FALSE(testshard::PasswordMatches(stored, "vantor "));
    EXPECT_FALSE(testshard::PasswordMatches("sha256:pepper", "vantor"));
    EXPECT_TRUE(testshard::PasswordMatches("plain", "plain"));
}

// The two ways round add up to 24 hours, so the result never exceeds 12, reached in the last case.
// The pairs 11, -11 and -11, 11 check that the direction makes no difference.
TEST(TimeZoneDistanceTest, TheNearerWayRoundTheClock)
{
    // d = |z - t|; w = t + 24 - z when z > 0, else z + 24 - t; the smaller of the two.
    struct Case
    {
        int32_t zone;
        int32_t local;
        uint8_t distance;
    };
    const Case cases[] = {
        {0, 0, 0},    {5, 0, 5}, {-5, 0, 5}, {11, -11, 2}, // d 22, w -11 + 24 - 11 = 2
        {-11, 11, 2},                                      // d 22, w -11 + 24 - 11 = 2
        {8, 2, 6},                                         // d 6, w 18
        {-3, 9, 12},                                       // d 12, w 12
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeZoneDistance(c.zone, c.local), c.distance) << c.zone << " " << c.local;
}

} // namespace

namespace
{

// What the creation pages leave behind for a female elf with three skills.
void FillCreationRecord()
{
    // Cleared first, since the record is a global and the refusal test changes one field of it in
    // each case.
    g_characterCreationRecord = {};
    CharacterCreationRecord& record = g_characterCreationRecord;
    // 40 + 30 + 10 = 80, the total the shard demands. One point more is enough to be refused, as a
    // later case shows.
    record.strength = 40;
    record.dexterity = 30;
    record.intelligence = 10;
    // Three different skills with 50 + 30 + 20 = 100 points.
    record.skills = {{{25, 50}, {46, 30}, {17, 20}}};
    record.selectedServerIndex = 7;
    AppearanceChoices choices;
    choices.gender = 1;
    choices.race = 1;
    choices.skinHue = 1245;
    choices.hairGraphic = 12224;
    choices.hairHue = 52;
    choices.shirtHue = 201;
    choices.trousersHue = 413;
    ApplyAppearance(g_characterCreationRecord, choices);
}

} // namespace

TEST_F(LoginFlowTest, ANewCharacterIsCreatedOnTheShardAndEntersItsWorld)
{
    testshard::RoadOptions options;
    options.characters = {"Wren Ashby"};
    StartShard(options);
    LoginToCharacterList();
    FillCreationRecord();
    // Slot 0 belongs to Wren Ashby, so the new character must be given slot 1.
    const std::vector<int32_t> used = {0};
    // Null means the choices were accepted and the request is on its way; otherwise the text to
    // show comes back. The first argument is the index of the city.
    EXPECT_EQ(CommitCreationChoices(1, used, "Mara Quill"), nullptr);
    EXPECT_EQ(g_characterCreationRecord.characterSlot, 1u);
    EXPECT_EQ(g_characterCreationRecord.startLocation, 1) << "the shard's second city";
    ASSERT_TRUE(PumpUntil([this] { return HasEvent("create 1 Mara Quill city 1"); })) << m_shard.Fault();
    // The shard's event only proves the request arrived. g_playing shows that its answers have
    // carried the client into the world as well.
    ASSERT_TRUE(PumpUntil([] { return g_playing; })) << m_shard.Fault();
    EXPECT_EQ(m_shard.Fault(), "");
    EXPECT_EQ(m_shard.Characters(), (std::vector<std::string>{"Wren Ashby", "Mara Quill"}));
    EXPECT_EQ(g_currentCharacterName, "Mara Quill");
    EXPECT_EQ(g_clientConfig.playerName, "Mara Quill");
}

TEST_F(LoginFlowTest, TheShardRefusesACreationOutsideItsRulesAndACityPastItsListIsNeverSent)
{
    testshard::RoadOptions options;
    options.characters = {"Wren Ashby"};
    StartShard(options);
    LoginToCharacterList();
    struct Case
    {
        const char* name;
        std::function<void(CharacterCreationRecord&)> change;
        const char* refusal;
    };
    // Each case starts from a valid record and spoils one thing. The strength 41 makes a total of
    // 81, skill 25 then occurs twice, and slot 4 is not the next free one, which is 1. No two
    // cases share a refusal text, so an event left by an earlier case cannot satisfy a later wait.
    const std::vector<Case> cases = {
        {"Mara Quill", [](CharacterCreationRecord& r) { r.strength = 41; }, "the stats do not add up to 80"},
        {"Mara Quill", [](CharacterCreationRecord& r) { r.skills[2].id = 25; },
         "the three skills are not different"},
        {"Mara Quill", [](CharacterCreationRecord& r) { r.facialHairGraphic = 8256; },
         "facial hair on someone who cannot have it"},
        {"Mara Quill", [](CharacterCreationRecord& r) { r.hairGraphic = 8251; },
         "the hair style is not one of the race's"},
        {"Mara Quill", [](CharacterCreationRecord& r) { r.characterSlot = 4; },
         "the slot is not the account's next free one"},
        {"M4ra", [](CharacterCreationRecord&) {}, "the name holds a character outside the rules"},
        {"Wren Ashby", [](CharacterCreationRecord&) {}, "a character of that name exists"},
    };
    for (const Case& c : cases)
    {
        FillCreationRecord();
        // CommitCreationChoices would set the slot and the name. It is bypassed here so that
        // requests it might stop still reach the shard, and both are filled in by hand.
        g_characterCreationRecord.characterSlot = 1;
        c.change(g_characterCreationRecord);
        g_currentCharacterName = c.name;
        StartCreateCharacter();
        const std::string event = std::string("create refused: ") + c.refusal;
        EXPECT_TRUE(PumpUntil([&] { return HasEvent(event); })) << event << "\n" << m_shard.Fault();
    }
    // None of the seven attempts may have left a character behind.
    EXPECT_EQ(m_shard.Characters(), (std::vector<std::string>{"Wren Ashby"}));

    // The shard offered two cities: the ninth is refused before anything goes out.
    const auto creations = [this]
    {
        const std::vector<uint8_t> ids = m_shard.ReceivedIds();
        return std::count(ids.begin(), ids.end(), uint8_t{0x00});
    };
    const auto before = creations();
    FillCreationRecord();
    EXPECT_STREQ(CommitCreationChoices(8, std::vector<int32_t>{0}, "Mara Quill"), kStartCityNotOfferedText);
    // Nothing is expected, so there is no event to wait for. The rounds of pumping give a request
    // sent by mistake the chance to go out before the count is compared.
    for (int i = 0; i < 50; ++i)
        PumpNetwork();
    EXPECT_EQ(creations(), before);
}
