/*
 * Starts child programs, collects their exit codes, and lists, tests and ends processes by id
 * through signals and /proc. A CChildProcess holds one child id, and waitpid fills in its exit
 * code when the object is asked about it. Letting go of a child that still runs moves its id to a
 * shared list under a mutex. No thread watches that list: it is swept when a child is started,
 * processes are listed or an id is tested, so an ended child can stay a zombie until then.
 */
#include "platform/Process.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string_view>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{

// How long a killed process may take to vanish.
constexpr uint32_t kKillWaitMs = 2000;
constexpr uint32_t kPollStepMs = 2;

// Guards g_detached, the children that still ran when their CChildProcess let go of them.
std::mutex g_detachedLock;
std::vector<pid_t> g_detached;

// Collects the detached children that have ended, so none of them stays a zombie.
void CollectDetached()
{
    std::lock_guard guard(g_detachedLock);
    std::erase_if(g_detached,
                  [](pid_t id)
                  {
                      int status = 0;
                      // Waits for this one id and not for any child, because that would swallow
                      // the exit code of a child a CChildProcess still holds. A result of 0 means
                      // still running and keeps the entry; ECHILD means there is nothing left to
                      // collect, so the entry goes.
                      const pid_t result = ::waitpid(id, &status, WNOHANG);
                      return result == id || (result < 0 && errno == ECHILD);
                  });
}

// Turns a wait status into one number the way shells do: exit code 3 gives 3, and death by SIGKILL
// (9) gives 128 + 9 = 137.
int DecodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// The result borrows the characters of both parameters, so they must outlive it and stay
// unchanged. Two arguments give four entries: the program, both arguments and the closing null
// that exec needs.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Makes one read of at most 512 bytes, so longer text is cut; ReadStat needs only the start of its
// line. An empty file counts as a failure.
bool ReadSmallFile(const std::string& path, std::string& text)
{
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    ssize_t n = 0;
    do
        n = ::read(fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0)
        return false;
    text.assign(buffer, static_cast<size_t>(n));
    return true;
}

std::string ReadLink(const std::string& path)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    // readlink adds no terminator and cuts silently, so a completely filled buffer may hold a
    // shortened path and is refused.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return {};
    std::string target(buffer, static_cast<size_t>(n));
    // A program whose file was replaced or removed while it runs.
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.ends_with(kDeleted))
        target.resize(target.size() - kDeleted.size());
    return target;
}

struct ProcessStat
{
    std::string command;
    char state = '?';
};

// "pid (command) state ...": the command may itself hold ')' and blanks, so the last ')' ends it.
std::optional<ProcessStat> ReadStat(ProcessId id)
{
    std::string text;
    if (!ReadSmallFile("/proc/" + std::to_string(id) + "/stat", text))
        return std::nullopt;
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    // The last test makes sure that the state letter, two places after the ')', exists.
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= text.size())
        return std::nullopt;
    // For "42 (a) b) S 1" open is 3 and close is 8, which gives the command "a) b" and the state
    // 'S' at index 10.
    return ProcessStat{text.substr(open + 1, close - open - 1), text[close + 2]};
}

// A zombie (Z) keeps its id and its /proc entry until its parent collects it, yet it no longer
// runs any code.
bool HasEnded(char state)
{
    return state == 'Z' || state == 'X' || state == 'x';
}

// Tests before looking at the deadline, so a timeout of 0 still gets one test. The steady clock
// keeps the wait unaffected by changes to the system time.
bool WaitUntilGone(ProcessId id, uint32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsProcessRunning(id))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        SleepMs(kPollStepMs);
    }
    return true;
}

} // namespace

CChildProcess::CChildProcess(CChildProcess&& other) noexcept
    : m_id(other.m_id), m_ended(other.m_ended), m_exitCode(other.m_exitCode)
{
    // An id of 0 means no child, so the destructor of the moved-from object does nothing.
    other.m_id = 0;
}

CChildProcess& CChildProcess::operator=(CChildProcess&& other) noexcept
{
    if (this != &other)
    {
        // The child held so far goes on running and is left to the detached list.
        Detach();
        m_id = other.m_id;
        m_ended = other.m_ended;
        m_exitCode = other.m_exitCode;
        other.m_id = 0;
    }
    return *this;
}

// Destroying the object neither ends the child nor waits for it.
CChildProcess::~CChildProcess()
{
    Detach();
}

// Lets go of an earlier child first, even if the new start then fails. The posix_spawn family
// returns its error number and does not set errno, so result is what errorCode receives.
bool CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory, int* errorCode)
{
    Detach();
    CollectDetached();
    if (program.empty())
    {
        if (errorCode != nullptr)
            *errorCode = ENOENT;
        return false;
    }
    std::vector<char*> argv = ArgumentVector(program, arguments);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    int result = 0;
    if (!workingDirectory.empty())
        result = posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    // The child starts with no blocked signals and with the signals this process ignores back to normal.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Exec resets handled signals by itself but leaves ignored ones ignored, which is why these
    // are named explicitly.
    for (const int signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&defaults, signal);
    // From here each step runs only if the earlier ones succeeded, so result keeps the first error
    // and both spawn objects are still destroyed below.
    if (result == 0)
        result = posix_spawnattr_setsigmask(&attributes, &noSignals);
    if (result == 0)
        result = posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags the mask and the default set stored above would have no effect.
    if (result == 0)
        result = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t id = 0;
    if (result == 0)
    {
        // A name with a slash is used as a path; a bare name such as "xdg-open" is searched for in
        // PATH.
        if (program.find('/') != std::string::npos)
            result = ::posix_spawn(&id, program.c_str(), &actions, &attributes, argv.data(), environ);
        else
            result = ::posix_spawnp(&id, program.c_str(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
    {
        if (errorCode != nullptr)
            *errorCode = result;
        return false;
    }
    m_id = id;
    m_ended = false;
    m_exitCode = 0;
    return true;
}

// Asks the kernel for the end of the child, blocking only when wait is true. A child can be
// collected just once and its id may then be reused, so m_ended bars a second waitpid. A result of
// 0 means it still runs and changes nothing.
void CChildProcess::Collect(bool wait)
{
    if (m_id <= 0 || m_ended)
        return;
    int status = 0;
    pid_t result = 0;
    do
        result = ::waitpid(m_id, &status, wait ? 0 : WNOHANG);
    while (result < 0 && errno == EINTR);
    if (result == m_id)
    {
        m_ended = true;
        m_exitCode = DecodeStatus(status);
    }
    else if (result < 0)
    {
        // Collected elsewhere: it has ended, with a code nobody kept.
        m_ended = true;
        m_exitCode = -1;
    }
}

bool CChildProcess::IsRunning()
{
    Collect(false);
    return m_id > 0 && !m_ended;
}

// Empty when there is no child or it still runs; -1 when the child ended but its status was lost.
std::optional<int> CChildProcess::ExitCode()
{
    Collect(false);
    if (m_id <= 0 || !m_ended)
        return std::nullopt;
    return m_exitCode;
}

// Polls about once a millisecond, since waitpid has no timeout. The closing ExitCode call looks
// once more, so a child that ends right at the deadline is still reported.
std::optional<int> CChildProcess::WaitForExit(uint32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsRunning() && std::chrono::steady_clock::now() < deadline)
        SleepMs(1);
    return ExitCode();
}

void CChildProcess::Detach()
{
    if (m_id > 0 && !m_ended)
    {
        // A last look keeps a child that has already ended off the detached list; its exit code is
        // dropped with the reset below.
        Collect(false);
        if (!m_ended)
        {
            std::lock_guard guard(g_detachedLock);
            g_detached.push_back(m_id);
        }
    }
    m_id = 0;
    m_ended = false;
    m_exitCode = 0;
}

std::vector<ProcessInfo> ListProcesses()
{
    CollectDetached();
    std::vector<ProcessInfo> processes;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
    {
        std::fprintf(stderr, "error: /proc cannot be listed (errno %d)\n", errno);
        return processes;
    }
    while (const dirent* entry = ::readdir(proc))
    {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        // Only names that are entirely a positive number are processes; "self" or "12a" is
        // skipped. The upper limit keeps the cast to ProcessId from changing the value.
        if (end == entry->d_name || *end != '\0' || id <= 0 || id > INT32_MAX)
            continue;
        const auto stat = ReadStat(static_cast<ProcessId>(id));
        if (!stat || HasEnded(stat->state))
            continue; // gone meanwhile, or ended and waiting to be collected
        ProcessInfo info;
        info.id = static_cast<ProcessId>(id);
        info.executablePath = ReadLink("/proc/" + std::to_string(id) + "/exe");
        const size_t slash = info.executablePath.rfind('/');
        // The file name is preferred because the kernel shortens the command in stat to 15
        // characters. The command serves where the link cannot be read, as with kernel threads.
        if (!info.executablePath.empty() && slash != std::string::npos &&
            slash + 1 < info.executablePath.size())
            info.name = info.executablePath.substr(slash + 1);
        else
            info.name = stat->command;
        processes.push_back(std::move(info));
    }
    ::closedir(proc);
    return processes;
}

bool IsProcessRunning(ProcessId id)
{
    // kill reads 0 and negative ids as process groups, so they must not reach it.
    if (id <= 0)
        return false;
    CollectDetached();
    // Signal 0 delivers nothing and only tests the id. EPERM means the process exists but belongs
    // to someone else. A zombie passes this test too, hence the look at its state below.
    if (::kill(id, 0) != 0 && errno != EPERM)
        return false;
    const auto stat = ReadStat(id);
    return stat && !HasEnded(stat->state);
}

// Asks with SIGTERM, waits up to graceMs, then sends SIGKILL and waits up to kKillWaitMs more.
// True means the process is gone, also when it was not running to begin with; ESRCH after either
// signal means it ended in between.
bool EndProcess(ProcessId id, uint32_t graceMs)
{
    if (id <= 0 || id == ::getpid())
    {
        std::fprintf(stderr, "error: process %d is not ended by id\n", static_cast<int>(id));
        return false;
    }
    if (!IsProcessRunning(id))
        return true;
    if (::kill(id, SIGTERM) != 0)
    {
        if (errno == ESRCH)
            return true;
        std::fprintf(stderr, "error: process %d cannot be ended (errno %d)\n", static_cast<int>(id), errno);
        return false;
    }
    if (WaitUntilGone(id, graceMs))
        return true;
    if (::kill(id, SIGKILL) != 0 && errno != ESRCH)
    {
        std::fprintf(stderr, "error: process %d cannot be killed (errno %d)\n", static_cast<int>(id), errno);
        return false;
    }
    return WaitUntilGone(id, kKillWaitMs);
}

std::string ExecutablePath()
{
    return ReadLink("/proc/self/exe");
}

// Returns only on failure, with the errno value, because a successful execv never comes back. The
// directory changes first, so a relative path is looked up from workingDirectory; PATH is not
// searched.
int ReplaceProcess(const std::string& path, const std::vector<std::string>& arguments,
                   const std::string& workingDirectory)
{
    if (path.empty())
        return ENOENT;
    // A failed replacement leaves the process in the directory it was in.
    const int previousDirectory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
    {
        const int error = errno;
        if (previousDirectory >= 0)
            ::close(previousDirectory);
        return error;
    }
    std::vector<char*> argv = ArgumentVector(path, arguments);
    // Buffered output would be lost with the process image.
    std::fflush(nullptr);
    ::execv(path.c_str(), argv.data());
    // Saved at once, since the calls below may overwrite errno.
    const int error = errno;
    if (previousDirectory >= 0)
    {
        if (!workingDirectory.empty() && ::fchdir(previousDirectory) != 0)
            std::fprintf(stderr, "error: the previous directory cannot be entered again (errno %d)\n", errno);
        ::close(previousDirectory);
    }
    return error;
}

} // namespace platform
