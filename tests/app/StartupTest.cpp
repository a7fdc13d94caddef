#include "ShellTestSupport.h"
#include "app/ClientFrame.h"
#include "app/ClientState.h"
#include "app/CursorState.h"
#include "app/MainLoop.h"
#include "data/AnimData.h"
#include "data/AsciiFont.h"
#include "data/DataFiles.h"
#include "data/Hues.h"
#include "data/Language.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/HelpIndex.h"
#include "gump/SplashGump.h"
#include "net/GameConnection.h"
#include "net/NetworkPump.h"
#include "net/screens/MainMenuGump.h"
#include "render/BackBuffer.h"
#include "render/Projection.h"
#include "sampledata/SampleData.h"
#include "sampledata/SampleGumps.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Terrain.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace
{

std::vector<std::string> g_record;

// The generated sample data, written once per test process; each test links its files into its own
// directory, since a missing required data file ends start-up.
// Removed by its own destructor: an exit handler registered while the static is made would run after it.
struct RemovedAtExit
{
    std::filesystem::path path;
    ~RemovedAtExit()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& SampleDirectory()
{
    static const RemovedAtExit directory{
        []
        {
            std::random_device random;
            auto path = std::filesystem::temp_directory_path() /
                        ("zq-app-sample-" + std::to_string(random()) + std::to_string(random()));
            std::string error;
            if (!sampledata::WriteSampleData(path.string(), sampledata::BuildSampleData(), error))
                ADD_FAILURE() << error;
            return path;
        }()};
    return directory.path;
}

void LinkSampleData(const std::filesystem::path& target)
{
    for (const auto& entry : std::filesystem::directory_iterator(SampleDirectory()))
    {
        const auto to = target / entry.path().filename();
        if (std::filesystem::exists(to))
            continue; // linked by an earlier start-up of the same test
        // The big binary files are only read; anything a test might write to is copied.
        const auto extension = entry.path().extension();
        std::error_code failed;
        if (entry.is_directory())
        {
            std::filesystem::copy(entry.path(), to, std::filesystem::copy_options::recursive, failed);
            EXPECT_FALSE(failed) << to << ": " << failed.message();
            continue;
        }
        if (extension == ".mul" || extension == ".idx")
            std::filesystem::create_hard_link(entry.path(), to, failed);
        if (failed || (extension != ".mul" && extension != ".idx"))
            std::filesystem::copy_file(entry.path(), to, std::filesystem::copy_options::overwrite_existing,
                                       failed);
        EXPECT_FALSE(failed) << to << ": " << failed.message();
    }
}

template <int N> void RecordDestroyer()
{
    g_record.push_back("destroy " + std::to_string(N));
}
template <int N> bool RecordInit()
{
    g_record.push_back("init " + std::to_string(N));
    return true;
}
// What a checkpoint between the client's steps sees: the data files mapped and the gump services in.
std::string Seen()
{
    return std::string(GetDataFileSize(datarow::kGumpArt) > 0 ? " data" : "") +
           (IsGumpDrawingReady() ? " gumps" : "");
}
template <int N> bool CheckpointInit()
{
    g_record.push_back("init " + std::to_string(N) + Seen());
    return true;
}
template <int N> void CheckpointExit()
{
    g_record.push_back("exit " + std::to_string(N) + Seen());
}

bool StopHere()
{
    g_record.push_back("stop");
    return false;
}

class StartupTest : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        g_record.clear();
    }

    // The real start-up; the exit code and whether the exit list ran when it ended the program.
    std::optional<apptest::ExitCalled> RunClientStartup()
    {
        LinkSampleData(Directory().Path());
        try
        {
            EXPECT_TRUE(RunStartupSteps(ClientStartupSteps()));
        }
        catch (const apptest::ExitCalled& exit)
        {
            return exit;
        }
        return std::nullopt;
    }

    std::vector<platform::headless::RecordedMessageBox> Boxes() { return Backend().MessageBoxes(); }

    std::string ReadConfig() const
    {
        std::ifstream in(Directory().Path() / "zq.cfg", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(StartupTest, StepsRunInOrderAndTheExitListUndoesThemInReverse)
{
    const StartupStep steps[] = {
        {"one", RecordInit<1>, RecordDestroyer<1>},
        {"two", nullptr, RecordDestroyer<2>, "filled in later"},
        {"three", RecordInit<3>, nullptr},
        {"four", RecordInit<4>, RecordDestroyer<4>},
    };
    ASSERT_TRUE(RunStartupSteps(steps));
    platform::RunExitList();
    const std::vector<std::string> expected = {"init 1",    "init 3",    "init 4",
                                               "destroy 4", "destroy 2", "destroy 1"};
    EXPECT_EQ(g_record, expected);
}

TEST_F(StartupTest, AStepThatEndsStartUpStopsBeforeItsDestroyer)
{
    const StartupStep steps[] = {
        {"one", RecordInit<1>, RecordDestroyer<1>},
        {"stop", StopHere, RecordDestroyer<2>},
        {"three", RecordInit<3>, RecordDestroyer<3>},
    };
    EXPECT_FALSE(RunStartupSteps(steps));
    platform::RunExitList();
    EXPECT_EQ(g_record, (std::vector<std::string>{"init 1", "stop", "destroy 1"}));
}

TEST_F(StartupTest, TheClientsStepsComeInTheirFixedOrder)
{
    // Everything that is destroyed at exit, in the order it comes up (the exit list runs it backwards),
    // and the checks that must come before the window.
    const std::vector<std::string> order = {
        "PatchHandOff", "Log",           "ClientWindowTest", "FileManager",    "CursorState",
        "Palette",      "Journal",       "AsciiFonts",       "DataFiles",      "OpenDataFiles",
        "WorldStore",   "Conversions",   "GumpManager",      "MainMenuHandle", "Com",
        "ClientState",  "SoundDefaults", "MusicDestroyer",   "Pathfinder",     "UnicodeFonts",
        "Weather",      "AnimationData", "LightShapes",      "ClientLock",     "PatcherTest",
        "WaitCursor",   "MainWindow",    "Language",         "GameConnection", "StepClock",
        "Splash",
    };
    std::vector<std::string> names;
    for (const StartupStep& step : ClientStartupSteps())
        names.emplace_back(step.name);
    auto position = names.begin();
    for (const std::string& name : order)
    {
        position = std::find(position, names.end(), name);
        ASSERT_NE(position, names.end()) << name << " is missing or out of order";
    }
    // g_exitStarted is set by the destroyer registered last, so it runs first.
    const StartupStep* lastWithDestroyer = nullptr;
    for (const StartupStep& step : ClientStartupSteps())
    {
        if (step.destroyer != nullptr)
            lastWithDestroyer = &step;
        // A step either has its service or names who provides it.
        EXPECT_TRUE(step.init != nullptr || step.destroyer != nullptr || step.provider != nullptr)
            << step.name;
    }
    ASSERT_NE(lastWithDestroyer, nullptr);
    EXPECT_EQ(lastWithDestroyer->destroyer, MarkExitStarted);
    EXPECT_EQ(ClientStartupSteps().front().destroyer, nullptr);
    EXPECT_EQ(ClientStartupSteps()[1].destroyer, CloseLog);
}

TEST_F(StartupTest, ANormalStartOpensTheWindowAndShowsTheSplash)
{
    Directory().Write("zq.cfg", "AcctID=alice\r\nAcctLastName=smith\r\nFootsteps=off\r\n");
    ASSERT_FALSE(RunClientStartup());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Backend().HasWindow());
    EXPECT_EQ(Backend().Title(), "Vantor Online - alice smith");
    EXPECT_EQ(GetToggleOption(u"Footsteps"), 0);
    EXPECT_EQ(g_stepInterval, 50u);
    EXPECT_TRUE(IsSplashShown());
    EXPECT_EQ(SplashGumpArt(), 277);
    EXPECT_TRUE(IsHelpIndexReady());
    EXPECT_NE(g_speechEntry, nullptr);
    EXPECT_FALSE(Backend().Cursor().systemCursorShown);
    EXPECT_EQ(Backend().Cursor().standard, platform::StandardCursor::Arrow);
    EXPECT_TRUE(IsCursorPolling());
    EXPECT_TRUE(platform::CNamedLock::TestExists("ZqClientApp"));
    EXPECT_TRUE(platform::CNamedLock::TestExists("Vantor Online"));

    // Shut-down, then the exit list: g_exitStarted is set first and the log is closed last.
    ShutdownClient();
    EXPECT_FALSE(Backend().HasWindow());
    EXPECT_FALSE(platform::CNamedLock::TestExists("ZqClientApp"));
    EXPECT_FALSE(g_exitStarted);
    platform::RunExitList();
    EXPECT_TRUE(g_exitStarted);
    EXPECT_TRUE(IsLogClosed());
    EXPECT_FALSE(IsCursorPolling());
}

TEST_F(StartupTest, ClosingBeforeTheWorldEndsTheClientWithCodeZero)
{
    std::vector<std::string> saved;
    Services().saveDesktop = [&saved] { saved.push_back("SaveDesktop"); };
    Backend().Inject(platform::RawEvent::Of(platform::RawEventKind::CloseRequested));
    LinkSampleData(Directory().Path());
    const std::string directory = DataDirectory();
    const char* argv[] = {"client", "-r", directory.c_str()};
    EXPECT_EQ(ClientMain(3, argv), 0);
    EXPECT_EQ(saved, (std::vector<std::string>{"SaveDesktop"}));
    EXPECT_TRUE(g_quitting);
    EXPECT_FALSE(Backend().HasWindow());
    EXPECT_EQ(g_speechEntry, nullptr);
    EXPECT_FALSE(g_exitStarted);
    platform::RunExitList();
    EXPECT_TRUE(g_exitStarted);
    EXPECT_TRUE(IsLogClosed());
}

TEST_F(StartupTest, ASecondCopyWithAWindowStopsWithCodeZeroBeforeTheFileManager)
{
    platform::CNamedLock window;
    ASSERT_EQ(window.CreateExclusive("Vantor Online"), platform::CNamedLock::CreateResult::Created);
    const auto exit = RunClientStartup();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 0);
    EXPECT_TRUE(exit->ranExitList);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Another copy of ZQ is already running!");
    EXPECT_EQ(Boxes()[0].caption, "");
    EXPECT_EQ(Boxes()[0].icon, platform::MessageBoxIcon::Information);
    EXPECT_TRUE(IsLogClosed()); // the log's destroyer ran
    EXPECT_FALSE(Backend().HasWindow());
}

TEST_F(StartupTest, ASecondCopyStillStartingStopsAtTheClientLock)
{
    platform::CNamedLock client;
    ASSERT_EQ(client.CreateExclusive("ZqClientApp"), platform::CNamedLock::CreateResult::Created);
    const auto exit = RunClientStartup();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 1);
    EXPECT_FALSE(exit->ranExitList);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "ERROR");
    EXPECT_EQ(Boxes()[0].text, "Another instance of ZQ is already running.");
    EXPECT_FALSE(Backend().HasWindow());
}

TEST_F(StartupTest, ARunningPatcherStopsStartUp)
{
    platform::CNamedLock patcher;
    ASSERT_EQ(patcher.CreateExclusive("ZqPatchApp"), platform::CNamedLock::CreateResult::Created);
    const auto exit = RunClientStartup();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 1);
    EXPECT_FALSE(exit->ranExitList);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "ERROR");
    EXPECT_EQ(Boxes()[0].text, "An instance of ZQ Patch is already running.");
    EXPECT_FALSE(Backend().HasWindow());
}

TEST_F(StartupTest, TheReportLockCountsOtherClients)
{
    ASSERT_FALSE(RunClientStartup());
    EXPECT_EQ(GetRunningInstanceCount(), 0);
    ShutdownClient();
    platform::RunExitList();

    ResetEverything();
    platform::ResetExitListForTests();
    platform::CNamedLock other;
    ASSERT_NE(other.OpenShared("report"), platform::CNamedLock::SharedResult::Failed);
    // Two clients cannot share the data files: the second one ends where they are taken.
    const auto exit = RunClientStartup();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 3);
    EXPECT_EQ(GetRunningInstanceCount(), 1);
}

TEST_F(StartupTest, StartUpOnTheSampleDataLoadsTheDataAndTheGumpsAndShutsThemDownInReverse)
{
    // The client's own steps, with checkpoints before the data files, after them, after the gump manager
    // and at the end; each checkpoint notes what it sees when it comes up and when the exit list reaches it.
    std::vector<StartupStep> steps;
    for (const StartupStep& step : ClientStartupSteps())
    {
        const std::string_view name = step.name;
        if (name == "DataFiles")
            steps.push_back({"check 1", CheckpointInit<1>, CheckpointExit<1>});
        if (name == "WorldStore")
            steps.push_back({"check 2", CheckpointInit<2>, CheckpointExit<2>});
        steps.push_back(step);
        if (name == "GumpManager")
            steps.push_back({"check 3", CheckpointInit<3>, CheckpointExit<3>});
    }
    steps.push_back({"check 4", CheckpointInit<4>, CheckpointExit<4>});
    LinkSampleData(Directory().Path());
    ASSERT_TRUE(RunStartupSteps(steps));
    EXPECT_TRUE(Boxes().empty());

    // What the data steps loaded: the gump art through the gumps' record seam, the tile data, the
    // animation steps.
    const auto background = FetchGumpArtRecord(sampledata::gump::kMainMenuBackground);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->extra, (640u << 16) | 480u);
    EXPECT_FALSE(FetchGumpArtRecord(0x7FFFFFFF));
    EXPECT_FALSE(FetchGumpArtRecord(0xFFFFFFFF));
    EXPECT_FALSE(g_landTileData.empty());

    // The fonts, the language and the connection are up; the translation link knows the language.
    EXPECT_TRUE(IsAsciiFontLoaded(0));
    ASSERT_NE(GetCurrentLanguage(), nullptr);
    EXPECT_STREQ(GetClientLanguageCode(), GetLanguageCode());
    EXPECT_FALSE(g_inWorld);
    EXPECT_NE(GetCurrentConnection(), nullptr);

    // The splash is the top-most, modal gump, its picture the sample splash art.
    ASSERT_TRUE(IsSplashShown());
    ASSERT_NE(g_topGump, nullptr);
    EXPECT_EQ(g_modalGump, g_topGump);
    EXPECT_STREQ(g_topGump->GetDebugName(), "Splash gump");
    ASSERT_NE(g_topGump->Frame(0), nullptr);
    EXPECT_NE(g_topGump->Frame(0)->At(320, 160), 0); // the title's band is not empty

    // The window's size message selects the drawing context; each frame then presents the whole window
    // once, whether the world changed or not (a gump that moved or closed leaves no stale pixels).
    Pump();
    Backend().ClearPresents();
    DrawClientFrame();
    ASSERT_EQ(Backend().Presents().size(), 1u);
    ASSERT_EQ(Backend().Presents()[0].rects.size(), 1u);
    EXPECT_EQ(Backend().Presents()[0].rects[0].width, Backend().Frame().Width());
    EXPECT_EQ(Backend().Presents()[0].rects[0].height, Backend().Frame().Height());
    DrawClientFrame();
    EXPECT_EQ(Backend().Presents().size(), 2u);

    // Without gumps over it, the view is the cleared background until the player is in the world; then
    // the world view draws the sample map into it.
    DestroySplashGump();
    const auto centrePixel = [this]
    { return Backend().Frame().Pixels()[Backend().Frame().Pitch() * 240 + 320]; };
    g_backBuffer.RedrawWholeView();
    DrawClientFrame();
    EXPECT_EQ(centrePixel(), 0);
    // The terrain is built around the centre once the player stands in the world.
    SetFacet(0);
    ASSERT_NE(g_playerMobile, nullptr);
    g_playerMobile->PlaceInWorld(69, 67, 0);
    SetViewCentre(69, 67, 0);
    CentreViewScrollOn(69, 67, 0);
    g_inWorld = true;
    g_backBuffer.RedrawWholeView();
    Backend().ClearPresents();
    DrawClientFrame();
    EXPECT_EQ(Backend().Presents().size(), 1u);
    EXPECT_NE(centrePixel(), 0);

    // A step scrolls the ring by one tile: the window must show the moved picture everywhere, not only in
    // the strip that entered the view (rows far above it are checked against the ring).
    const auto topRowsMatchTheRing = [this]
    {
        const platform::CFrame& frame = Backend().Frame();
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        GetGameAreaOffset(offsetX, offsetY);
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < GetGameAreaWidth(); ++x)
                if (frame.Pixels()[size_t(frame.Pitch()) * size_t(y + offsetY) + size_t(x + offsetX)] !=
                    g_backBuffer.ViewPixel(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(topRowsMatchTheRing());
    ScrollView(0, -44);
    DrawClientFrame();
    EXPECT_TRUE(topRowsMatchTheRing());

    // With no gump focused, typed characters reach the speech entry line (in the world only).
    ASSERT_NE(g_speechEntry, nullptr);
    Backend().Inject(platform::RawEvent::Text("hi"));
    Pump();
    EXPECT_EQ(g_speechEntry->Text(), u"hi");
    g_inWorld = false;
    Backend().Inject(platform::RawEvent::Text("x"));
    Pump();
    EXPECT_EQ(g_speechEntry->Text(), u"hi");

    ShutdownClient();
    platform::RunExitList();
    const std::vector<std::string> expected = {
        "init 1",
        "init 2 data",
        "init 3 data gumps",
        "init 4 data gumps",
        "exit 4 data gumps",
        "exit 3 data gumps",
        "exit 2 data",
        "exit 1",
    };
    EXPECT_EQ(g_record, expected);
    EXPECT_TRUE(g_exitStarted);
    EXPECT_TRUE(IsLogClosed());
    EXPECT_FALSE(FetchGumpArtRecord(sampledata::gump::kMainMenuBackground));
    EXPECT_FALSE(IsAsciiFontLoaded(0));
    EXPECT_EQ(GetLanguageRecordCount(), 0);
    EXPECT_EQ(GetCurrentConnection(), nullptr);
}

TEST_F(StartupTest, StartUpMakesThePlayerObjectAndTheWorldStepWalksAndUpdatesTheWorld)
{
    ASSERT_FALSE(RunClientStartup());
    ASSERT_NE(g_playerMobile, nullptr);
    EXPECT_TRUE(g_playerMobile->IsNotPlaced());
    EXPECT_EQ(g_playerMobile->GetSerial(), 0u);
    EXPECT_EQ(GetMobileCount(), 1);

    // The loop's serial check (every hundredth pass): the player object takes the serial the server named.
    g_playerSerial = 0x1234;
    g_playerMobile->SetSerial(g_playerSerial);
    EXPECT_EQ(FindObjectBySerial(0x1234), g_playerMobile);

    // A world step: the player's walker makes the placed player stand, the object update releases what
    // left the update range.
    SetFacet(0);
    g_playerMobile->PlaceInWorld(69, 67, 0);
    SetViewCentre(69, 67, 0);
    ObjectUpdateRecord item;
    item.serial = 0x40000010;
    item.graphic = 3;
    item.x = 74;
    item.y = 67;
    ASSERT_NE(UpdateObjectFromServer(item), nullptr);
    g_playerMobile->SetUpdateRange(2);
    ASSERT_FALSE(GetWalkQueueState().standing);
    CMainLoop::ClientGameStepHooks().world();
    EXPECT_TRUE(GetWalkQueueState().standing);
    EXPECT_EQ(FindObjectBySerial(item.serial), nullptr);

    // Shut-down deletes the player, the world store's exit handler the objects that are left.
    item.serial = 0x40000011;
    item.x = 70;
    ASSERT_NE(UpdateObjectFromServer(item), nullptr);
    ShutdownClient();
    EXPECT_EQ(g_playerMobile, nullptr);
    EXPECT_EQ(GetMobileCount(), 0);
    EXPECT_NE(FindObjectBySerial(item.serial), nullptr);
    platform::RunExitList();
    EXPECT_EQ(GetSerialListHead(), nullptr);
}

TEST_F(StartupTest, ScreenSizeSwitchesResizingOff)
{
    struct Case
    {
        platform::Size display;
        const char16_t* gameArea;
        bool allowed;
    };
    const Case cases[] = {
        {{640, 480}, u"640x480", false}, {{640, 480}, u"800x600", false}, {{800, 600}, u"800x600", false},
        {{800, 600}, u"640x480", true},  {{1024, 768}, u"800x600", true},
    };
    for (const Case& c : cases)
    {
        g_clientConfig.allowWindowResize = true;
        SetStringOption(u"GamePlayWindowSize", c.gameArea);
        ApplyWindowResizeRule(c.display);
        EXPECT_EQ(g_clientConfig.allowWindowResize, c.allowed) << c.display.width;
    }

    Backend().SetDisplaySize({640, 480});
    Directory().Write("zq.cfg", "AllowWindowResize=on\r\n");
    ASSERT_FALSE(RunClientStartup());
    EXPECT_FALSE(g_clientConfig.allowWindowResize);
    EXPECT_FALSE(Backend().IsResizable());
}

TEST_F(StartupTest, TheSplashArtFollowsTheLanguage)
{
    EXPECT_EQ(SplashArtForLanguage("jpn"), 274);
    EXPECT_EQ(SplashArtForLanguage("JPN"), 274);
    EXPECT_EQ(SplashArtForLanguage("jpnx"), 274);
    EXPECT_EQ(SplashArtForLanguage("jp"), 277);
    EXPECT_EQ(SplashArtForLanguage("enu"), 277);
    EXPECT_EQ(SplashArtForLanguage(""), 277);

    // The sample language list has Japanese: chosen by the configuration, it picks the Japanese splash.
    Directory().Write("zq.cfg", "UserLanguageCodeString=Jpn\r\n");
    ASSERT_FALSE(RunClientStartup());
    EXPECT_STREQ(GetLanguageCode(), "Jpn");
    EXPECT_EQ(SplashGumpArt(), 274);
}

TEST_F(StartupTest, TheFirstLaunchStoresItsSettingsAndShowsTheMenu)
{
    Directory().Write("zq.cfg", "Sound=on\r\n");
    ASSERT_TRUE(LoadConfigFile(kMainConfigName, true));
    ASSERT_TRUE(g_clientConfig.clientFirstLaunch);
    OnFirstGumpDone();
    // The movie cannot play yet, so the menu follows at once.
    EXPECT_TRUE(IsMainMenuShown());
    EXPECT_FALSE(g_clientConfig.clientFirstLaunch);
    EXPECT_EQ(g_clientConfig.speechHue, 52);
    const std::string text = ReadConfig();
    EXPECT_EQ(text.rfind("Sound=on\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nChatFontNumber=3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nBarkFontNumber=3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nGamePlayWindowSize=800x600\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ClientFirstLaunch=no\r\n"), std::string::npos) << text;

    // Later launches leave the file alone.
    DestroyMainMenu();
    OnFirstGumpDone();
    EXPECT_TRUE(IsMainMenuShown());
    EXPECT_EQ(ReadConfig(), text);
}

TEST_F(StartupTest, KoreanAndJapaneseKeepTheirOwnFonts)
{
    Directory().Write("zq.cfg", "ClientFirstLaunch=no\r\nChatFontNumber=5\r\nBarkFontNumber=1\r\n"
                                "UserLanguageCodeString=jpn\r\n");
    LinkSampleData(Directory().Path());
    ASSERT_TRUE(LoadConfigFile(kMainConfigName, true));
    InitLanguage();
    ASSERT_EQ(GetLanguageIndex(), 2);
    OnFirstGumpDone();
    FreeLanguageData();
    EXPECT_EQ(GetFontOption(u"ChatFontNumber"), 0);
    EXPECT_EQ(GetFontOption(u"BarkFontNumber"), 1);
    const std::string text = ReadConfig();
    EXPECT_NE(text.find("ChatFontNumber=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BarkFontNumber=1\r\n"), std::string::npos) << text;
}

} // namespace
