#include "app/Liveness.h"

#include "app/Memory.h"

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace
{

struct LiveRegistry
{
    std::mutex lock;
    uint64_t lastIdentity = 0;
    std::unordered_map<const void*, uint64_t> identities; // address -> identity of the object living there
    std::atomic<uint64_t> ended{0};                       // lives ended since start
    std::atomic<uint64_t> changes{0};                     // lives begun or ended: bumped under the lock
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
    registry.changes.fetch_add(1, std::memory_order_release);
    return identity;
}

void Unregister(const CLiveObject* object)
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.identities.erase(object);
    registry.ended.fetch_add(1, std::memory_order_relaxed);
    registry.changes.fetch_add(1, std::memory_order_release);
}

// This thread's last answers, each good while no life has begun or ended since it was given: the
// renderer asks about the same few objects many times a frame, and the registry's lock and lookup cost
// more than the drawing around them.
struct RecentAnswer
{
    const void* address = nullptr;
    uint64_t identity = 0;
    uint64_t changes = ~uint64_t{0}; // the registry's count of changes when the answer was given
};
thread_local std::array<RecentAnswer, 256> t_recentAnswers;

RecentAnswer& RecentAnswerFor(const void* address)
{
    // Fibonacci hashing spreads the aligned addresses of neighbouring objects over the slots.
    const auto bits = reinterpret_cast<uintptr_t>(address) * uint64_t{0x9E3779B97F4A7C15};
    return t_recentAnswers[static_cast<size_t>(bits >> 56)];
}

// The identity of the object living at the address, 0 when none does.
uint64_t IdentityAt(const CLiveObject* object)
{
    if (!IsLivePointer(object))
        return 0;
    LiveRegistry& registry = Registry();
    RecentAnswer& recent = RecentAnswerFor(object);
    if (recent.address == object && recent.changes == registry.changes.load(std::memory_order_acquire))
        return recent.identity;
    std::lock_guard guard(registry.lock);
    const auto found = registry.identities.find(object);
    const uint64_t identity = found != registry.identities.end() ? found->second : 0;
    recent = {object, identity, registry.changes.load(std::memory_order_relaxed)};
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
