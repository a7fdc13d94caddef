#include "app/Liveness.h"

#include "app/Memory.h"

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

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

struct LiveRegistry
{
    std::mutex lock;
    uint64_t lastIdentity = 0;
    std::unordered_map<const void*, uint64_t> identities; // address -> identity of the object living there
    std::atomic<uint64_t> ended{0};                       // lives ended since start
    std::array<std::atomic<uint64_t>, kSlots> changes{};  // per slot; bumped under the lock
};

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
    registry.identities[object] = identity;
    registry.changes[SlotOf(object)].fetch_add(1, std::memory_order_release);
    return identity;
}

void Unregister(const CLiveObject* object)
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.identities.erase(object);
    registry.ended.fetch_add(1, std::memory_order_relaxed);
    registry.changes[SlotOf(object)].fetch_add(1, std::memory_order_release);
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
    const auto found = registry.identities.find(object);
    const uint64_t identity = found != registry.identities.end() ? found->second : 0;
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
    return registry.identities.size();
}
