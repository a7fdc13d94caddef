#include "app/Liveness.h"

#include "app/Memory.h"

#include <mutex>
#include <unordered_set>

namespace
{

struct LiveRegistry
{
    std::mutex lock;
    std::unordered_set<const void*> addresses;
};

// Never destroyed: objects with static storage may die after any other static.
LiveRegistry& Registry()
{
    static LiveRegistry* registry = new LiveRegistry;
    return *registry;
}

void Register(const CLiveObject* object)
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.addresses.insert(object);
}

void Unregister(const CLiveObject* object)
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.addresses.erase(object);
}

} // namespace

CLiveObject::CLiveObject() noexcept : m_livenessWord(kLiveWord)
{
    Register(this);
}

CLiveObject::CLiveObject(const CLiveObject& /*other*/) noexcept : m_livenessWord(kLiveWord)
{
    Register(this);
}

CLiveObject::CLiveObject(CLiveObject&& /*other*/) noexcept : m_livenessWord(kLiveWord)
{
    Register(this);
}

CLiveObject::~CLiveObject()
{
    Unregister(this);
    m_livenessWord = 0;
}

bool IsLiveObject(const CLiveObject* object, const char* /*file*/, int /*line*/)
{
    if (!IsLivePointer(object))
        return false;
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.addresses.contains(object);
}

bool IsLivePointer(const void* p)
{
    return p != nullptr && !IsFreedPointerPattern(p);
}

size_t GetLiveObjectCount()
{
    LiveRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.addresses.size();
}
