#include "gump/SplashGump.h"

#include "app/ClientFrame.h"
#include "app/MainWindow.h"
#include "core/ClientConfig.h"
#include "gump/Gump.h"
#include "gump/GumpArt.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "platform/Clock.h"
#include "render/BackBuffer.h"
#include "render/SpanRoutines.h"

namespace
{

constexpr int32_t kSplashWidth = 640;
constexpr int32_t kSplashHeight = 480;

// The start-up picture: 640 x 480 at (0, 0), one frame holding the art.
class CSplashGump : public CGump
{
public:
    CSplashGump(int32_t art, uint32_t durationMs, SplashDoneCallback callback)
        : m_start(platform::Ticks()), m_duration(durationMs), m_callback(callback)
    {
        m_debugName = "Splash gump";
        m_artId = art;
        SetSize(kSplashWidth, kSplashHeight);
        SetFrameCount(1);
        PixelBlock& block = MakeFrame(0, kSplashWidth, kSplashHeight);
        DrawGumpArtToBlock(CopyRow, art, {0, 0, kSplashWidth, kSplashHeight}, 0, 0, block);
    }

    [[nodiscard]] bool IsDue(uint32_t nowMs) const { return nowMs - m_start >= m_duration; }
    [[nodiscard]] SplashDoneCallback Callback() const { return m_callback; }

    // Once a frame with the other gumps: the splash ends by itself when its time is over.
    void Update() override;

private:
    uint32_t m_start = 0;
    uint32_t m_duration = 0;
    SplashDoneCallback m_callback = nullptr;
};

// A handle: the splash may be deleted by the gump manager, and a later gump may take its address.
CLiveRef<CSplashGump> g_splash;

CSplashGump* LiveSplash()
{
    return g_splash.Get();
}

// Deletes the splash, then continues the start-up (exactly once: the splash is gone by then).
void FinishSplash(CSplashGump* splash)
{
    const SplashDoneCallback callback = splash->Callback();
    if (g_modalGump == splash)
        g_modalGump = nullptr;
    g_splash = {};
    splash->Destroy(1);
    g_backBuffer.RedrawWholeView();
    if (callback != nullptr)
        callback();
}

void CSplashGump::Update()
{
    if (IsDue(platform::Ticks()))
        FinishSplash(this);
}

} // namespace

void ShowSplashGump(int32_t gumpArt, uint32_t durationMs, SplashDoneCallback callback)
{
    if (LiveSplash() != nullptr)
        return;
    // The client leaves the world; the view and the window become 640 x 480 at (0, 0).
    g_inWorld = false;
    g_backBuffer.SetViewPosition(0, 0);
    g_backBuffer.SetGameAreaSize(kSplashWidth, kSplashHeight);
    SelectClientGumpDC();
    g_clientConfig.allowWindowResize = false;
    SetWindowClientRect(0, 0, kSplashWidth, kSplashHeight);

    auto* const splash = new CSplashGump(gumpArt, durationMs, callback);
    g_splash = CLiveRef<CSplashGump>(splash);
    AddGump(splash, nullptr);
    g_modalGump = splash;
    g_backBuffer.RedrawWholeView();
}

void UpdateSplashGump(uint32_t nowMs)
{
    CSplashGump* const splash = LiveSplash();
    if (splash != nullptr && splash->IsDue(nowMs))
        FinishSplash(splash);
}

bool IsSplashShown()
{
    return LiveSplash() != nullptr;
}

int32_t SplashGumpArt()
{
    const CSplashGump* const splash = LiveSplash();
    return splash != nullptr ? splash->m_artId : -1;
}

void DestroySplashGump()
{
    if (CSplashGump* const splash = LiveSplash())
    {
        if (g_modalGump == splash)
            g_modalGump = nullptr;
        g_splash = {};
        splash->Destroy(1);
    }
}
