/*
 * Turns the pointer's place, a requested cursor type and the player's stance into one cursor
 * record, and converts between pointer position and image corner. A type request goes through
 * SetCursorType, where the busy count can override it; ChooseCursor later reads that type, adds
 * direction and stance, and keeps the resulting record, art id and size for the getters. The lock
 * covers the position and the choice, while the type, count and flags are atomics. InitCursors has
 * to run first, since it gives the records their art ids.
 */
#include "app/CursorState.h"

#include "net/GameConnection.h"
#include "render/BackBuffer.h"
#include "world/Mobile.h"

#include <array>
#include <atomic>
#include <mutex>

namespace
{

platform::CCriticalSection g_presentLock;
std::atomic<int32_t> g_cursorType{kCursorTypeArrows};
std::atomic<bool> g_cursorChanged{false};
// Counts nested busy sections, so an inner EndBusyCursor does not end an outer one.
std::atomic<int32_t> g_busyCount{0};
std::atomic<bool> g_cursorPolling{false};

// One lock for the records, the chosen record and the stored position: the timer thread and the main
// thread both read and write them.
std::mutex g_stateLock;
std::array<CursorRecord, kCursorRecordCount> g_records;
int32_t g_chosenRecord = -1;
int32_t g_chosenArt = -1;
int32_t g_chosenWidth = 0;
int32_t g_chosenHeight = 0;
// Holds the image corner, not the pointer; changing the chosen record without adjusting it would
// make the pointer jump by the difference in hot spots.
int32_t g_storedX = 0;
int32_t g_storedY = 0;

// The walk ellipse: 9 dx² + 16 dy² <= 409600 (half-width 213, half-height 160).
bool InWalkEllipse(int64_t dx, int64_t dy)
{
    // The edge counts as inside: dy 160 gives exactly 409600, while dx 213 gives 408321 and dx 214
    // gives 412164.
    return 9 * dx * dx + 16 * dy * dy <= 409600;
}

// The caller must already hold g_stateLock; the mutex is not recursive, so locking again here
// would hang.
void PointerLocked(int32_t& x, int32_t& y)
{
    x = g_storedX;
    y = g_storedY;
    if (g_chosenRecord >= 0 && g_records[g_chosenRecord].loaded)
    {
        x += g_records[g_chosenRecord].hotX;
        y += g_records[g_chosenRecord].hotY;
    }
}

void CentreOffset(int64_t& dx, int64_t& dy)
{
    int32_t x = 0;
    int32_t y = 0;
    GetMousePos(x, y);
    dx = int64_t{x} - (g_backBuffer.ViewX() + g_backBuffer.GetGameAreaHalfWidth());
    dy = int64_t{y} - (g_backBuffer.ViewY() + g_backBuffer.GetGameAreaHalfHeight());
}

void Publish(int32_t type)
{
    // The type is stored before the flag is raised, so a thread that takes the flag reads the new
    // type. Repeating the current type raises nothing.
    if (g_cursorType.exchange(type) != type)
        g_cursorChanged = true;
}

} // namespace

void InitCursors()
{
    const std::lock_guard lock(g_stateLock);
    g_records = {};
    for (int32_t type = 0; type < kCursorTypesPerStance; ++type)
    {
        // Types 0-7 and 8-15 share the arrow images; 17 has two images.
        const int32_t offset = type < 16 ? type % 8 : type - 8;
        const int32_t extra = type == kCursorTypeNormal ? 1 : 0;
        // The second image of type 17 pushes later types up by one: in war, 17 covers 0x605C and
        // 0x605D, so 18 starts at 0x605E.
        const int32_t war = 0x6053 + offset + (type > kCursorTypeNormal ? 1 : 0);
        const int32_t peace = 0x606A + offset + (type > kCursorTypeNormal ? 1 : 0);
        g_records[type].firstArt = war;
        g_records[type].lastArt = war + extra;
        g_records[type + kCursorTypesPerStance].firstArt = peace;
        g_records[type + kCursorTypesPerStance].lastArt = peace + extra;
    }
    g_chosenRecord = -1;
    g_chosenArt = -1;
    g_chosenWidth = 0;
    g_chosenHeight = 0;
    g_storedX = 0;
    g_storedY = 0;
    g_busyCount = 0;
    g_cursorType = kCursorTypeArrows;
    // Raised even if the type was already 0, so the next TakeCursorChanged reports a change after
    // a restart.
    g_cursorChanged = true;
    g_cursorPolling = false;
}

void DestroyCursors()
{
    g_cursorPolling = false;
    const std::lock_guard lock(g_stateLock);
    g_chosenRecord = -1;
    g_chosenArt = -1;
}

platform::CCriticalSection& PresentLock()
{
    return g_presentLock;
}

void SetCursorType(int32_t type)
{
    // A busy request inside the world with no count running starts one, so later requests stay
    // busy until EndBusyCursor.
    if (!g_inWorld)
        type = kCursorTypeNormal;
    else if (type == kCursorTypeBusy && g_busyCount <= 0)
        g_busyCount = 1;
    // Tested last, so a running busy count wins over both the request and the type used outside
    // the world.
    if (g_busyCount > 0)
        type = kCursorTypeBusy;
    Publish(type);
}

int32_t GetCursorType()
{
    return g_cursorType;
}

void ResetCursor(int32_t type)
{
    const bool arrow = (type >= 1 && type <= 8) || (type >= 31 && type <= 38);
    SetCursorType(arrow ? kCursorTypeArrows : kCursorTypeNormal);
}

void BeginBusyCursor()
{
    // Changes the count alone; the visible type follows at the next SetCursorType.
    ++g_busyCount;
}

void EndBusyCursor()
{
    int32_t count = g_busyCount;
    // A failed exchange reloads count, so the zero test is repeated on the fresh value and
    // concurrent calls cannot push it negative.
    while (count > 0 && !g_busyCount.compare_exchange_weak(count, count - 1))
    {
    }
}

int32_t GetBusyCount()
{
    return g_busyCount;
}

void SetCursorPolling(bool on)
{
    g_cursorPolling = on;
}

bool IsCursorPolling()
{
    return g_cursorPolling;
}

void GetMousePos(int32_t& x, int32_t& y)
{
    const std::lock_guard lock(g_stateLock);
    PointerLocked(x, y);
}

void StoreMousePos(int32_t x, int32_t y)
{
    const std::lock_guard lock(g_stateLock);
    // Inverse of PointerLocked: pointer 105 with hot spot 5 is stored as 100 and read back as 105.
    if (g_chosenRecord >= 0 && g_records[g_chosenRecord].loaded)
    {
        x -= g_records[g_chosenRecord].hotX;
        y -= g_records[g_chosenRecord].hotY;
    }
    g_storedX = x;
    g_storedY = y;
}

void GetStoredMousePos(int32_t& x, int32_t& y)
{
    const std::lock_guard lock(g_stateLock);
    x = g_storedX;
    y = g_storedY;
}

void GetCursorImageSize(int32_t& width, int32_t& height)
{
    const std::lock_guard lock(g_stateLock);
    width = g_chosenWidth;
    height = g_chosenHeight;
}

// Sector borders lie at slopes 2 and 1/2. With dx 10, dy -21 gives 0, -20 gives 1, -5 gives 2, 5
// gives 3 and 20 gives 4. The centre itself, 0 and 0, falls through to 0.
int32_t MouseDirectionOf(int64_t dx, int64_t dy)
{
    if (dx > 0)
    {
        if (dy < -2 * dx)
            return 0;
        if (2 * dy < -dx)
            return 1;
        if (2 * dy < dx)
            return 2;
        if (dy < 2 * dx)
            return 3;
        return 4;
    }
    if (dy > -2 * dx)
        return 4;
    if (2 * dy > -dx)
        return 5;
    if (2 * dy > dx)
        return 6;
    if (dy <= 2 * dx)
        return 0;
    return 7;
}

int32_t GetMouseDirection(bool anywhere)
{
    int32_t x = 0;
    int32_t y = 0;
    GetMousePos(x, y);
    const int64_t left = g_backBuffer.ViewX();
    const int64_t top = g_backBuffer.ViewY();
    // The left and top edges belong to the area, the right and bottom ones do not.
    const bool inside = x >= left && y >= top && x < left + g_backBuffer.GetGameAreaWidth() &&
                        y < top + g_backBuffer.GetGameAreaHeight();
    if (!anywhere && !inside)
        return -1;
    return MouseDirectionOf(x - (left + g_backBuffer.GetGameAreaHalfWidth()),
                            y - (top + g_backBuffer.GetGameAreaHalfHeight()));
}

bool IsMouseInWalkRange()
{
    int64_t dx = 0;
    int64_t dy = 0;
    CentreOffset(dx, dy);
    return InWalkEllipse(dx, dy);
}

void ChooseCursor()
{
    // The pointer is read before the lock below is taken, because GetMousePos locks the same
    // mutex.
    const int32_t direction = GetMouseDirection(false);
    const CPlayerMobile* const player = g_playerMobile;
    const bool peace = player == nullptr || !player->IsWarMode();
    int64_t dx = 0;
    int64_t dy = 0;
    CentreOffset(dx, dy);
    int32_t index = g_cursorType;
    if (index == kCursorTypeArrows)
    {
        // Records 8-15 serve the walk range and 0-7 the run range: direction 2 inside the ellipse
        // gives 10, and 33 in peace.
        if (direction == -1)
            index = kCursorTypeNormal;
        else
            index = InWalkEllipse(dx, dy) ? direction + 8 : direction;
    }
    if (peace)
        index += kCursorTypesPerStance;
    if (index < -1 || index >= kCursorRecordCount)
        return;
    const std::lock_guard lock(g_stateLock);
    if (index == g_chosenRecord)
        return;
    g_cursorChanged = true;
    // The pointer stays where it is: the stored corner moves with the new record's hot spot.
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    // Must come before g_chosenRecord changes, as it adds the old hot spot. Corner 100 with hot
    // spot 5 is pointer 105; a new hot spot of 12 moves the corner to 93.
    PointerLocked(pointerX, pointerY);
    g_chosenRecord = index;
    g_storedX = pointerX;
    g_storedY = pointerY;
    if (index >= 0 && g_records[index].loaded)
    {
        g_storedX -= g_records[index].hotX;
        g_storedY -= g_records[index].hotY;
    }
    if (index >= 0)
    {
        g_chosenWidth = g_records[index].width;
        g_chosenHeight = g_records[index].height;
        g_chosenArt = g_records[index].firstArt;
    }
    else
    {
        g_chosenWidth = 0;
        g_chosenHeight = 0;
        g_chosenArt = -1;
    }
}

int32_t GetChosenCursorRecord()
{
    const std::lock_guard lock(g_stateLock);
    return g_chosenRecord;
}

int32_t GetChosenCursorArt()
{
    const std::lock_guard lock(g_stateLock);
    return g_chosenArt;
}

bool TakeCursorChanged()
{
    // Reading and clearing in one step keeps a change raised by another thread in between from
    // being lost.
    return g_cursorChanged.exchange(false);
}

CursorRecord& CursorRecordAt(int32_t index)
{
    // The index wraps at the record count, so 46 reaches record 0.
    return g_records[static_cast<size_t>(index) % g_records.size()];
}
