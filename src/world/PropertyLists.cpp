/*
 * Caches the property lines the server sends for each object by serial, and runs the queue that
 * asks for them again once they are out of date. A revision notice either queues a request or
 * leaves an empty pending list; SendPropertyRequests turns the queue into packets,
 * AddPropertyEntry fills the list line by line, and OnPropertyListReceived closes the request. The
 * text builders work from what the cache holds and send nothing themselves. Cache and queue are
 * separate maps, so a serial can be in either, both or neither.
 */
#include "world/PropertyLists.h"

#include "core/WideString.h"
#include "core/WideText.h"
#include "data/Cliloc.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Item.h"
#include "world/ItemPropsGump.h"
#include "world/Mobile.h"
#include "world/ObjectInteractions.h"
#include "world/ObjectStore.h"

#include <array>
#include <vector>

PropertyCache g_propertyCache;
std::map<uint32_t, PropertyRequest> g_propertyRequests;
int32_t g_batchPropertyRequests = 0;

namespace
{

// Serials from 0x80000000 up become negative keys and so come first in walks over the cache.
int32_t Key(uint32_t serial)
{
    return static_cast<int32_t>(serial);
}

// Gives null both for a missing slot and for a slot without a list, so callers need not tell them
// apart.
CPropertyList* FindList(uint32_t serial)
{
    const auto found = g_propertyCache.find(Key(serial));
    return found != g_propertyCache.end() ? found->second.get() : nullptr;
}

// The limit is tested before the insertion and with ">", so the cache can reach 20001 slots here
// before 2000 of them go. A serial that already has a slot adds nothing and triggers no purge.
void PurgeBeforeNewSlot(uint32_t serial)
{
    if (!g_propertyCache.contains(Key(serial)) && g_propertyCache.size() > kPropertyCacheSlotLimit)
        PurgePropertyCache(kPropertyCachePurgeCount);
}

uint32_t LiftedItemSerial()
{
    return GetLiftedItemSerial();
}

bool IsRightButtonHeld()
{
    return platform::Backend().Input().IsButtonDown(platform::MouseButton::Right);
}

bool IsGameConnectionReady()
{
    const CGameConnection* const connection = GetCurrentConnection();
    return connection != nullptr && connection->IsGamePhase();
}

// A line's cliloc text with its arguments filled in and capitalised.
void AppendLine(CWideString& out, uint32_t cliloc, const char16_t* arguments)
{
    CWideString line;
    GetClilocString(line, static_cast<int32_t>(cliloc), false);
    if (arguments != nullptr && arguments[0] != 0)
        ApplyClilocArguments(line, arguments, static_cast<int32_t>(cliloc), false, false);
    line.Capitalize();
    out += line;
}

const char16_t* TextOf(const PropertyEntry& entry)
{
    return entry.text ? entry.text->c_str() : nullptr;
}

// Without a player the result is -1, so a requirement of 0 or more counts as not met.
int32_t PlayerStrength()
{
    return g_playerMobile != nullptr ? g_playerMobile->m_lastKnownStats[0] : -1;
}

} // namespace

// A pending list has revision 0, so a notice with a positive revision finds it outdated, while a
// notice with revision 0 does not.
bool IsPropertyListOutdated(uint32_t serial, int32_t revision)
{
    const CPropertyList* const list = FindList(serial);
    return list == nullptr || list->revision < revision;
}

void OnPropertyRevision(uint32_t serial, int32_t revision)
{
    if (!IsPropertyListOutdated(serial, revision))
        return;
    if (GetItemPropsMode() == kItemPropsSingleClick)
        InvalidateObjectProperties(serial);
    else
        QueuePropertyRequest(serial);
}

void InvalidateObjectProperties(uint32_t serial)
{
    // A list is reset to wait for a click only when its object is known and has no owner. Owned
    // and unknown objects are queued at once and keep their old lines until the answer comes.
    const CItem* const object = FindObjectBySerial(serial);
    if (object != nullptr && object->GetOwner() == nullptr)
        ResetPropertyList(serial);
    else
        QueuePropertyRequest(serial);
}

void QueuePropertyRequest(uint32_t serial)
{
    // A second call for a waiting serial neither sends it again nor restarts its timeout, because
    // try_emplace leaves the present entry alone.
    g_propertyRequests.try_emplace(serial);
}

void ResetPropertyList(uint32_t serial)
{
    PurgeBeforeNewSlot(serial);
    auto list = std::make_unique<CPropertyList>();
    list->state = CPropertyList::kStatePending;
    g_propertyCache[Key(serial)] = std::move(list);
}

void DropPropertyList(uint32_t serial)
{
    g_propertyCache.erase(Key(serial));
}

// Lines arrive one at a time and their order matters: the builders take the first entry as the
// name and the rest as properties.
void AddPropertyEntry(uint32_t serial, int32_t revision, uint32_t cliloc,
                      std::optional<std::u16string_view> text)
{
    // The purge runs before the slot is made. Afterwards it could remove the new slot itself and
    // leave the reference below dangling.
    PurgeBeforeNewSlot(serial);
    std::unique_ptr<CPropertyList>& slot = g_propertyCache[Key(serial)];
    // Lines of two revisions are not mixed: the first line with a different revision drops the
    // whole old list, including a pending one unless its revision 0 matches.
    if (slot != nullptr && slot->revision != revision)
        slot.reset();
    if (slot == nullptr)
    {
        slot = std::make_unique<CPropertyList>();
        slot->revision = revision;
    }
    slot->state = CPropertyList::kStateFilled;
    std::vector<PropertyEntry>& entries = slot->entries;
    // One erase is enough, since this function leaves at most one line per cliloc. The new line
    // goes to the end, so A, B followed by A becomes B, A.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->cliloc == cliloc)
        {
            entries.erase(it);
            break;
        }
    PropertyEntry entry;
    entry.cliloc = cliloc;
    if (text)
        entry.text = std::u16string(text->substr(0, kMaxPropertyTextUnits));
    entries.push_back(std::move(entry));
}

void OnPropertyListReceived(uint32_t serial)
{
    // Removing the request frees one of the 15 outstanding places for the next
    // SendPropertyRequests.
    g_propertyRequests.erase(serial);
    if (GetItemPropsPopupObject() == serial && FindItemPropsGump() != nullptr)
        RefreshItemPropsPopup(true);
    RelayoutWindowsForPropertyList(serial);
}

bool IsPropertyListPending(uint32_t serial)
{
    const CPropertyList* const list = FindList(serial);
    return list != nullptr && list->state == CPropertyList::kStatePending;
}

int32_t CountPropertyEntries(uint32_t serial)
{
    const CPropertyList* const list = FindList(serial);
    return list != nullptr ? static_cast<int32_t>(list->entries.size()) : 0;
}

bool HasHoverProperties(const CWorldObject* object)
{
    if (object == nullptr)
        return false;
    // This case is decided before the cast below, so it does not depend on the object being a
    // CStaticObject.
    if (object->IsRemovedWithCell() && object->IsContainer())
        return true;
    const auto* const item = dynamic_cast<const CStaticObject*>(object);
    if (item == nullptr)
        return false;
    struct Range
    {
        uint16_t first, last;
    };
    // Both ends of each range count, so 2979 and 3086 are in and 3087 is out.
    static constexpr Range kRanges[] = {{2979, 3086}, {3796, 3806},   {4453, 4484},
                                        {4759, 4766}, {15946, 15957}, {7976, 7977}};
    const uint16_t graphic = item->GetGraphic();
    for (const Range& range : kRanges)
        if (graphic >= range.first && graphic <= range.last)
            return true;
    return false;
}

// Works in two passes: the first drops expired and orphaned requests and counts those still
// awaiting an answer, the second fills the free places. An expired request is removed rather than
// sent again, so its object must be queued anew.
void SendPropertyRequests()
{
    // While the right button is down the queue stands still: nothing is sent, and nothing expires
    // until the next call after release.
    if (IsRightButtonHeld())
        return;
    if (!g_inWorld && !IsGameConnectionReady())
        return;
    const uint32_t now = platform::Ticks();
    const uint32_t lifted = LiftedItemSerial();
    size_t outstanding = 0;
    for (auto it = g_propertyRequests.begin(); it != g_propertyRequests.end();)
    {
        const uint32_t serial = it->first;
        const PropertyRequest& request = it->second;
        // Wrap-safe: the age of a sent request, never a stamp compared with now - 1500.
        bool keep = !(request.sent && TickDiff(now, request.sentAt) > kPropertyRequestTimeoutMs);
        // A request whose object is gone survives only for the lifted item or for something a shop
        // window lists, since these can lack an object in the store.
        if (keep && serial != lifted && FindObjectBySerial(serial) == nullptr)
            keep = IsListedByShopWindow(serial);
        if (!keep)
        {
            it = g_propertyRequests.erase(it);
            continue;
        }
        if (request.sent)
            ++outstanding;
        ++it;
    }
    if (outstanding >= kMaxOutstandingPropertyRequests)
        return;
    std::vector<uint32_t> batch;
    // Goes in ascending unsigned serial order. With 12 requests outstanding and 20 unsent, the
    // first 3 are sent and 17 wait for a later step.
    for (auto& [serial, request] : g_propertyRequests)
    {
        if (outstanding >= kMaxOutstandingPropertyRequests)
            break;
        if (request.sent)
            continue;
        request.sent = true;
        request.sentAt = platform::Ticks();
        ++outstanding;
        if (g_batchPropertyRequests == 1)
            batch.push_back(serial);
        else
        {
            std::array<uint8_t, 9> buffer{};
            (void)SendPacket(BuildPropertyRequestPacket(buffer, serial));
        }
    }
    if (!batch.empty())
    {
        // Room for 3 bytes and 15 serials of 4 bytes, 63 in all. The batch cannot grow past 15,
        // because each serial added also raises the outstanding count.
        std::array<uint8_t, 3 + 4 * kMaxOutstandingPropertyRequests> buffer{};
        (void)SendPacket(BuildPropertyListRequestPacket(buffer, batch));
    }
}

void RequestPendingPropertyLists()
{
    // The lists stay pending until their lines arrive, and repeated calls add no duplicate
    // requests. The cast turns the signed key back into the serial.
    for (const auto& [key, list] : g_propertyCache)
        if (list != nullptr && list->state == CPropertyList::kStatePending)
            QueuePropertyRequest(static_cast<uint32_t>(key));
}

void DeferPropertyRequests()
{
    // Ascending serial order, as the queue holds them.
    std::map<uint32_t, PropertyRequest> queued;
    // The swap empties the queue first, so requests already sent are forgotten too and no longer
    // count as outstanding.
    queued.swap(g_propertyRequests);
    for (const auto& [serial, request] : queued)
        ResetPropertyList(serial);
}

void PurgePropertyCache(size_t count)
{
    const uint32_t lifted = LiftedItemSerial();
    size_t removed = 0;
    // The three passes share one removed count. With a count of 2000, 500 slots of missing objects
    // and 700 of objects in the world, the last pass takes up to 800 more.
    const auto pass = [&](auto removable)
    {
        for (auto it = g_propertyCache.begin(); it != g_propertyCache.end() && removed < count;)
        {
            const auto serial = static_cast<uint32_t>(it->first);
            // Lifted serial 0 means nothing is lifted and protects no slot.
            if ((lifted != 0 && serial == lifted) || !removable(FindObjectBySerial(serial)))
            {
                ++it;
                continue;
            }
            it = g_propertyCache.erase(it);
            ++removed;
        }
    };
    pass([](const CItem* object) { return object == nullptr; });
    pass([](const CItem* object) { return object == nullptr || object->GetOwner() == nullptr; });
    pass([](const CItem*) { return true; });
}

void ClearPropertyCache()
{
    g_propertyRequests.clear();
    // The count equals the cache size, so only the lifted item's slot can remain.
    PurgePropertyCache(g_propertyCache.size());
}

void BuildObjectNameText(uint32_t serial, CWideString& out, bool centre, bool keepAmount)
{
    out = u"";
    if (centre)
        out += u"<CENTER>";
    // The [] lookup leaves a slot without a list for an unknown serial, which FindList then treats
    // like no slot.
    const std::unique_ptr<CPropertyList>& list = g_propertyCache[Key(serial)];
    if (list != nullptr && !list->entries.empty())
    {
        const PropertyEntry& first = list->entries.front();
        CWideString line;
        GetClilocString(line, static_cast<int32_t>(first.cliloc), false);
        const char16_t* arguments = TextOf(first);
        const bool dropAmount = first.cliloc == kAmountNameCliloc && !keepAmount;
        // Declared outside the block because arguments may point into it until the substitution
        // below is done.
        std::u16string fromTab;
        if (dropAmount)
        {
            // The amount (the first argument) stays empty: the arguments start at the first tab.
            const std::u16string_view text = arguments != nullptr ? arguments : u"";
            // The arguments "25", tab, "gold" become tab, "gold", so the name keeps its place as
            // the second argument. Without a tab nothing is left and the substitution is skipped.
            const size_t tab = text.find(u'\t');
            fromTab = tab != std::u16string_view::npos ? std::u16string(text.substr(tab)) : std::u16string();
            arguments = fromTab.c_str();
        }
        if (arguments != nullptr && arguments[0] != 0)
            ApplyClilocArguments(line, arguments, static_cast<int32_t>(first.cliloc), false, false);
        // An emptied amount can leave a space at the front; it goes before Capitalize, so that the
        // name's own first letter is the one raised.
        if (dropAmount && line.GetLength() > 0 && line.GetText()[0] == u' ')
        {
            const CWideString rest(line.GetText() + 1);
            line = rest;
        }
        line.Capitalize();
        out += line;
    }
    else if (const CItem* const object = FindObjectBySerial(serial); object != nullptr && !object->IsMobile())
    {
        // Only items get this fallback. A mobile without a list, or an unknown serial, yields no
        // name, just the centring tags if asked for.
        CWideString name = object->GetDisplayName();
        name.Capitalize();
        out += name;
    }
    if (centre)
        out += u"</CENTER>";
}

void BuildPropertyText(uint32_t serial, CWideString& out, bool centre, bool quiet)
{
    out = u"";
    const std::unique_ptr<CPropertyList>& list = g_propertyCache[Key(serial)];
    // Entry 0 is the name, so a list with a single entry has no properties to show.
    if (list != nullptr && list->entries.size() >= 2)
    {
        if (centre)
            out += u"<CENTER>";
        const int32_t strength = PlayerStrength();
        for (size_t i = 1; i < list->entries.size(); ++i)
        {
            const PropertyEntry& entry = list->entries[i];
            if (i > 1)
                out += u"<BR>";
            const char16_t* const arguments = TextOf(entry);
            // The line turns red only when the requirement exceeds the strength: 80 against 60 is
            // red, 80 against 80 is not.
            const bool tooStrong = entry.cliloc == kStrengthRequirementCliloc && arguments != nullptr &&
                                   WideToInt(arguments) > strength;
            if (tooStrong)
                out += u"<BASEFONT COLOR=#FF0000>";
            AppendLine(out, entry.cliloc, arguments);
            if (tooStrong)
                out += u"<BASEFONT COLOR=#FFFFFF>";
        }
        if (centre)
            out += u"</CENTER>";
        return;
    }
    // Here out is still empty, which lets a quiet caller tell that there is nothing to show.
    if (quiet)
        return;
    if (centre)
        out += u"<CENTER>";
    out += u"No significant properties...";
    if (centre)
        out += u"</CENTER>";
}
