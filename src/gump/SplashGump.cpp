#include "gump/SplashGump.h"

#include "app/ClientConfig.h"
#include "app/MainWindow.h"
#include "platform/Clock.h"

namespace
{

struct Splash
{
    bool shown = false;
    int32_t art = -1;
    uint32_t start = 0;
    uint32_t duration = 0;
    SplashDoneCallback callback = nullptr;
};

Splash g_splash;

} // namespace

void ShowSplashGump(int32_t gumpArt, uint32_t durationMs, SplashDoneCallback callback)
{
    if (g_splash.shown)
        return;
    g_splash = {true, gumpArt, platform::Ticks(), durationMs, callback};
    SetWindowClientRect(0, 0, 640, 480);
    g_clientConfig.allowWindowResize = false;
}

void UpdateSplashGump(uint32_t nowMs)
{
    if (!g_splash.shown || nowMs - g_splash.start < g_splash.duration)
        return;
    const SplashDoneCallback callback = g_splash.callback;
    g_splash = {};
    if (callback != nullptr)
        callback();
}

bool IsSplashShown()
{
    return g_splash.shown;
}

int32_t SplashGumpArt()
{
    return g_splash.shown ? g_splash.art : -1;
}

void DestroySplashGump()
{
    g_splash = {};
}
