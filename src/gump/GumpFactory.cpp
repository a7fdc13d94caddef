/*
 * Opens windows by number and reuses one that already shows what was asked for. OpenGumpForObject
 * first looks for a window of the owner, then for an open options, journal or ability book window,
 * and only then builds a new one. An open radar is replaced instead of raised. A reused window
 * goes through Raise, while a new one is linked in by AddGump, except the ability book, which adds
 * itself. Cascading containers take their place from a shared position that moves on with each
 * request.
 */
#include "gump/GumpFactory.h"

#include "app/OptionTables.h"
#include "gump/Gump.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/html/StackGump.h"
#include "platform/MessageBox.h"
#include "render/SpanRoutines.h"
#include "windows/character/CharacterServices.h"
#include "windows/world/WorldWindowServices.h"

namespace
{

constexpr int32_t kCascadeStep = 16;
constexpr int32_t kOptionsSecondArt = 5001;

// Brings an open window forward, back from minimised and onto the screen.
CGump* Raise(CGump* gump)
{
    gump->BringToFront(0);
    // The gump is used further only if it is still live after BringToFront; otherwise the caller
    // gets null.
    if (!IsLiveObject(gump))
        return nullptr;
    gump->Restore();
    gump->ClampToScreen();
    return gump;
}

template <typename Test> CGump* FindTopLevel(Test test)
{
    // The walk starts at the top, so of several matches the topmost wins. It ends at the first
    // gump that is not live, because its link can't be followed.
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
        if (test(*gump))
            return gump;
    return nullptr;
}

} // namespace

void NextContainerPosition(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    // The step is taken before the test, and each axis wraps on its own. With a width of 200 on an
    // 800 pixel screen, x goes from 560 to 576 (right edge 776, below 784), and the next step to
    // 592 reaches 792, so x returns to 16 while y carries on.
    g_nextContainerPos.x += kCascadeStep;
    g_nextContainerPos.y += kCascadeStep;
    if (g_nextContainerPos.x + width >= GetGumpScreenWidth() - kCascadeStep)
        g_nextContainerPos.x = kCascadeStep;
    if (g_nextContainerPos.y + height >= GetGumpScreenHeight() - kCascadeStep)
        g_nextContainerPos.y = kCascadeStep;
    x = g_nextContainerPos.x;
    y = g_nextContainerPos.y;
}

CGump* OpenGumpForObject(CWorldObject* owner, int32_t kind, CGump* parent, bool isContainer, bool wantStatus)
{
    using namespace gumpkind;
    // This lookup runs before the checks by kind, so an owner's open window is raised before
    // another is closed or built. With no owner, only the checks by kind below can find an open
    // window.
    if (owner != nullptr)
        if (CGump* const open =
                FindGumpForObject(owner, kind == kPaperdoll, kind == kShop, g_topGump, wantStatus))
            return Raise(open);

    if (kind == kOptions)
        if (CGump* const options = FindTopLevel([](const CGump& g) { return g.IsOptionsGump(); }))
            return Raise(options);
    if (kind == kRadarLarge || kind == kRadarSmall)
        if (CGump* const radar = FindTopLevel([](const CGump& g) { return g.IsRadarGump(); }))
        {
            // Asking for the radar while one is open switches its size.
            const int32_t x = radar->m_x;
            const int32_t y = radar->m_y;
            const int32_t nextKind = GetRadarMapSize(radar) <= 100 ? kRadarSmall : kRadarLarge;
            radar->Destroy(1);
            CGump* const switched = OpenGumpForObject(nullptr, nextKind, parent, false, false);
            if (!IsLiveObject(switched))
                return nullptr;
            // The new radar was already added by the inner call. It takes the old one's corner
            // without limits, and ClampToScreen then corrects that for the new size.
            switched->MoveTo(x, y, false);
            switched->ClampToScreen();
            return switched;
        }
    if (kind == kJournal)
        if (CGump* const journal = FindTopLevel([](const CGump& g) { return g.IsJournalGump(); }))
            return Raise(journal);
    if (kind == kCombatAbilityBook)
        if (CGump* const book = FindTopLevel([](const CGump& g) { return g.IsCombatAbilityBookGump(); }))
            return Raise(book);
    // A shop already open for this owner was raised above, so the shops closed here belong to
    // others. The callback destroys the gump it is given, so a plain loop would read m_next from a
    // destroyed gump.
    if (kind == kShop)
        WalkTopLevelGumps(g_walkCursor,
                          [](CGump* gump)
                          {
                              if (gump->IsShopGump())
                                  gump->Destroy(1);
                          });

    // The picture's size places the paperdoll, containers and plain windows (only those: the other kinds
    // are no art numbers).
    int32_t width = 0;
    int32_t height = 0;
    const bool windowKind = kind == kJournal || kind == kStatusBar || kind == kShop ||
                            kind == kStackChooser || kind == kOptions || kind == kRadarLarge ||
                            kind == kRadarSmall;
    if (!windowKind)
        GetGumpArtSize(kind, width, height);
    const int32_t screenWidth = GetGumpScreenWidth();
    CGump* gump = nullptr;
    switch (kind)
    {
    case kJournal:
        gump = CreateJournalGump(0, 0);
        break;
    case kStatusBar:
        gump = CreateStatusGump(owner, owner == nullptr || !IsPlayerObject(owner));
        break;
    case kPaperdoll:
        gump = CreatePaperdollGump(owner, screenWidth - width, 0);
        break;
    case kShop:
        // Without an owner the gump stays null and the live check after the switch returns null,
        // though open shops have been closed by then.
        if (owner != nullptr)
            gump = CreateShopGump(owner, 150, 5);
        break;
    case kStackChooser:
    {
        int32_t mouseX = 0;
        int32_t mouseY = 0;
        GetGumpMousePosition(mouseX, mouseY);
        gump = CreateStackGump(owner, mouseX - 50, mouseY - 37);
        break;
    }
    case kOptions:
        if (GumpArtWidth(kOptions) == 0 || GumpArtWidth(kOptionsSecondArt) == 0)
        {
            platform::ShowMessageBox("Error", "Missing ClientCfg GUMP art!", platform::MessageBoxIcon::Error);
            return nullptr;
        }
        gump = CreateOptionsGump();
        break;
    case kRadarLarge:
    case kRadarSmall:
        gump = CreateRadarGump(kind, 0, 0);
        break;
    case kCombatAbilityBook:
        // It places and adds itself.
        return CreateCombatAbilityBookGump();
    default:
        if (isContainer)
        {
            // The default place is 10 pixels from the top and right edges. NextContainerPosition
            // overwrites both values when the option is on.
            int32_t x = screenWidth - width - 10;
            int32_t y = 10;
            if (GetToggleOption(u"OffsetGumps") != 0)
                NextContainerPosition(width, height, x, y);
            gump = CreateContainerGump(owner, kind, x, y, width, height);
        }
        else
        {
            // A window with no class of its own shows its art.
            gump = new CGump(screenWidth - width, 0, 0, owner, 1, width, height);
            // ClampToScreen looks up the window's size by this art number, so it must match the
            // picture drawn into frame 0.
            gump->m_artId = kind;
            PixelBlock& block = gump->MakeFrame(0, width, height);
            DrawGumpArtToBlock(CopyRow, kind, {0, 0, width, height}, 0, 0, block);
        }
        break;
    }
    // Stops a kind that built nothing before AddGump would link it.
    if (!IsLiveObject(gump))
        return nullptr;
    AddGump(gump, parent, 1);
    return gump;
}
