/*
 * Starts the client, runs the main loop and takes everything down again. ClientMain gives the
 * kClientSteps table to RunStartupSteps, which calls each step and puts its destroyer on the exit
 * list, so the table's order decides both what a step can rely on and the order of the clean-up.
 * The last step shows the splash, whose callback OnFirstGumpDone leads on to the movie or the main
 * menu. When the loop ends, ShutdownClient closes what must go in a set order, and the exit
 * handlers deal with the rest.
 */
#include "app/Startup.h"

#include "app/ClientState.h"
#include "app/ConfigFile.h"
#include "app/CursorState.h"
#include "app/DisplayTest.h"
#include "app/MainLoop.h"
#include "app/MainWindow.h"
#include "app/OptionTables.h"
#include "app/ShellOptionEffects.h"
#include "app/SoftwareCursor.h"
#include "comm/Journal.h"
#include "comm/SpeechEntry.h"
#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "core/TextFilters.h"
#include "core/UserWordLists.h"
#include "data/AnimData.h"
#include "data/AsciiFont.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DefTable.h"
#include "data/Hues.h"
#include "data/Language.h"
#include "data/MobTypes.h"
#include "data/MultiPlacement.h"
#include "data/UnicodeFont.h"
#include "gump/GumpManager.h"
#include "gump/HelpIndex.h"
#include "gump/SplashGump.h"
#include "media/MediaServices.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "net/GameConnection.h"
#include "net/HardwareReport.h"
#include "net/NetworkPump.h"
#include "net/screens/LoginScreens.h"
#include "net/screens/MainMenuGump.h"
#include "platform/Backend.h"
#include "platform/MessageBox.h"
#include "platform/NamedLock.h"
#include "render/CellGrid.h"
#include "render/EffectSequence.h"
#include "render/Lighting.h"
#include "render/MapGump.h"
#include "render/Weather.h"
#include "render/WorldView.h"
#include "windows/character/CharacterServices.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Pathfinder.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <cctype>
#include <cstdio>
#include <string>

// Once this is set, PollMouse and DrawCursorOverPresent do nothing.
bool g_quitting = false;
// Each filled slot is a function that ShutdownClient calls once to close a child window; empty
// slots are skipped.
std::array<std::function<void()>, kChildWindowSlots> g_childWindows;

namespace
{

constexpr const char* kClientLockName = "ZqClientApp";
constexpr const char* kPatcherLockName = "ZqPatchApp";
constexpr const char* kReportLockName = "report";

// Kept at file scope because the lock has to be held from TakeClientLock until ShutdownClient
// releases it.
platform::CNamedLock g_clientLock;
platform::CNamedLock g_reportLock;
bool g_reportCounted = false;
int g_otherClients = 0;

// The "report" lock counts running clients: joining holders means another client runs.
int CountRunningClients()
{
    // The lock is opened on the first call only and stays open, so that clients started later find
    // this one. The answer is kept from then on: 0 when this client was alone at that moment and 1
    // when it joined others, however many there were.
    if (!g_reportCounted)
    {
        g_reportCounted = true;
        g_otherClients =
            g_reportLock.OpenShared(kReportLockName) == platform::CNamedLock::SharedResult::Joined;
    }
    return g_otherClients;
}

bool StartLog()
{
    // The counter is registered before InitLog, so it is already in place while the log opens.
    SetRunningClientCounter(CountRunningClients);
    InitLog();
    return true;
}

bool TestForClientWindow()
{
    // Looks for a lock named after the window title, whereas TakeClientLock claims the client's
    // own lock name. This test runs near the start, before the data files are opened.
    if (platform::CNamedLock::TestExists(kMainWindowTitle))
    {
        platform::ShowMessageBox("", "Another copy of ZQ is already running!",
                                 platform::MessageBoxIcon::Information);
        platform::ExitProgram(0);
    }
    return true;
}

bool StartFileManager()
{
    FileManager::Init();
    return true;
}

bool StartSpellTable()
{
    BuildSpellTable();
    return true;
}

bool StartCursorState()
{
    InitCursors();
    return true;
}

bool StartPalette()
{
    LoadPalette();
    return true;
}

bool StartHues()
{
    LoadHues();
    return true;
}

bool StartDataFiles()
{
    // Separate from OpenAllDataFiles so that this step's destroyer is registered before any file
    // is opened.
    InitDataFiles();
    return true;
}

// After CloseDataFiles is on the exit list, so that a missing required file still unmaps the others.
bool OpenAllDataFiles()
{
    OpenDataFiles();
    return true;
}

bool StartCellGrid()
{
    ClearCellGrid();
    return true;
}

bool StartMultiPlacementPreview()
{
    CreateMultiPlacementPreview();
    return true;
}

bool StartPathfinder()
{
    InitPathfinder();
    return true;
}

// Runs before the data files are open. StartWorldStore makes the same call again once the tile
// data is loaded and the terrain source is set.
bool StartTerrainView()
{
    InitTerrainState();
    return true;
}

bool StartAsciiFonts()
{
    InitAsciiFonts();
    return true;
}

// The world view and the terrain window read the tile data and the map files, so they follow the data steps.
bool StartWorldStore()
{
    // The terrain source is chosen before the world view and the terrain state are set up, since
    // both read through it.
    LoadTileData();
    InitWorldStore();
    UseDataFileTerrainSource();
    InitWorldView();
    InitTerrainState();
    return true;
}

// Whatever shut-down left: the player is normally deleted already, before the connections go.
void StopWorldStore()
{
    ShutdownWorldStore();
}

bool StartConversions()
{
    // The conversion files are optional: without them bodies and equipment keep their own art.
    static_cast<void>(LoadBodyConv());
    static_cast<void>(LoadEquipConv());
    CDefTables::LoadAll();
    return true;
}

bool StartGumpManager()
{
    // The login screens are installed into the gump manager, so the manager must exist first.
    InitGumpManager();
    InstallLoginScreens();
    return true;
}

bool StartAnimationData()
{
    LoadAnimData();
    return true;
}

bool StartLightShapes()
{
    // Optional: without the shapes light sources give no light.
    static_cast<void>(LoadLightShapes());
    return true;
}

bool StartMobileTypes()
{
    // Optional as well: an unlisted body counts as equipment.
    static_cast<void>(GetMobTypeTable().Load());
    return true;
}

bool StartJournal()
{
    InitJournal();
    // Cliloc arguments that ask for it pass through the speech code's obscenity filter.
    LanguageHooks hooks = GetLanguageHooks();
    // The current hooks are fetched, one is changed and the whole set is written back; a freshly
    // built set would drop the hooks that are already installed.
    hooks.filterObscenity = &ApplyObscenityFilters;
    SetLanguageHooks(hooks);
    return true;
}

bool StartCom()
{
    for (auto& slot : g_childWindows)
        slot = nullptr;
    return true;
}

void StopCom() {}

bool StartClientState()
{
    InitClientState();
    // The effects object is a function-local static, so nobody has to free it, and options set
    // from here on reach the window and the sound code.
    SetOptionEffects(&ShellOptionEffects());
    return true;
}

void StopClientState()
{
    // Reverse order of StartClientState: the effects are detached first, so no option change
    // reaches them while the client state goes away.
    SetOptionEffects(nullptr);
    DestroyClientState();
}

bool StartSoundDefaults()
{
    InitSoundDefaults();
    return true;
}

bool StartWeaponAbilities()
{
    InitWeaponAbilityState();
    return true;
}

bool StartUserWordLists()
{
    LoadUserWordLists();
    return true;
}

bool StartHelpIndex()
{
    InitHelpIndex();
    return true;
}

bool TakeClientLock()
{
    // Only Created lets start-up go on. Failed means that the lock could not be made, so its
    // message says "may"; AlreadyHeld is certain and leaves the switch for the firmer message. The
    // function relies on ExitProcessNow not returning, as neither of those paths has a return
    // value.
    switch (g_clientLock.CreateExclusive(kClientLockName))
    {
    case platform::CNamedLock::CreateResult::Created:
        return true;
    case platform::CNamedLock::CreateResult::Failed:
        platform::ShowMessageBox("ERROR", "Another instance of ZQ may already be running.");
        platform::ExitProcessNow(1);
    case platform::CNamedLock::CreateResult::AlreadyHeld:
        break;
    }
    platform::ShowMessageBox("ERROR", "Another instance of ZQ is already running.");
    platform::ExitProcessNow(1);
}

bool TestForPatcher()
{
    // Only tests the patcher's lock and does not take it, so a patcher started later is not
    // noticed here.
    if (platform::CNamedLock::TestExists(kPatcherLockName))
    {
        platform::ShowMessageBox("ERROR", "An instance of ZQ Patch is already running.");
        platform::ExitProcessNow(1);
    }
    return true;
}

bool SetWaitCursor()
{
    // Stays until RestoreCursor, in the Accelerators step, sets the arrow again. The same table
    // row registers KillMouseTimer for the exit.
    platform::Backend().SetStandardCursor(platform::StandardCursor::Wait);
    return true;
}

bool StartResizeRule()
{
    // Placed before the MainWindow step, so the resize setting is settled by the time the window
    // is created.
    ApplyWindowResizeRule(platform::Backend().DisplaySize());
    return true;
}

bool StartCursorImages()
{
    LoadCursorImages();
    return true;
}

bool StartPlayerObject()
{
    CreatePlayerObject();
    return true;
}

bool StartSkillTable()
{
    LoadSkillTable();
    return true;
}

bool StartMainWindow()
{
    CreateMainWindow(); // start-up goes on without a window, as the loop then only waits for the quit
    return true;
}

bool HideSystemCursor()
{
    // Without the cursor art the system's cursor stays: it is then the only pointer there is.
    const bool hide = HasCursorImages();
    platform::Backend().ShowSystemCursor(!hide);
    MainWindow().systemCursorShown = !hide;
    // PollMouse, MouseTimerProc and the overlay all wait for this switch. It is turned on without
    // cursor images too, because the pointer position is still needed; the drawing then finds an
    // empty image and returns. This step must follow CursorImages, or HasCursorImages would find
    // nothing, and MainWindow, whose cursor flag it sets.
    SetCursorPolling(true);
    return true;
}

bool StartSoundDevice()
{
    // The matching destroyers, ShutdownSound and ShutdownMusic, are registered by the earlier
    // SoundDefaults and MusicDestroyer rows, so they are on the exit list even when start-up stops
    // before this step.
    InitSound();
    InitMusic();
    return true;
}

// After zq.cfg is read: the chosen language needs UserLanguageCodeString.
bool StartLanguage()
{
    InitLanguage();
    return true;
}

bool StartLanguageLink()
{
    StartTranslationLink();
    return true;
}

bool StartHardwareReport()
{
    InitHardwareReport();
    return true;
}

bool StartGameConnection()
{
    CreateGameConnection();
    return true;
}

bool RestoreCursor()
{
    platform::Backend().SetStandardCursor(platform::StandardCursor::Arrow);
    return true;
}

bool StartGameArea()
{
    CreateGameAreaGump();
    return true;
}

bool StartSpeechEntry()
{
    CreateSpeechEntry();
    return true;
}

bool ShowSplash()
{
    // Needs the Language step, as the art is picked by the language code. Control comes back
    // through OnFirstGumpDone when the splash is finished.
    ShowSplashGump(SplashArtForLanguage(GetLanguageCode()), kSplashDurationMs, OnFirstGumpDone);
    return true;
}

// In the order the services rely on; the exit list runs the destroyers in reverse. Entries with a
// provider are filled in by the subsystem named there.
const StartupStep kClientSteps[] = {
    {"PatchHandOff", nullptr, nullptr, "RunPatchHandOff (patch hand-off; returns false when done)"},
    {"Log", StartLog, CloseLog},
    {"DisplayTest", TestForDisplay, nullptr}, // without a display the client would run unseen
    {"ClientWindowTest", TestForClientWindow, nullptr},
    {"FileManager", StartFileManager, FileManager::Shutdown},
    {"SpellTable", StartSpellTable, nullptr},
    {"CursorState", StartCursorState, DestroyCursors},
    {"Palette", StartPalette, FreePalette}, // the animation step table comes with it
    {"CellGrid", StartCellGrid, nullptr},
    {"Journal", StartJournal, DestroyJournal},
    {"TerrainView", StartTerrainView, nullptr},
    {"HueTable", StartHues, nullptr},
    {"AsciiFonts", StartAsciiFonts, FreeAsciiFonts},
    {"DataFiles", StartDataFiles, CloseDataFiles},
    {"OpenDataFiles", OpenAllDataFiles, nullptr},
    {"WorldStore", StartWorldStore, StopWorldStore},
    {"Conversions", StartConversions, CDefTables::FreeAll},
    {"GumpManager", StartGumpManager, ShutdownGumpManager},
    {"MainMenuHandle", nullptr, DestroyMainMenu},
    {"Com", StartCom, StopCom},
    {"ClientState", StartClientState, StopClientState},
    {"SoundDefaults", StartSoundDefaults, ShutdownSound},
    {"MusicDestroyer", nullptr, ShutdownMusic},
    {"Pathfinder", StartPathfinder, ShutdownPathfinder},
    {"WeaponAbilities", StartWeaponAbilities, nullptr},
    {"UnicodeFonts", nullptr, FreeUnicodeFonts},
    {"Weather", InitWeather, DestroyWeatherParticles},
    {"EffectSequences", nullptr, DestroyEffectSequences},
    {"AnimationData", StartAnimationData, FreeAnimData},
    {"LightShapes", StartLightShapes, FreeLightShapes},
    {"MobileTypes", StartMobileTypes, nullptr},
    {"HelpIndex", StartHelpIndex, nullptr},
    {"ClientLock", TakeClientLock, nullptr},
    {"PatcherTest", TestForPatcher, nullptr},
    // The colour test has nothing to test: the game draws into its own 16-bit frame on every display.
    {"WaitCursor", SetWaitCursor, KillMouseTimer},
    {"MultiPreview", StartMultiPlacementPreview, DestroyMultiPlacementPreview},
    {"UserWordLists", StartUserWordLists, nullptr},
    {"WindowResizeRule", StartResizeRule, nullptr},
    {"CursorImages", StartCursorImages, FreeCursorImages},
    {"PlayerObject", StartPlayerObject, nullptr}, // deleted by shut-down, else by the world store
    {"SkillTable", StartSkillTable, nullptr},
    {"MainWindow", StartMainWindow, nullptr},
    {"HideSystemCursor", HideSystemCursor, nullptr},
    {"SoundDevice", StartSoundDevice, nullptr},
    {"Language", StartLanguage, FreeLanguageData},
    {"TranslationLink", StartLanguageLink, nullptr},
    {"HardwareReport", StartHardwareReport, nullptr},
    {"GmSocket", nullptr, nullptr, "CreateGmSocket (net)"},
    {"Accelerators", RestoreCursor, nullptr},
    {"GameArea", StartGameArea, nullptr},
    {"SpeechEntry", StartSpeechEntry, nullptr},
    {"GameConnection", StartGameConnection, DestroyCurrentConnectionAtExit},
    {"StepClock", nullptr, MarkExitStarted},
    {"Splash", ShowSplash, nullptr},
};

} // namespace

std::span<const StartupStep> ClientStartupSteps()
{
    return kClientSteps;
}

bool RunStartupSteps(std::span<const StartupStep> steps)
{
    for (const StartupStep& step : steps)
    {
        // A missing init counts as success, so a row may exist only to register its destroyer, and
        // a row with neither does nothing. When an init returns false, its own destroyer is not
        // registered and no later step runs, but the destroyers of the earlier steps stay on the
        // exit list. An init that gets part of the way must therefore clean up after itself.
        if (step.init != nullptr && !step.init())
            return false;
        if (step.destroyer != nullptr)
            platform::RegisterExitHandler(step.destroyer);
    }
    return true;
}

void ApplyWindowResizeRule(platform::Size display)
{
    // Only ever turns resizing off. A 640x480 display does so whatever the game area, an 800x600
    // display only when the game area is 800x600 as well, and on 1024x768 the configured value
    // stays.
    if (display == platform::Size{640, 480} ||
        (display == platform::Size{800, 600} && GameAreaSize() == platform::Size{800, 600}))
        g_clientConfig.allowWindowResize = false;
}

int32_t SplashArtForLanguage(std::string_view languageCode)
{
    constexpr std::string_view kJapanese = "jpn";
    // Compares only the first three letters, ignoring case: "JPN" and "jpnx" give 274, while "jp"
    // is too short and gives 277, as does any other language.
    if (languageCode.size() >= kJapanese.size())
    {
        bool japanese = true;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        for (size_t index = 0; index < kJapanese.size(); ++index)
            japanese =
                japanese && std::tolower(static_cast<unsigned char>(languageCode[index])) == kJapanese[index];
        if (japanese)
            return 274;
    }
    return 277;
}

void OnFirstGumpDone()
{
    // Read once at the top, because the flag is cleared at the end while the steps between still
    // depend on it. On a first launch the movie is tried even when ShowIntroAnim is off. The menu
    // is opened here only when no movie starts.
    const bool firstLaunch = g_clientConfig.clientFirstLaunch;
    if (GetToggleOption(u"ShowIntroAnim") == 0 && !firstLaunch)
        ShowMainMenu();
    else if (!PlayMovie("intro.bik", 3, true))
        ShowMainMenu(); // the menu follows the movie, and no movie plays

    const int languageIndex = GetLanguageIndex();
    g_clientConfig.speechHue = 52;

    static constexpr std::u16string_view kFontNames[] = {u"ChatFontNumber", u"BarkFontNumber",
                                                         u"PopupHelpTextFont", u"ToolTipFont"};
    // A failed save is only logged; the value in memory stays and start-up goes on.
    const auto store = [](ConfigKeyId id, int32_t value, bool newline)
    {
        if (!SetConfigValue(id, std::to_string(value), newline))
            LogError("a first-launch setting could not be saved");
    };
    if (firstLaunch)
    {
        // All four fonts return to the default of the current language, which is why the language
        // has to be loaded by now. The values are read back through GetFontOption for saving, so
        // the file gets what the option table really holds.
        for (const std::u16string_view name : kFontNames)
            SetFontOption(name, GetFontOptionDefault(name));
        store(ConfigKeyId::ChatFontNumber, GetFontOption(u"ChatFontNumber"), true);
        store(ConfigKeyId::BarkFontNumber, GetFontOption(u"BarkFontNumber"), true);
        if (!SetConfigValue(ConfigKeyId::GamePlayWindowSize, "800x600", true))
            LogError("a first-launch setting could not be saved");
    }
    // Languages 1 and 2 (KOR and JPN) accept only fonts 0 to 2 for chat and bark. A configured 5
    // is replaced by the default and saved, while a 2 is kept. The check runs at each start, not
    // just the first, so a number left over from another language is caught as well.
    if (languageIndex == 1 || languageIndex == 2)
    {
        if (GetFontOption(u"ChatFontNumber") > 2)
        {
            SetFontOption(u"ChatFontNumber", GetFontOptionDefault(u"ChatFontNumber"));
            store(ConfigKeyId::ChatFontNumber, GetFontOption(u"ChatFontNumber"), false);
        }
        if (GetFontOption(u"BarkFontNumber") > 2)
        {
            SetFontOption(u"BarkFontNumber", GetFontOptionDefault(u"BarkFontNumber"));
            store(ConfigKeyId::BarkFontNumber, GetFontOption(u"BarkFontNumber"), false);
        }
    }
    if (firstLaunch)
    {
        // Cleared in memory and in the file, so the first-launch work is not repeated at the next
        // start.
        g_clientConfig.clientFirstLaunch = false;
        if (!SetConfigValue(ConfigKeyId::ClientFirstLaunch, "no", false))
            LogError("a first-launch setting could not be saved");
    }
}

void CreatePlayerObject()
{
    // No body and no position until the server places the player.
    static_cast<void>(CreatePlayerMobile(g_playerSerial, 0));
}

void ShutdownClient()
{
    // The timer stops first, so that no tick runs while the rest is taken down. KillMouseTimer and
    // DestroyMainMenu are on the exit list too, so both must bear a second call.
    KillMouseTimer();
    for (auto& slot : g_childWindows)
    {
        if (slot)
            slot();
    }
    DestroyMainMenu();
    // The player goes before the connections; the world store's exit handler then finds it gone.
    if (g_playerMobile != nullptr)
        g_playerMobile->Release(); // its destructor forgets g_playerMobile
    // The SpeechEntry step registers no destroyer, so the entry is removed here.
    DeleteSpeechEntry();
    // Every session and connection; the game connection step's own destroyer then finds nothing left.
    ShutDownNetwork();
    CloseMovie();
    CloseJournalLog();
    DestroySplashGump();
    // The ClientLock step has no destroyer either. After this line another client can take the
    // lock, so it comes late, when the network and the journal log are already closed.
    g_clientLock.Release();
    CloseMainWindow();
}

int ClientMain(int argc, const char* const* argv)
{
    // Set before any step runs, so that the steps can already use the command line.
    FileManager::SetCommandLine(argc, argv);
    // A step that refuses ends the program with code 0 and without ShutdownClient, which expects a
    // fully started client; the destroyers registered so far do the clean-up.
    if (!RunStartupSteps(ClientStartupSteps()))
        return 0;
    CMainLoop loop(platform::Backend());
    // Without scripted input a headless run ends once it has stepped, instead of waiting for ever.
    loop.SetEndWhenIdle(std::string_view(platform::Backend().Name()) == "headless");
    const int exitCode = loop.Run();
    ShutdownClient();
    return exitCode;
}

void ResetStartupForTests()
{
    // The world store goes before the data files it was built on, the same order as the exit list
    // gives.
    StopWorldStore();
    ResetPlayerStepState();
    ShutdownGumpManager();
    CloseDataFiles();
    ResetDataFilesForTests();
    g_clientLock.Release();
    g_reportLock.Release();
    // With this cleared, the next CountRunningClients opens the report lock again instead of
    // giving the old answer.
    g_reportCounted = false;
    g_otherClients = 0;
    g_quitting = false;
    g_exitStarted = false;
}
