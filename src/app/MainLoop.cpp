/*
 * Drives the client from its messages and its clock. RunPass empties the queue, pumps the network,
 * lets CGameStep run the due cadences and then waits in Idle. Messages taken while emptying or
 * waiting go through Handle, whose false on the quit message travels back through RunPass and ends
 * Run. ClientGameStepHooks ties the cadences to the client's work, so world updates, gumps and
 * drawing run inside CheckStep, between two rounds of messages.
 */
#include "app/MainLoop.h"

#include "app/ClientFrame.h"
#include "app/ClientState.h"
#include "app/GameServices.h"
#include "app/MainWindow.h"
#include "app/MouseButtons.h"
#include "app/OptionTables.h"
#include "app/SoftwareCursor.h"
#include "app/SpeechQueue.h"
#include "comm/SpeechEntry.h"
#include "comm/TranslationLink.h"
#include "core/ClientConfig.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/SplashGump.h"
#include "media/MediaServices.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "net/GameConnection.h"
#include "net/NetworkPump.h"
#include "net/SpeechThrottle.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "render/Weather.h"
#include "windows/character/CharacterServices.h"
#include "windows/world/WorldWindowServices.h"
#include "world/ActionAnimations.h"
#include "world/Mobile.h"
#include "world/ObjectInteractions.h"
#include "world/ObjectStore.h"
#include "world/Pathfinder.h"
#include "world/PropertyLists.h"
#include "world/Timers.h"
#include "world/UpdateRange.h"
#include "world/Walking.h"

#include <algorithm>
#include <utility>

namespace
{

constexpr int32_t kPassCounterReload = 100;

void RunWorldCadence()
{
    GameServices& services = Services();
    DrainSpeechBudget(platform::Ticks(), g_clientConfig.spamLimit);
    FlushSpeechQueue();
    StepAlongPath();
    MusicTick();
    ServiceSound();
    StepPlayer();
    UpdateWorldObjects();
    StepWeather();
    StepMacro();
    AutoUpdateRange();
    if (g_macroTargetWait)
        TickTargetWait();
    UpdateCurrentWeapon();
    SendPropertyRequests();
    // Counts world cadences, not milliseconds: a value of 10 is used up after ten of them, and it
    // stops at 0.
    if (g_macroActionCooldown > 0)
        --g_macroActionCooldown;
    SendKeepAlive();
    CallService(services.reopenSavedContainers);
}

void RunFrameCadence(bool secondPassed)
{
    GameServices& services = Services();
    UpdateMouseTick();
    if (g_buffBarRequested)
    {
        CallService(services.showBuffIconsGump);
        // Cleared even when the entry is empty, so a request is not kept for a later frame.
        g_buffBarRequested = false;
    }
    UpdateSplashGump(platform::Ticks());
    UpdateGumps();
    if (g_speechEntry != nullptr && g_clientConfig.frameCounter)
        g_speechEntry->RenderFrameCounter();
    if (secondPassed)
        AgeSavedBarks();
}

// The player object takes the serial the server named (never 0).
void SyncPlayerSerial()
{
    if (g_playerMobile != nullptr && g_playerSerial != 0 && g_playerMobile->GetSerial() != g_playerSerial)
        g_playerMobile->SetSerial(g_playerSerial);
}

} // namespace

GameStepHooks CMainLoop::ClientGameStepHooks()
{
    GameStepHooks hooks;
    hooks.tickClock = SetTickTime;
    hooks.timers = [](int64_t seconds) { g_timerManager.CheckTimers(seconds); };
    hooks.world = RunWorldCadence;
    hooks.moviePlaying = IsMoviePlaying;
    hooks.movieRedraw = RedrawGumpsOverGameArea;
    hooks.animations = AdvanceAnimations;
    hooks.frame = RunFrameCadence;
    // The mouse is polled after each drawn frame, so a step that draws nothing does not poll it
    // here.
    hooks.draw = []
    {
        DrawClientFrame();
        PollMouse();
    };
    return hooks;
}

CMainLoop::CMainLoop(platform::IBackend& backend, GameStepHooks hooks)
    : m_backend(backend), m_step(std::move(hooks))
{
}

// Run calls this itself; a caller that drives RunPass directly calls it first, or the step clock
// measures from tick 0.
void CMainLoop::Start()
{
    m_passCounter = kPassCounterReload;
    m_step.Start(platform::Ticks());
}

int CMainLoop::Run()
{
    Start();
    while (RunPass())
    {
    }
    return m_exitCode;
}

bool CMainLoop::RunPass()
{
    // Counting down from 100, the serial is compared on the hundredth pass after Start and on
    // every hundredth after that.
    if (--m_passCounter <= 0)
    {
        m_passCounter = kPassCounterReload;
        SyncPlayerSerial();
    }
    CallService(Services().settingsUploadTick);

    platform::Message message;
    // Emptied before the network and the step, so the step sees the input that has arrived. The
    // quit message leaves at once and skips the rest of the pass.
    while (m_backend.PeekMessage(message))
    {
        if (!Handle(message))
            return false;
    }
    PumpNetwork();
    ServiceSound();
    m_step.CheckStep(platform::Ticks());
    return Idle();
}

bool CMainLoop::Handle(const platform::Message& message)
{
    if (message.kind == platform::MessageKind::Quit)
    {
        m_exitCode = message.ExitCode();
        return false;
    }
    platform::CMessageQueue& queue = m_backend.Messages();
    // The key message goes on to the window whether or not it made a command.
    if (const auto command = TranslateAccelerator(message, m_backend.Input().Modifiers()))
        queue.Send(platform::Message::User(kCommandMessage, *command));
    queue.Dispatch(message);
    // Repeated for each message, so a long queue does not hold up the sound or the translation
    // link until the pass ends.
    ServiceSound();
    PollTranslationServer();
    return true;
}

bool CMainLoop::Idle()
{
    // Read afresh, because the messages and the step have taken time since the pass began.
    const uint32_t now = platform::Ticks();
    uint32_t timeout = m_step.TimeToNextStep(now);
    // The wait is cut short so that PumpNetwork runs again soon; the minimum leaves the 0 of a
    // step already due as it is.
    if (HasOpenConnection())
        timeout = std::min<uint32_t>(timeout, 1);
    platform::CMessageQueue& queue = m_backend.Messages();
    // This replaces the 1 ms of an open connection and the 0 of a due step as well.
    if (m_endWhenIdle && m_step.StepsRun() > 0 && queue.IsEmpty() && !queue.HasTimers())
        timeout = platform::kWaitForever;
    // A step is due, so the pass ends without waiting; queued messages are taken at the start of
    // the next one.
    if (timeout == 0)
        return true;
    platform::Message message;
    // The wait has already taken this message from the queue, so it must be handled here or it
    // would be lost. Running out of time is no reason to stop the loop.
    if (m_backend.WaitMessage(message, timeout))
        return Handle(message);
    return true;
}
