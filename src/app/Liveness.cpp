#include "app/Liveness.h"

#include "app/Memory.h"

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
    return identity;
}

void Unregister(const CLiveObject* object)
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.identities.erase(object);
    registry.ended.fetch_add(1, std::memory_order_relaxed);
}

// The identity of the object living at the address, 0 when none does.
uint64_t IdentityAt(const CLiveObject* object)
{
    if (!IsLivePointer(object))
        return 0;
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    const auto found = registry.identities.find(object);
    return found != registry.identities.end() ? found->second : 0;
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
