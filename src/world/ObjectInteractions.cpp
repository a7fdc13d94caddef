/*
 * Carries out the player's actions on world objects and keeps overhead texts across an object's
 * deletion and return. A lift runs from PickUpObject through the reach test into g_liftedItem,
 * after which the item is released, g_dragging is set, the server is told and the drag window is
 * made; from then on the record stands for the item. Texts go from SaveObjectBarks into
 * g_savedBarks, where AgeSavedBarks drops the old ones, and RestoreObjectBarks moves those of a
 * matching serial back onto the new object.
 */
#include "world/ObjectInteractions.h"

#include "app/KeyCommands.h"
#include "comm/Journal.h"
#include "comm/SystemMessages.h"
#include "data/Language.h"
#include "gump/Gump.h"
#include "gump/GumpFactory.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "platform/Backend.h"
#include "platform/Keys.h"
#include "render/MapGump.h"
#include "windows/character/BarkGump.h"
#include "windows/character/CharacterServices.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Item.h"
#include "world/LineOfSight.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/StaticObject.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"

#include <algorithm>
#include <array>
#include <vector>

LiftedItem g_liftedItem;
bool g_dragging = false;
CGump* g_dragGump = nullptr;
uint32_t g_lastUsedObject = 0;

namespace
{

constexpr uint32_t kContainerTileFlag = 0x200000;
constexpr uint32_t kMapTileFlag = 0x100000;
constexpr uint32_t kStackableTileFlag = 0x800;
constexpr uint32_t kSightBlockingMask = 0x40;
constexpr int32_t kReachTiles = 3;
constexpr int32_t kEyeHeight = 12;
constexpr uint8_t kMaxSavedBarkAge = 4;
constexpr uint16_t kStaticNameHue = 995;

std::vector<SavedBark> g_savedBarks;

// Items (mobiles among them) are the dynamic static kinds.
CItem* AsItem(CWorldObject* object)
{
    // Both tests are needed before the cast: a plain static is of a static kind too, but is not
    // removed with its cell.
    return object != nullptr && object->IsStaticKind() && object->IsRemovedWithCell()
               ? static_cast<CItem*>(object)
               : nullptr;
}

const CItem* AsItem(const CWorldObject* object)
{
    return AsItem(const_cast<CWorldObject*>(object));
}

uint32_t TileFlagsOf(uint16_t graphic)
{
    return GetTerrainSource().GetStaticTileInfo(graphic).flags;
}

void SendDoubleClick(uint32_t serial)
{
    std::array<uint8_t, 16> buffer{};
    static_cast<void>(SendPacket(BuildDoubleClickPacket(buffer, serial)));
}

// The scroll graphics start a request of a kind instead of a plain double-click.
struct ScrollGraphic
{
    uint16_t graphic;
    int32_t kind;
};
constexpr ScrollGraphic kScrollGraphics[] = {
    {899, 2}, {3831, 2}, {3832, 2}, {3827, 1}, {3828, 1}, {3829, 0}, {3830, 0}, {3833, 0},
};

// The highest layer 1..29 of the mobile that holds the item; 0 when none does.
int16_t WornLayerOf(const CMobile& mobile, const CItem& item)
{
    for (int32_t layer = kLayerCount - 1; layer >= 1; --layer)
        if (mobile.GetLayerItem(layer) == &item)
            return static_cast<int16_t>(layer);
    return 0;
}

bool IsShiftHeld()
{
    return platform::Backend().Input().IsKeyDown(platform::kVkShift);
}

} // namespace

uint32_t GetLiftedItemSerial()
{
    return g_dragging ? g_liftedItem.serial : 0;
}

void ResetLiftedItem()
{
    g_liftedItem = LiftedItem{};
    g_dragging = false;
    g_dragGump = nullptr;
}

void UseObject(CWorldObject* object)
{
    CItem* const item = AsItem(object);
    if (item == nullptr)
        return;
    // Recorded before the branches below, so maps and scrolls count as last used even when no
    // double-click is sent.
    g_lastUsedObject = item->GetSerial();
    if (item->IsMapItem())
    {
        // A map that already has a window is only brought forward; the server is asked only when
        // none is found.
        if (CGump* const window = FindGumpForObject(item, false, false, g_topGump, false))
            window->BringToFront(0);
        else
            SendDoubleClick(item->GetSerial());
        return;
    }
    // A listed graphic sends its request and returns, so no double-click follows: 3828 starts a
    // request of kind 1 with the item's serial.
    for (const ScrollGraphic& scroll : kScrollGraphics)
        if (scroll.graphic == item->GetGraphic())
        {
            StartScrollRequest("scroll", scroll.kind, static_cast<int32_t>(item->GetSerial()));
            return;
        }
    SendDoubleClick(item->GetSerial());
}

void ShowStaticName(CWorldObject* object)
{
    // The newest-bark test keeps repeated clicks from stacking the same name over a static.
    if (object == nullptr || !object->IsStaticKind() || object->IsRemovedWithCell() ||
        object->GetNewestBark() != nullptr)
        return;
    auto* const statik = static_cast<CStaticObject*>(object);
    g_barkPrefixMode = kBarkPrefixYouSee;
    const CWideString name =
        GetDisplayNameOf(statik->GetGraphic(), statik->GetGraphicIncrement(), statik->GetAmount());
    // A null name is shown as an empty text, so no null pointer is passed on.
    ShowOverheadTextW(object, name.GetText() != nullptr ? name.GetText() : u"", kStaticNameHue, kSpeechFont,
                      GetLanguageCode(), nullptr);
}

bool IsObjectReachable(const CWorldObject* object)
{
    if (object == nullptr || g_playerMobile == nullptr)
        return false;
    const CWorldObject* outer = object;
    // For an item in a bag, range and sight are measured from its outermost owner, the object that
    // stands in the world.
    if (const CItem* const item = AsItem(object))
        outer = item->GetOutermostOwner();
    if (!outer->IsWithinRangeOfViewCentre(kReachTiles))
        return false;
    // The line ends at the player's eyes, not the feet: with the player at z 5 it runs to z 17.
    return LineOfSight(outer->GetX(), outer->GetY(), outer->GetZ(), g_playerMobile->GetX(),
                       g_playerMobile->GetY(), g_playerMobile->GetZ() + kEyeHeight, kSightBlockingMask);
}

void PickUpObject(CWorldObject* object, int32_t amount)
{
    CItem* const item = AsItem(object);
    // Mobiles pass AsItem too, so the player's own mobile has to be excluded by name.
    if (item == nullptr || item == g_playerMobile)
        return;
    // This comes before the reach test, so an item out of reach also leaves the target candidates.
    if (const int32_t category = ClassifyTargetCandidate(item); category != -1)
        RemoveTargetCandidate(item->GetSerial(), category);
    if (!IsObjectReachable(item))
        return;
    const auto tileFlags =
        TileFlagsOf(static_cast<uint16_t>(item->GetGraphic() + item->GetGraphicIncrement()));
    // With amount 0, a stackable pile of 50 opens the chooser, while holding Shift skips it and
    // lifts all 50. A nonzero amount, such as the chooser's answer, goes straight to the lift.
    if (amount == 0 && item->GetAmount() > 1 && (tileFlags & kStackableTileFlag) != 0 && !IsShiftHeld())
    {
        // The amount chooser lifts the chosen amount when it answers.
        CGump* const chooser = OpenGumpForObject(item, gumpkind::kStackChooser, nullptr, false, false);
        if (chooser != nullptr && IsLiveObject(chooser))
        {
            // Held at its middle, as if the player had grabbed it there.
            chooser->m_dragAnchorX = chooser->m_width / 2;
            chooser->m_dragAnchorY = chooser->m_height / 2;
            SetCaptureGump(chooser);
        }
        // Returns even when no chooser could be opened; nothing is lifted in that case.
        return;
    }
    // The record is reset first so that no container, mobile or layer stays from an earlier lift,
    // and it must be filled before Release, while the item can still be read.
    LiftedItem& lifted = g_liftedItem;
    lifted = LiftedItem{};
    lifted.sourceX = item->GetX();
    lifted.sourceY = item->GetY();
    lifted.sourceZ = item->GetZ();
    lifted.graphic = item->GetGraphic();
    lifted.displayedGraphic = item->GetDisplayedGraphic();
    lifted.graphicIncrement = item->GetGraphicIncrement();
    lifted.serial = item->GetSerial();
    lifted.hue = NormalizeHue(item->GetHue());
    lifted.displayedHue = NormalizeHue(item->GetDisplayedHue());
    lifted.amount = amount == 0 ? item->GetAmount() : static_cast<uint16_t>(amount);
    lifted.statusFlags = item->GetStatusFlags();
    lifted.tileFlags = tileFlags;
    // An owned item sets either ownerMobile with its layer or container, never both. With no owner
    // both stay null, and the source position tells where the item lay.
    if (CContainerItem* const owner = item->GetOwner())
    {
        if (owner->IsMobile())
        {
            lifted.ownerMobile = static_cast<CMobile*>(owner);
            lifted.layer = WornLayerOf(*lifted.ownerMobile, *item);
        }
        else
            lifted.container = owner;
    }
    // Local copies, so the packet below depends neither on the released item nor on the global
    // record.
    const uint32_t serial = lifted.serial;
    const uint16_t liftedAmount = lifted.amount;
    // It comes back only through the server or the reject handler, which rebuilds it from the record.
    item->Release();
    // The map window may still point to the item just released as its hovered one.
    if (IsLiveObject(g_mapGump))
        g_mapGump->ClearHoveredItem();
    g_dragging = true;
    std::array<uint8_t, 16> buffer{};
    static_cast<void>(SendPacket(BuildPickUpItemPacket(buffer, serial, liftedAmount)));
    g_dragGump = CreateDragGump();
}

bool IsInsideContainer(const CItem* object, const CItem* container)
{
    if (object == nullptr || container == nullptr)
        return false;
    // Bounded like the owner walk of the items themselves.
    int32_t depth = 0;
    // The walk starts at the owner, so an object does not count as inside itself. After 1024
    // owners it gives up and answers false, which ends a cyclic chain.
    for (const CItem* owner = object->GetOwner(); owner != nullptr && depth < 1024;
         owner = owner->GetOwner(), ++depth)
        if (owner == container)
            return true;
    return false;
}

int32_t GetContentCount(const CItem* container)
{
    if (container == nullptr || !container->IsContainer())
        return 0;
    return static_cast<const CContainerItem*>(container)->CountContents();
}

bool IsContainerGraphic(uint16_t graphic)
{
    return (TileFlagsOf(graphic) & kContainerTileFlag) != 0;
}

bool IsMapGraphic(uint16_t graphic)
{
    return (TileFlagsOf(graphic) & kMapTileFlag) != 0;
}

int32_t GetSpellbookSchool(uint16_t graphic)
{
    // Several graphics may share a school, as 3643 and 3834 do. IsSpellbookGraphic relies on 0
    // being kept for graphics that are not listed.
    switch (graphic)
    {
    case 3643:
    case 3834:
        return 1;
    case 8787:
        return 2;
    case 8786:
        return 3;
    case 9100:
        return 5;
    case 9120:
        return 6;
    case 11600:
        return 7;
    default:
        return 0;
    }
}

bool IsSpellbookGraphic(uint16_t graphic)
{
    return GetSpellbookSchool(graphic) != 0;
}

void RefreshGumpsOfObject(const CWorldObject* object, int32_t changeKind)
{
    if (object == nullptr || (changeKind != 1 && changeKind != 2))
        return;
    // A redraw may close windows: the walk starts again after each one.
    std::vector<CLiveRef<CGump>> redrawn;
    // Matching windows are collected before the first redraw, because a redraw may change the gump
    // list. One that an earlier redraw closed gives null from Get and is passed over.
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
        if (gump->IsStatusGump() && gump->m_owner == object)
            redrawn.emplace_back(gump);
    for (const CLiveRef<CGump>& gump : redrawn)
        if (CGump* const live = gump.Get())
            RedrawStatusGump(live);
}

int32_t GetTileAnimId(const CStaticObject* object)
{
    if (object == nullptr)
        return -1;
    const StaticTileData* const tile = GetStaticTileData(object->GetGraphic());
    // An object without tile data gives 0, which differs from the -1 for no object.
    return tile != nullptr ? tile->animationId : 0;
}

void SaveObjectBarks(const CWorldObject* object)
{
    if (object == nullptr)
        return;
    const CItem* const item = AsItem(object);
    const uint32_t serial = item != nullptr ? item->GetSerial() : 0;
    for (const CBarkGump* bark = GetNewestBark(object); bark != nullptr && IsLiveObject(bark);
         bark = bark->GetOlder())
    {
        SavedBark saved;
        saved.serial = serial;
        // The kind says which text field is filled; the other stays empty, and restoring reads
        // only the matching one.
        saved.kind = bark->IsAscii() ? 1 : 0;
        if (bark->IsAscii())
            saved.text = bark->GetText();
        else
            saved.wideText = static_cast<const CUnicodeBarkGump*>(bark)->GetWideText();
        saved.language = bark->GetLanguage();
        saved.hue = bark->GetHue();
        saved.font = bark->GetFont();
        // The unsigned tick values are stored as signed and cast back on restoring, which gives
        // the same 32 bits.
        saved.timing[0] = static_cast<int32_t>(bark->GetStartTick());
        saved.timing[1] = static_cast<int32_t>(bark->GetLife());
        AddSavedBark(saved);
    }
}

void AddSavedBark(const SavedBark& bark)
{
    g_savedBarks.push_back(bark);
    // The stored copy starts at age 0 whatever age the caller's record carries.
    g_savedBarks.back().age = 0;
}

void RestoreObjectBarks(CStaticObject* object)
{
    const CItem* const item = AsItem(object);
    if (item == nullptr)
        return;
    const uint32_t serial = item->GetSerial();
    // Taken out of the list first: showing a text may reach code that saves texts again.
    std::vector<SavedBark> restored;
    for (auto it = g_savedBarks.begin(); it != g_savedBarks.end();)
    {
        if (it->serial == serial)
        {
            restored.push_back(std::move(*it));
            // erase returns the following element, so the iterator advances only in the other
            // branch.
            it = g_savedBarks.erase(it);
        }
        else
            ++it;
    }
    // The journal had these texts when they were first shown.
    const bool wasSuppressed = g_journalSuppressed;
    g_journalSuppressed = true;
    for (const SavedBark& bark : restored)
    {
        // A live reference rather than a plain pointer: if showing the text ends this bark, Get no
        // longer returns it, and a new bark at the same address is not mistaken for it.
        const CLiveRef<CBarkGump> before(GetNewestBark(object));
        if (bark.kind == 1)
            object->AddBark(bark.text.c_str(), bark.hue, bark.font, nullptr, false);
        else
            ShowOverheadTextW(object, bark.wideText.c_str(), bark.hue, bark.font, bark.language.c_str(),
                              nullptr);
        // Showing a text may end the object itself. The loop is left with break, not return, so
        // that the journal flag is still put back.
        if (!IsLiveObject(object))
            break;
        // Trimming keeps the newest: a newest bark other than the one before is the text just shown.
        CBarkGump* const shown = GetNewestBark(object);
        // The old start tick and life are put back, so a returning text runs out when it would
        // have without the deletion.
        if (shown != nullptr && shown != before.Get())
            shown->SetTiming(static_cast<uint32_t>(bark.timing[0]), static_cast<uint32_t>(bark.timing[1]));
    }
    g_journalSuppressed = wasSuppressed;
}

void AgeSavedBarks()
{
    for (SavedBark& bark : g_savedBarks)
        ++bark.age;
    // A text saved at age 0 outlives four passes and goes on the fifth, when its age reaches 5.
    std::erase_if(g_savedBarks, [](const SavedBark& bark) { return bark.age > kMaxSavedBarkAge; });
}

size_t GetSavedBarkCount()
{
    return g_savedBarks.size();
}

void ClearSavedBarks()
{
    g_savedBarks.clear();
}
