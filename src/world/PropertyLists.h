#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CWideString;
class CWorldObject;

// Object property lists: per serial an ordered list of cliloc lines with tab-separated arguments, the first
// naming the object. The cache learns from revision packets when a list changed; changed lists are asked
// for through a queue that keeps at most 15 requests outstanding. The name and property texts built from a
// list (HTML for the HTML engine) feed the item-properties popup, name plates and vendor windows.

struct PropertyEntry
{
    uint32_t cliloc = 0;
    std::optional<std::u16string> text; // the arguments as received; none for a line without
};

class CPropertyList
{
public:
    static constexpr uint8_t kStateFilled = 0;
    static constexpr uint8_t kStatePending = 4; // emptied; asked for when the object is clicked

    void Clear() { entries.clear(); }

    std::vector<PropertyEntry> entries;
    int32_t revision = 0;
    uint8_t state = kStateFilled;
};

inline constexpr size_t kPropertyCacheSlotLimit = 20000;
inline constexpr size_t kPropertyCachePurgeCount = 2000;
inline constexpr size_t kMaxOutstandingPropertyRequests = 15;
inline constexpr uint32_t kPropertyRequestTimeoutMs = 1500;
// The units of a line's arguments that are kept.
inline constexpr size_t kMaxPropertyTextUnits = 511;
inline constexpr uint32_t kAmountNameCliloc = 1050039;
inline constexpr uint32_t kStrengthRequirementCliloc = 1061170;

// Keyed by the serial as a signed number, so walks go in ascending signed order. A slot may hold no list.
using PropertyCache = std::map<int32_t, std::unique_ptr<CPropertyList>>;
extern PropertyCache g_propertyCache;

struct PropertyRequest
{
    bool sent = false;
    uint32_t sentAt = 0; // tick count when sent
};
// Keyed by the serial as an unsigned number.
extern std::map<uint32_t, PropertyRequest> g_propertyRequests;
// 1: requests go batched in one packet 0xD6 per step; 0: one packet 0xBF sub-command 0x10 per serial.
extern int32_t g_batchPropertyRequests;

// True without a slot, without a list in it, or with an older revision (signed comparison).
[[nodiscard]] bool IsPropertyListOutdated(uint32_t serial, int32_t revision);
// A revision from the server: an outdated list is asked for, or in "Single Click" mode reset to wait for
// a click when its object lies in the world.
void OnPropertyRevision(uint32_t serial, int32_t revision);
void InvalidateObjectProperties(uint32_t serial);
// An existing request keeps its state.
void QueuePropertyRequest(uint32_t serial);
// The serial's list becomes an empty pending list of revision 0.
void ResetPropertyList(uint32_t serial);
// The serial's list and slot go (the start of a received list).
void DropPropertyList(uint32_t serial);
// One received line; a list of another revision is replaced, and an earlier line of the same cliloc goes.
void AddPropertyEntry(uint32_t serial, int32_t revision, uint32_t cliloc,
                      std::optional<std::u16string_view> text);
// The end of a received list: its request is answered and the windows showing it are refreshed.
void OnPropertyListReceived(uint32_t serial);
[[nodiscard]] bool IsPropertyListPending(uint32_t serial);
[[nodiscard]] int32_t CountPropertyEntries(uint32_t serial);
// Whether an object shows its properties on hover and click like movable items, mobiles and corpses.
[[nodiscard]] bool HasHoverProperties(const CWorldObject* object);

// Once per world step: drops old and orphaned requests and sends new ones up to 15 outstanding.
void SendPropertyRequests();
// Every pending list is queued.
void RequestPendingPropertyLists();
// Every queued request becomes a pending list again.
void DeferPropertyRequests();
// Removes up to count slots: first those whose object is gone, then those lying in the world, then any;
// never the lifted item's.
void PurgePropertyCache(size_t count);
// World entry: no requests, and every list but the lifted item's goes.
void ClearPropertyCache();

// The name line (the list's first entry, else the item's own name), HTML for the popup.
void BuildObjectNameText(uint32_t serial, CWideString& out, bool centre, bool keepAmount);
// The lines after the name, joined by "<BR>"; with fewer than two lines "No significant properties..."
// unless quiet.
void BuildPropertyText(uint32_t serial, CWideString& out, bool centre, bool quiet);
