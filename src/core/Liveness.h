#pragma once

#include <cstddef>
#include <cstdint>

// Raw pointers to gumps and world objects are kept in many places (back-links, hover and target pointers,
// lists walked by the renderer) and tested before use. The test never reads the object's memory: every
// CLiveObject registers its address with an identity of its own (never reused) while it lives, and the
// registry answers.
//
// Gumps and world objects derive from CLiveObject (publicly, never virtually):
//
//     class CGump : public CLiveObject { ... };
//     if (!IsLiveObject(m_parent, __FILE__, __LINE__)) return;
//
// A raw pointer tells only that some live object stands at its address; that is enough where the object's
// destructor clears the pointer (the gump manager's globals, the tree links). Where a pointer is kept past
// something that may delete the object (a handler calling out, a pointer kept across frames), keep a
// CLiveRef instead: it remembers which object it was taken from, so an object made later at the same
// address does not answer for it.
//
//     const CLiveRef<CGump> self(this);
//     m_parent->OnChildChanged(this);
//     if (!IsLiveObject(self)) return;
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
    // Unique for the run: no two objects ever share one, whatever their addresses.
    [[nodiscard]] uint64_t GetLiveIdentity() const { return m_identity; }

    // For pools that hand an object out again without constructing it anew: giving it back ends the old
    // object's life (it reads as dead), taking it begins a new one with a new identity.
    void EndLiveLifetime() noexcept;
    void BeginLiveLifetime() noexcept;

private:
    uint32_t m_livenessWord;
    uint64_t m_identity;
};

// A pointer with the identity of the object it was taken from.
class CLiveHandle
{
public:
    CLiveHandle() = default;
    // Takes the identity now: the object must be live (a dead or null one gives a handle that is never live).
    explicit CLiveHandle(const CLiveObject* object) noexcept;

    [[nodiscard]] const CLiveObject* Address() const { return m_object; }
    [[nodiscard]] uint64_t Identity() const { return m_identity; }

private:
    const CLiveObject* m_object = nullptr;
    uint64_t m_identity = 0;
};

// True when the object is not null, not the freed-memory pattern, and alive now. The file and line name the
// caller for diagnostics and do not change the answer.
[[nodiscard]] bool IsLiveObject(const CLiveObject* object, const char* file = nullptr, int line = 0);
// True when the very object the handle was taken from is alive now.
[[nodiscard]] bool IsLiveObject(const CLiveHandle& handle, const char* file = nullptr, int line = 0);

// A typed handle: the object while that same object lives, else null.
template <typename T> class CLiveRef
{
public:
    CLiveRef() = default;
    explicit CLiveRef(T* object) noexcept : m_object(object), m_handle(object) {}

    [[nodiscard]] T* Get() const { return IsLiveObject(m_handle) ? m_object : nullptr; }
    [[nodiscard]] T* Address() const { return m_object; }
    [[nodiscard]] const CLiveHandle& Handle() const { return m_handle; }

private:
    T* m_object = nullptr;
    CLiveHandle m_handle;
};

template <typename T>
[[nodiscard]] bool IsLiveObject(const CLiveRef<T>& ref, const char* file = nullptr, int line = 0)
{
    return IsLiveObject(ref.Handle(), file, line);
}

// True when the pointer is neither null nor the freed-memory pattern.
[[nodiscard]] bool IsLivePointer(const void* p);

// How many lives have ended since start. While it stands still, a pointer taken from a live object's link
// still points at a live object, so a walk need not ask the registry after every step.
[[nodiscard]] uint64_t GetEndedLifeCount();

// The number of live objects (leak checks in tests).
[[nodiscard]] size_t GetLiveObjectCount();
