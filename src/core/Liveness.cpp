#include "core/Liveness.h"

#include "core/Memory.h"

#include <array>
#include <atomic>
#include <bit>
#include <mutex>
#include <vector>

namespace
{

// Addresses fall into 1024 slots (few enough to stay in cache, enough that the objects asked about in a
// frame seldom share one): a thread keeps its last answer for each, and each counts the lives begun or
// ended at its addresses, so an answer is known to hold while its slot's count has not moved.
constexpr size_t kSlots = 1024;

size_t SlotOf(const void* address)
{
    // Fibonacci hashing spreads the aligned addresses of neighbouring objects over the slots.
    const auto bits = reinterpret_cast<uintptr_t>(address) * uint64_t{0x9E3779B97F4A7C15};
    return static_cast<size_t>(bits >> 54);
}

// Address -> identity of the object living there. Open addressing with linear probing: a life that
// begins or ends touches a line or two of one array and allocates nothing (a node-based map took a
// malloc and a free, and two divisions, per object).
class CIdentityTable
{
public:
    [[nodiscard]] uint64_t Find(const void* const address) const
    {
        if (address == nullptr || m_entries.empty())
            return 0;
        for (std::size_t i = HomeOf(address);; i = (i + 1) & Mask())
        {
            const Entry& entry = m_entries[i];
            if (entry.address == address)
                return entry.identity;
            if (entry.address == nullptr)
                return 0;
        }
    }

    void Set(const void* const address, const uint64_t identity)
    {
        if ((m_size + 1) * 2 > m_entries.size())
            Grow();
        std::size_t i = HomeOf(address);
        while (m_entries[i].address != nullptr && m_entries[i].address != address)
            i = (i + 1) & Mask();
        if (m_entries[i].address == nullptr)
            ++m_size;
        m_entries[i] = {address, identity};
    }

    void Erase(const void* const address)
    {
        if (address == nullptr || m_entries.empty())
            return;
        std::size_t hole = HomeOf(address);
        while (m_entries[hole].address != address)
        {
            if (m_entries[hole].address == nullptr)
                return;
            hole = (hole + 1) & Mask();
        }
        // Entries after the hole that probed past it move back into it, so that no search stops early.
        for (std::size_t i = (hole + 1) & Mask(); m_entries[i].address != nullptr; i = (i + 1) & Mask())
        {
            const std::size_t home = HomeOf(m_entries[i].address);
            const bool homeAfterHole = ((i - home) & Mask()) < ((i - hole) & Mask());
            if (homeAfterHole)
                continue;
            m_entries[hole] = m_entries[i];
            hole = i;
        }
        m_entries[hole] = {};
        --m_size;
    }

    [[nodiscard]] std::size_t Size() const { return m_size; }

private:
    struct Entry
    {
        const void* address = nullptr; // null: free
        uint64_t identity = 0;
    };

    static constexpr std::size_t kFirstCapacity = 1024;

    [[nodiscard]] std::size_t Mask() const { return m_entries.size() - 1; }

    [[nodiscard]] std::size_t HomeOf(const void* const address) const
    {
        const auto bits = reinterpret_cast<uintptr_t>(address) * uint64_t{0x9E3779B97F4A7C15};
        return static_cast<std::size_t>(bits >> m_shift);
    }

    void Grow()
    {
        std::vector<Entry> old = std::move(m_entries);
        const std::size_t capacity = old.empty() ? kFirstCapacity : old.size() * 2;
        m_entries.assign(capacity, Entry{});
        m_shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        m_size = 0;
        for (const Entry& entry : old)
            if (entry.address != nullptr)
                Set(entry.address, entry.identity);
    }

    std::vector<Entry> m_entries; // a power of two long, at most half full
    unsigned m_shift = 64;
    std::size_t m_size = 0;
};

// Every write below happens under the lock; the counts are atomic only for the readers without it.
struct LiveRegistry
{
    std::mutex lock;
    uint64_t lastIdentity = 0;
    CIdentityTable identities;
    std::atomic<uint64_t> ended{0};                      // lives ended since start
    std::array<std::atomic<uint64_t>, kSlots> changes{}; // per slot
};

// One writer at a time (the lock), so a load and a store count as well as a locked add, and cost less.
void BumpUnderLock(std::atomic<uint64_t>& count)
{
    count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// Never destroyed: objects with static storage may die after any other static.
LiveRegistry& Registry()
{
    static LiveRegistry* registry = new LiveRegistry;
    return *registry;
}

uint64_t Register(const CLiveObject* object)
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    const uint64_t identity = ++registry.lastIdentity;
    registry.identities.Set(object, identity);
    BumpUnderLock(registry.changes[SlotOf(object)]);
    return identity;
}

void Unregister(const CLiveObject* object)
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.identities.Erase(object);
    BumpUnderLock(registry.ended);
    BumpUnderLock(registry.changes[SlotOf(object)]);
}

// This thread's last answer per slot. The renderer asks about the same few objects many times a frame,
// and the registry's lock and lookup cost more than the drawing around them.
struct RecentAnswer
{
    const void* address = nullptr;
    uint64_t identity = 0;
    uint64_t changes = ~uint64_t{0}; // the slot's count when the answer was given
};
thread_local std::array<RecentAnswer, kSlots> t_recentAnswers;

// The identity of the object living at the address, 0 when none does.
uint64_t IdentityAt(const CLiveObject* object)
{
    if (!IsLivePointer(object))
        return 0;
    LiveRegistry& registry = Registry();
    const size_t slot = SlotOf(object);
    RecentAnswer& recent = t_recentAnswers[slot];
    if (recent.address == object && recent.changes == registry.changes[slot].load(std::memory_order_acquire))
        return recent.identity;
    std::lock_guard guard(registry.lock);
    const uint64_t identity = registry.identities.Find(object);
    recent = {object, identity, registry.changes[slot].load(std::memory_order_relaxed)};
    return identity;
}

} // namespace

CLiveObject::CLiveObject() noexcept : m_livenessWord(kLiveWord), m_identity(Register(this)) {}

CLiveObject::CLiveObject(const CLiveObject& /*other*/) noexcept
    : m_livenessWord(kLiveWord), m_identity(Register(this))
{
}

CLiveObject::CLiveObject(CLiveObject&& /*other*/) noexcept
    : m_livenessWord(kLiveWord), m_identity(Register(this))
{
}

CLiveObject::~CLiveObject()
{
    Unregister(this);
    m_livenessWord = 0;
}

void CLiveObject::EndLiveLifetime() noexcept
{
    Unregister(this);
    m_livenessWord = 0;
}

void CLiveObject::BeginLiveLifetime() noexcept
{
    m_livenessWord = kLiveWord;
    m_identity = Register(this);
}

CLiveHandle::CLiveHandle(const CLiveObject* object) noexcept
    : m_object(object), m_identity(IdentityAt(object))
{
}

bool IsLiveObject(const CLiveObject* object, const char* /*file*/, int /*line*/)
{
    return IdentityAt(object) != 0;
}

bool IsLiveObject(const CLiveHandle& handle, const char* /*file*/, int /*line*/)
{
    return handle.Identity() != 0 && IdentityAt(handle.Address()) == handle.Identity();
}

bool IsLivePointer(const void* p)
{
    return p != nullptr && !IsFreedPointerPattern(p);
}

uint64_t GetEndedLifeCount()
{
    return Registry().ended.load(std::memory_order_relaxed);
}

size_t GetLiveObjectCount()
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.identities.Size();
}
