#include "platform/NamedLock.h"

#include "platform/posix/Descriptor.h"
#include "platform/posix/HeadlessSwitch.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{

constexpr size_t kMaxEncodedName = 120;
constexpr size_t kKeptEncodedName = 100;

std::mutex g_configLock;
std::string g_scopeOverride;
std::string g_directoryOverride;

int FlockRetrying(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// Letters, digits, '_' and '-' stay; every other byte becomes %XX, so no separator, dot or control
// character reaches the file name and different names stay different. Long names keep a prefix and a hash.
std::string EncodeName(const std::string& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '_' || byte == '-')
        {
            encoded.push_back(c);
        }
        else
        {
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0x0F]);
        }
    }
    if (encoded.size() <= kMaxEncodedName)
        return encoded;
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char suffix[18];
    std::snprintf(suffix, sizeof suffix, "~%016llx", static_cast<unsigned long long>(hash));
    return encoded.substr(0, kKeptEncodedName) + suffix;
}

// A directory only this user can enter: made 0700 when missing, refused when it is a link, belongs to
// someone else or others may write into it.
bool EnsurePrivateDirectory(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

std::string LockDirectory()
{
    std::string override;
    {
        std::lock_guard guard(g_configLock);
        override = g_directoryOverride;
    }
    if (!override.empty())
        return EnsurePrivateDirectory(override) ? override : std::string();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
    {
        const std::string directory = std::string(runtime) + "/vantor-online";
        if (EnsurePrivateDirectory(directory))
            return directory;
    }
    const std::string directory = "/tmp/vantor-online-" + std::to_string(::geteuid());
    return EnsurePrivateDirectory(directory) ? directory : std::string();
}

std::string Scope()
{
    {
        std::lock_guard guard(g_configLock);
        if (!g_scopeOverride.empty())
            return g_scopeOverride;
    }
    if (const char* scope = std::getenv("ZQ_LOCK_SCOPE"); scope != nullptr && scope[0] != '\0')
        return scope;
    if (posix::IsHeadlessRun())
        return "pid" + std::to_string(::getpid());
    return {};
}

// Every taking and testing of a lock happens under this directory-wide guard. A test briefly takes the
// lock it tests, and a shared holder that finds itself alone changes its lock from exclusive to shared,
// which flock does not do atomically; the guard keeps other takers out of both windows.
class CGuard
{
public:
    explicit CGuard(const std::string& directory)
        : m_fd(::open((directory + "/guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        m_held = m_fd.Get() >= 0 && FlockRetrying(m_fd.Get(), LOCK_EX) == 0;
        if (!m_held)
            std::fprintf(stderr, "error: lock guard in %s unusable (errno %d)\n", directory.c_str(), errno);
    }
    [[nodiscard]] bool IsHeld() const { return m_held; }

private:
    posix::CDescriptor m_fd;
    bool m_held = false;
};

std::string DirectoryOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

std::string NamedLockPath(const std::string& name)
{
    if (name.empty())
        return {};
    const std::string directory = LockDirectory();
    if (directory.empty())
        return {};
    const std::string scope = Scope();
    const std::string prefix = scope.empty() ? std::string() : EncodeName(scope) + ".";
    return directory + "/" + prefix + EncodeName(name) + ".lock";
}

void SetNamedLockScopeForTests(const std::string& scope)
{
    std::lock_guard guard(g_configLock);
    g_scopeOverride = scope;
}

void SetNamedLockDirectoryForTests(const std::string& directory)
{
    std::lock_guard guard(g_configLock);
    g_directoryOverride = directory;
}

CNamedLock::CNamedLock(CNamedLock&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    other.m_fd = -1;
    other.m_path.clear();
}

CNamedLock& CNamedLock::operator=(CNamedLock&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
        other.m_path.clear();
    }
    return *this;
}

CNamedLock::~CNamedLock()
{
    Release();
}

void CNamedLock::Release()
{
    if (m_fd < 0)
        return;
    // Closing the last descriptor of the open file drops its lock.
    ::close(m_fd);
    m_fd = -1;
    // Files are opened and locked only under the guard, so a file that no one holds while the guard is
    // taken cannot be in anyone's hands and may go.
    const CGuard guard(DirectoryOf(m_path));
    if (guard.IsHeld())
    {
        const posix::CDescriptor fd(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd.Get() >= 0 && FlockRetrying(fd.Get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(m_path.c_str());
    }
    m_path.clear();
}

CNamedLock::CreateResult CNamedLock::CreateExclusive(const std::string& name)
{
    Release();
    const std::string path = NamedLockPath(name);
    if (path.empty())
    {
        std::fprintf(stderr, "error: no lock file for \"%s\"\n", name.c_str());
        return CreateResult::Failed;
    }
    const CGuard guard(DirectoryOf(path));
    if (!guard.IsHeld())
        return CreateResult::Failed;
    posix::CDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0)
    {
        std::fprintf(stderr, "error: lock file %s cannot be made (errno %d)\n", path.c_str(), errno);
        return CreateResult::Failed;
    }
    if (FlockRetrying(fd.Get(), LOCK_EX | LOCK_NB) != 0)
    {
        if (errno == EWOULDBLOCK)
            return CreateResult::AlreadyHeld;
        std::fprintf(stderr, "error: lock file %s cannot be locked (errno %d)\n", path.c_str(), errno);
        return CreateResult::Failed;
    }
    m_fd = fd.Take();
    m_path = path;
    return CreateResult::Created;
}

CNamedLock::SharedResult CNamedLock::OpenShared(const std::string& name)
{
    Release();
    const std::string path = NamedLockPath(name);
    if (path.empty())
    {
        std::fprintf(stderr, "error: no lock file for \"%s\"\n", name.c_str());
        return SharedResult::Failed;
    }
    const CGuard guard(DirectoryOf(path));
    if (!guard.IsHeld())
        return SharedResult::Failed;
    posix::CDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0)
    {
        std::fprintf(stderr, "error: lock file %s cannot be made (errno %d)\n", path.c_str(), errno);
        return SharedResult::Failed;
    }
    // Alone exactly when the exclusive lock is free.
    SharedResult result = SharedResult::Joined;
    if (FlockRetrying(fd.Get(), LOCK_EX | LOCK_NB) == 0)
        result = SharedResult::First;
    else if (errno != EWOULDBLOCK)
        result = SharedResult::Failed;
    if (result != SharedResult::Failed && FlockRetrying(fd.Get(), LOCK_SH | LOCK_NB) != 0)
        result = SharedResult::Failed; // an exclusive holder has the name
    if (result == SharedResult::Failed)
    {
        std::fprintf(stderr, "error: lock file %s cannot be shared (errno %d)\n", path.c_str(), errno);
        return result;
    }
    m_fd = fd.Take();
    m_path = path;
    return result;
}

bool CNamedLock::TestExists(const std::string& name)
{
    const std::string path = NamedLockPath(name);
    if (path.empty())
        return false;
    const CGuard guard(DirectoryOf(path));
    if (!guard.IsHeld())
        return false;
    const posix::CDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.Get() < 0)
        return false; // never made: no holder
    if (FlockRetrying(fd.Get(), LOCK_EX | LOCK_NB) == 0)
        return false; // closing the descriptor gives the lock back at once
    const int error = errno;
    if (error != EWOULDBLOCK)
        std::fprintf(stderr, "error: lock file %s cannot be tested (errno %d)\n", path.c_str(), error);
    return error == EWOULDBLOCK;
}

} // namespace platform
