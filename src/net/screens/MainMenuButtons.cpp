/*
 * Adds the shared column of menu buttons to a login screen and holds the callbacks behind them.
 * AddMainMenuButtons picks the buttons by the kind and debug name of the gump it is given, so that
 * name must be set before the call. The web callbacks take their address from the one MenuWebPages
 * object at the moment of the click, so a changed setting applies at once. Quitting and replaying
 * the intro act on global session state instead.
 */
#include "net/screens/MainMenuButtons.h"

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "core/Log.h"
#include "data/Language.h"
#include "gump/Gump.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "media/MediaServices.h"
#include "net/GameConnection.h"
#include "net/LoginFlow.h"
#include "net/PacketBuilders.h"
#include "platform/Backend.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace
{

struct MenuButton
{
    int32_t x;
    int32_t y;
    int32_t normal;
    int32_t pressed;
    int32_t over;
    int32_t toolTip;
    ButtonCallback callback;
};

constexpr int32_t kNoToolTip = -1;

bool BeginsWithNoCase(const char* text, const char* prefix)
{
    // A text shorter than the prefix fails at its terminator, so "en" does not match "enu". The
    // casts keep negative char values away from tolower, where they would be undefined.
    for (; *prefix != 0; ++text, ++prefix)
        if (*text == 0 || std::tolower(static_cast<unsigned char>(*text)) !=
                              std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

void AddButton(CGump* gump, const MenuButton& entry)
{
    auto* const button = new CButtonGump(entry.x, entry.y, 0, CButtonGump::kClickOnRelease, 0, entry.callback,
                                         entry.normal, entry.pressed, 0);
    button->m_hoverArt = entry.over;
    button->m_toolTipId = entry.toolTip;
    AddGump(button, gump);
}

void OpenPage(const char* url)
{
    // Full screen is left first, so that the browser does not open behind the game.
    LeaveFullScreen();
    OpenUrlInBrowser(url);
}

} // namespace

MenuWebPages& GetMenuWebPages()
{
    static MenuWebPages pages;
    return pages;
}

bool IsSystemLanguageEnglish()
{
    const std::string language = GetSystemLanguageCode();
    return language.empty() || BeginsWithNoCase(language.c_str(), "enu");
}

void AddMainMenuButtons(CGump* gump)
{
    if (gump == nullptr)
        return;
    static constexpr MenuButton kAlways[] = {
        {14, 146, 5519, 5521, 5520, 100000, OpenAccountWebPage},
        {555, 4, 5513, 5515, 5514, 100011, QuitFromMenu},
        {14, 205, 5522, 5524, 5523, 100001, OpenSignUpWebPage},
        {14, 354, 5525, 5527, 5526, 100002, OpenSupportWebPage},
    };
    for (const MenuButton& button : kAlways)
        AddButton(gump, button);
    if (gump->IsAcctLoginGump())
        AddButton(gump, {14, 306, 5510, 5512, 5511, 100005, ReplayIntroMovie});
    AddButton(gump, {14, 330, 5507, 5509, 5508, 100006, ShowCreditsFromMenu});
    const char* const name = gump->GetDebugName();
    // Compares the first 14 characters, the full length of "AcctLogin gump", so a longer name with
    // that beginning matches too. This button uses one picture for all three faces.
    if (IsSystemLanguageEnglish() && name != nullptr && std::strncmp(name, "AcctLogin gump", 14) == 0)
        AddButton(gump, {50, 383, 9013, 9013, 9013, kNoToolTip, OpenRatingsWebPage});
}

void OpenAccountWebPage(CGump*)
{
    const MenuWebPages& pages = GetMenuWebPages();
    const char* const language = GetLanguageCode();
    // Reading index 3 is valid because three characters have already matched. "JPN" gets the
    // Japanese page, while "jpnx" falls back to the general one.
    OpenPage(language != nullptr && BeginsWithNoCase(language, "jpn") && language[3] == 0
                 ? pages.accountJapanese
                 : pages.account);
}

void QuitFromMenu(CGump*)
{
    // Leaves the message loop instead of ending the process under the button's own call: the exit list
    // still runs, and nothing is sent or saved.
    g_quitting = true;
    platform::Backend().Messages().PostQuit(0);
}

void OpenSignUpWebPage(CGump*)
{
    OpenPage(GetMenuWebPages().signUp);
}

void OpenSupportWebPage(CGump*)
{
    OpenPage(GetMenuWebPages().support);
}

void OpenRatingsWebPage(CGump*)
{
    OpenPage(GetMenuWebPages().ratings);
}

void ReplayIntroMovie(CGump*)
{
    std::array<uint8_t, 16> buffer{};
    // The notice has to go out before the connection is closed. The session flags are then cleared
    // before EnsureGameConnection, so the new connection does not start with the old session's
    // state. An empty packet is not sent.
    const PacketSpan notice = BuildDisconnectNoticePacket(buffer);
    if (!notice.empty())
        static_cast<void>(SendPacket(notice));
    CloseGameConnection();
    g_playing = false;
    g_sessionActive = false;
    g_gameLoginSent = false;
    static_cast<void>(EnsureGameConnection());
    if (!PlayMovie("intro.bik", 3, true))
        LogMessage("The intro movie could not be played; the menu stays");
}

void ShowCreditsFromMenu(CGump*)
{
    LogMessage("The credits screen is not part of this client yet");
}
