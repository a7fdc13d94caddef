#pragma once

#include <cstddef>
#include <cstdint>

// Raw pointers to gumps and world objects are kept in many places (back-links, hover and target pointers,
// lists walked by the renderer) and tested before use. The test never reads the object's memory: every
// CLiveObject registers its address while it lives, and the registry answers.
//
// Gumps and world objects derive from CLiveObject (publicly, never virtually):
//
//     class CGump : public CLiveObject { ... };
//     if (!IsLiveObject(m_parent, __FILE__, __LINE__)) return;
//
// A handler that calls out to something that may destroy `this` or its caller tests again afterwards.
// An address that is freed and then reused by a new object answers for the new object.
class CLiveObject
{
public:
    static constexpr uint32_t kLiveWord = 0xFEEDBEEFu;

    CLiveObject() noexcept;
    // A copy or a moved-to object is a new object at its own address.
    CLiveObject(const CLiveObject& other) noexcept;
    CLiveObject(CLiveObject&& other) noexcept;
    // Assignment keeps each object's own registration.
    CLiveObject& operator=(const CLiveObject&) noexcept { return *this; }
    CLiveObject& operator=(CLiveObject&&) noexcept { return *this; }
    virtual ~CLiveObject();

    // 0xFEEDBEEF while the object lives, cleared by the destructor.
    [[nodiscard]] uint32_t GetLivenessWord() const { return m_livenessWord; }

private:
    uint32_t m_livenessWord;
};

// True when the object is not null, not the freed-memory pattern, and alive now. The file and line name the
// caller for diagnostics and do not change the answer.
[[nodiscard]] bool IsLiveObject(const CLiveObject* object, const char* file = nullptr, int line = 0);

// True when the pointer is neither null nor the freed-memory pattern.
[[nodiscard]] bool IsLivePointer(const void* p);

// The number of live objects (leak checks in tests).
[[nodiscard]] size_t GetLiveObjectCount();
