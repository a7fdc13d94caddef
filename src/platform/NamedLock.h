#pragma once

#include <string>

namespace platform
{

// A lock that programs of the same user find by name: a locked file in the user's runtime directory
// ($XDG_RUNTIME_DIR/vantor-online, else /tmp/vantor-online-<uid>). The kernel drops the lock when its
// holder ends, crash or not, so a lock never outlives the process that took it. The last holder to
// release a lock removes its file.
//
// With ZQ_PLATFORM=headless the names are private to the process (its id is part of the file name), so
// tests running side by side never see each other; ZQ_LOCK_SCOPE, or SetNamedLockScopeForTests, names a
// scope that several processes share instead.
class CNamedLock
{
public:
    enum class CreateResult
    {
        Created,     // this object holds the lock alone
        AlreadyHeld, // another holder, in this process or another, has it
        Failed,      // the lock file could not be made or locked
    };

    enum class SharedResult
    {
        First,  // no one else held it
        Joined, // others hold it too
        Failed,
    };

    CNamedLock() = default;
    CNamedLock(const CNamedLock&) = delete;
    CNamedLock& operator=(const CNamedLock&) = delete;
    CNamedLock(CNamedLock&& other) noexcept;
    CNamedLock& operator=(CNamedLock&& other) noexcept;
    ~CNamedLock();

    // Takes the lock for this object alone.
    [[nodiscard]] CreateResult CreateExclusive(const std::string& name);

    // Takes the lock together with every other shared holder and tells whether any was there before.
    [[nodiscard]] SharedResult OpenShared(const std::string& name);

    void Release();
    [[nodiscard]] bool IsHeld() const { return m_fd >= 0; }

    // True while some holder, exclusive or shared, has the lock.
    [[nodiscard]] static bool TestExists(const std::string& name);

private:
    int m_fd = -1;
    std::string m_path;
};

// The file that stands for a name; empty when no usable lock directory exists or the name is empty.
[[nodiscard]] std::string NamedLockPath(const std::string& name);

// Tests choose the scope (empty: back to the default) and the directory (empty: back to the runtime one).
void SetNamedLockScopeForTests(const std::string& scope);
void SetNamedLockDirectoryForTests(const std::string& directory);

} // namespace platform
