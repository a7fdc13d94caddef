#pragma once

#include "core/Liveness.h"

#include <cstddef>
#include <memory>
#include <vector>

// A pool of objects that grows by blocks of BlockSize objects, all constructed at once, and never shrinks:
// taking pops the free list, giving pushes it. The pools live for the whole run. A free object reads as dead,
// and each take is a new object to the liveness test, so a pointer kept from an earlier use is not live.
template <typename T, size_t BlockSize> class CObjectPool
{
public:
    [[nodiscard]] T* Take()
    {
        if (m_free.empty())
        {
            auto block = std::make_unique<T[]>(BlockSize);
            m_free.reserve(m_free.size() + BlockSize);
            for (size_t i = BlockSize; i-- > 0;)
            {
                block[i].EndLiveLifetime();
                m_free.push_back(&block[i]);
            }
            m_blocks.push_back(std::move(block));
        }
        T* const object = m_free.back();
        m_free.pop_back();
        object->BeginLiveLifetime();
        return object;
    }
    void Give(T* object)
    {
        object->EndLiveLifetime();
        m_free.push_back(object);
    }
    [[nodiscard]] size_t BlockCount() const { return m_blocks.size(); }
    [[nodiscard]] size_t FreeCount() const { return m_free.size(); }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::vector<T*> m_free;
};
