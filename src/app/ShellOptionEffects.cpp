/*
 * Forwards option changes from the option store to the window, drawing, sound, music and world
 * code. StartClientState hands the one object to SetOptionEffects and StopClientState detaches it.
 * Methods that share a name with a free function call it with a leading ::, since the bare name
 * would call the method itself without end.
 */
#include "app/ShellOptionEffects.h"

#include "app/ClientFrame.h"
#include "app/MainWindow.h"
#include "app/OptionTables.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "platform/Backend.h"
#include "render/BackBuffer.h"
#include "render/CircleOfTransparency.h"
#include "render/GameAreaEdgeGump.h"
#include "world/ItemPropsGump.h"
#include "world/MultiCache.h"
#include "world/UpdateRange.h"

void CShellOptionEffects::SetFullScreen(bool on)
{
    if (platform::Backend().HasWindow())
        ::SetFullScreen(on);
}

bool CShellOptionEffects::IsFullScreen() const
{
    return ::IsFullScreen();
}

void CShellOptionEffects::SetGameAreaSize(int32_t width, int32_t height)
{
    // The new size goes in first, because the calls after it are given no size of their own.
    g_backBuffer.SetGameAreaSize(width, height);
    SelectClientGumpDC();
    FitWindowToGameArea();
    LayoutGameAreaEdges();
}

void CShellOptionEffects::SetSoundEnabled(bool on)
{
    ::SetSoundEnabled(on);
}

void CShellOptionEffects::SetMusicEnabled(bool on)
{
    ::SetMusicEnabled(on);
}

void CShellOptionEffects::SetSoundVolume(int32_t volume)
{
    ::SetSoundVolume(volume);
}

void CShellOptionEffects::SetMusicVolume(int32_t volume)
{
    ::SetMusicVolume(volume);
}

// The option store applies the mode it has just stored: nothing is stored again.
void CShellOptionEffects::SetItemPropsMode(int32_t mode)
{
    ::SetItemPropsMode(mode, false);
}

void CShellOptionEffects::OnColorOutOfRangeChanged()
{
    SetRangeColor(GetToggleOption(u"ColorOutOfRange") != 0);
}

CShellOptionEffects& ShellOptionEffects()
{
    // Built on the first call, so the pointer given to SetOptionEffects outlives the start-up
    // step.
    static CShellOptionEffects effects;
    return effects;
}

void CShellOptionEffects::TrimMultiCache(int32_t /*size*/)
{
    // The size is ignored; Trim gets no limit from here.
    g_multiCache.Trim();
}

void CShellOptionEffects::SetCircleTransRadius(int32_t radius)
{
    ::SetCircleTransRadius(radius);
}
