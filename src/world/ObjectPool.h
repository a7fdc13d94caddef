#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// A pool of objects that grows by blocks of BlockSize objects, all constructed at once, and never shrinks:
// taking pops the free list, giving pushes it. The pools live for the whole run.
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
                m_free.push_back(&block[i]);
            m_blocks.push_back(std::move(block));
        }
        T* const object = m_free.back();
        m_free.pop_back();
        return object;
    }
    void Give(T* object) { m_free.push_back(object); }
    [[nodiscard]] size_t BlockCount() const { return m_blocks.size(); }
    [[nodiscard]] size_t FreeCount() const { return m_free.size(); }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::vector<T*> m_free;
};
