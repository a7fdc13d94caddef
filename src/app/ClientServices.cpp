#include "app/ClientServices.h"

#include "app/ClientState.h"
#include "app/GameServices.h"
#include "app/OptionTables.h"
#include "app/Startup.h"
#include "data/Language.h"
#include "gump/Gump.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "media/SoundEffects.h"
#include "net/GameConnection.h"
#include "net/NetworkPump.h"
#include "platform/Backend.h"
#include "render/WorldView.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Terrain.h"
#include "world/Walking.h"

#include <algorithm>
#include <vector>

namespace
{

platform::Point MousePoint()
{
    return platform::Backend().Input().MousePosition();
}

void ClearRect(const Rectangle& rectangle, const CDrawTarget& target)
{
    for (int32_t y = rectangle.top; y < rectangle.bottom; ++y)
    {
        int32_t count = rectangle.Width();
        int32_t skip = 0;
        if (uint16_t* const row = target.Run(rectangle.left, y, count, skip))
            std::fill_n(row, count, uint16_t{0});
    }
}

// Shows what the gumps' present copied into the frame.
void ShowFrame(const Rectangle& area)
{
    platform::IBackend& backend = platform::Backend();
    const platform::CFrame& frame = backend.Frame();
    const Rectangle shown = IntersectRect(area, {0, 0, frame.Width(), frame.Height()});
    if (shown.IsEmpty())
        return;
    const platform::Rect rects[1] = {{shown.left, shown.top, shown.Width(), shown.Height()}};
    backend.PresentRects(rects);
}

// The gumps over the game area, presented (while a movie plays, the world view is not drawn).
void RedrawGumpsOverGameArea()
{
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    GetGameAreaOffset(offsetX, offsetY);
    const Rectangle area{offsetX, offsetY, offsetX + GetGameAreaWidth(), offsetY + GetGameAreaHeight()};
    DrawGumps(area, true);
    ShowFrame(area);
}

FocusKind FocusedGumpKind()
{
    // The text entry controls are not built yet, so a focused gump counts as some other gump.
    return IsLiveObject(g_focusGump) ? FocusKind::OtherGump : FocusKind::None;
}

void SendKeyToFocusGump(uint32_t code)
{
    if (CGump* const focus = g_focusGump; IsLiveObject(focus))
        focus->HandleKey(code);
}

bool AlwaysRunOption()
{
    return GetToggleOption(u"AlwaysRun") != 0;
}

bool FootstepsOption()
{
    return GetToggleOption(u"Footsteps") != 0;
}

// The player's own steps are heard close by; others' by their distance and direction.
void PlayFootstep(uint16_t sound, bool ownStep, int32_t x, int32_t y)
{
    if (ownStep)
        PlaySoundEffect(sound, 0, -1000, false, 14, true);
    else
        PlayWorldSoundEffect(sound, x, y, 1.0f, false, 14, true);
}

void PlayHurtSound(uint16_t sound)
{
    PlaySoundEffectIfEnabled(sound, 0, 0);
}

bool IsPlayerPlaced()
{
    return g_playerMobile != nullptr && !g_playerMobile->IsNotPlaced();
}

// Shut-down deletes the player before the connections; the world store's exit handler then finds it gone.
void DeletePlayerObject()
{
    if (g_playerMobile != nullptr)
        g_playerMobile->Release(); // its destructor forgets g_playerMobile
}

void SyncPlayerSerial()
{
    if (g_playerMobile != nullptr && g_playerSerial != 0 && g_playerMobile->GetSerial() != g_playerSerial)
        g_playerMobile->SetSerial(g_playerSerial);
}

} // namespace

void InstallGumpServices()
{
    GameServices& services = Services();
    services.updateGumps = UpdateGumps;
    services.selectGumpDC = SelectClientGumpDC;
    services.drawFrame = DrawClientFrame;
    services.redrawGumpsOverGameArea = RedrawGumpsOverGameArea;
    services.focusKind = FocusedGumpKind;
    services.focusGumpKey = SendKeyToFocusGump;
    // The focused gump, else the speech entry line; Escape's other uses come with their owners.
    services.handleKeyCommand = [](char16_t unit) { static_cast<void>(GumpCharacter(unit)); };
    services.leftButtonDown = GumpMouseDown;
    services.leftButtonUp = GumpMouseUp;
    services.rightButtonDown = GumpRightMouseDown;
    services.rightButtonUp = GumpRightMouseUp;
    services.mouseWheel = [](int32_t steps)
    {
        const platform::Point point = MousePoint();
        GumpMouseWheel(point.x, point.y, steps);
    };
    services.mouseTick = []
    {
        const platform::Point point = MousePoint();
        GumpInputTick(point.x, point.y);
    };
}

void RemoveGumpServices()
{
    GameServices& services = Services();
    services.updateGumps = nullptr;
    services.selectGumpDC = nullptr;
    services.drawFrame = nullptr;
    services.redrawGumpsOverGameArea = nullptr;
    services.focusKind = nullptr;
    services.focusGumpKey = nullptr;
    services.handleKeyCommand = nullptr;
    services.leftButtonDown = nullptr;
    services.leftButtonUp = nullptr;
    services.rightButtonDown = nullptr;
    services.rightButtonUp = nullptr;
    services.mouseWheel = nullptr;
    services.mouseTick = nullptr;
}

void SelectClientGumpDC()
{
    platform::CFrame& frame = platform::Backend().Frame();
    const PresentTarget target{frame.Pixels().data(), frame.Pitch(), frame.Width(), frame.Height()};
    SelectGumpDC(frame.Width(), frame.Height(), target);
}

void DrawClientFrame()
{
    if (g_quitting || !g_backBuffer.HasBuffer())
        return;
    // The world view only once the player is in the world; before that the cleared background stays.
    const bool inWorld = AskService(Services().isInWorld, false);
    std::vector<Rectangle> drawn;
    const CDrawTarget saved = GetDrawTarget();
    g_backBuffer.DrawDirtyRects(
        [&drawn, inWorld](const Rectangle& rectangle, const CDrawTarget& target)
        {
            ClearRect(rectangle, target);
            if (inWorld)
            {
                SetDrawTarget(target);
                DrawCellsInRect(rectangle);
            }
            drawn.push_back(rectangle);
        });
    SetDrawTarget(saved);
    if (drawn.empty())
        return;

    // Dirty rectangles are in view pixels; the gumps draw in window pixels. The last one presents the union
    // of all of them once, then the world pixels under the gumps are put back.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    GetGameAreaOffset(offsetX, offsetY);
    Rectangle presented;
    for (size_t index = 0; index < drawn.size(); ++index)
    {
        const Rectangle& view = drawn[index];
        const Rectangle screen{view.left + offsetX, view.top + offsetY, view.right + offsetX,
                               view.bottom + offsetY};
        UnionRect(&presented, &screen);
        DrawGumps(screen, index + 1 == drawn.size());
    }
    ShowFrame(presented);
}

void InstallNetworkServices()
{
    GameServices& services = Services();
    services.pumpNetwork = PumpNetwork;
    services.hasOpenConnection = HasOpenConnection;
    services.isInWorld = [] { return g_inWorld; };
    services.setTickTime = SetTickTime;
    services.sendKeepAlive = SendKeepAlive;
    // Every session and connection; the game connection step's own destroyer then finds nothing left.
    services.destroyAllConnections = ShutDownNetwork;
}

void RemoveNetworkServices()
{
    GameServices& services = Services();
    services.pumpNetwork = nullptr;
    services.hasOpenConnection = nullptr;
    services.isInWorld = nullptr;
    services.setTickTime = nullptr;
    services.sendKeepAlive = nullptr;
    services.destroyAllConnections = nullptr;
}

void InstallLanguageServices()
{
    GameServices& services = Services();
    services.languageCode = [] { return std::string(GetLanguageCode()); };
    services.computeLanguageIndex = GetLanguageIndex;
}

void InstallWorldServices()
{
    GameServices& services = Services();
    services.walkPlayer = StepPlayer;
    services.updateObjects = UpdateWorldObjects;
    services.deletePlayerObject = DeletePlayerObject;
    services.syncPlayerSerial = SyncPlayerSerial;

    // The mouse's walk range, the house designer, barks and the container windows come with their
    // owners; until then walking and mobiles use their defaults.
    WalkHooks walk;
    walk.alwaysRun = AlwaysRunOption;
    walk.playSound = PlayHurtSound;
    SetWalkHooks(walk);
    MobileHooks mobile;
    mobile.footstepsEnabled = FootstepsOption;
    mobile.playFootstep = PlayFootstep;
    mobile.randomBelow = RandomBelow;
    SetMobileHooks(mobile);
    SetPlayerPlacedTest(IsPlayerPlaced);
}

void RemoveWorldServices()
{
    GameServices& services = Services();
    services.walkPlayer = nullptr;
    services.updateObjects = nullptr;
    services.deletePlayerObject = nullptr;
    services.syncPlayerSerial = nullptr;
    SetWalkHooks({});
    SetMobileHooks({});
    SetPlayerPlacedTest(nullptr);
}
