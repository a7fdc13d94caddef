/*
 * Starts, watches and ends real child processes with small system programs and checks what the
 * platform layer reports about them. Scripts passed to the shell turn what the child sees, such as
 * its arguments or its directory, into an exit code that the parent can compare. Process ids link
 * the child object to the free functions that list, probe and end processes. Where the outcome
 * depends on timing, the tests poll up to a deadline instead of sleeping for a fixed time.
 * Replacing the current process is tried in a fork when it is meant to succeed.
 */
#include "platform/Process.h"

#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using platform::CChildProcess;
namespace fs = std::filesystem;

// An upper bound and not a delay: the waits end as soon as the child does.
constexpr uint32_t kLongWaitMs = 5000;

// Takes a fresh snapshot per call and wants id and name to match in the same entry, so a reused id
// under another name does not count. Case is ignored in the name.
bool IsListed(platform::ProcessId id, const char* name)
{
    const auto processes = platform::ListProcesses();
    return std::any_of(processes.begin(), processes.end(),
                       [&](const platform::ProcessInfo& info)
                       { return info.id == id && strcasecmp(info.name.c_str(), name) == 0; });
}

// Owns a new directory for the length of a test. The path stays empty when the directory could not
// be made, so users check it first.
class TemporaryDirectory
{
public:
    TemporaryDirectory()
    {
        std::string pattern = (fs::temp_directory_path() / "process-test-XXXXXX").string();
        // The canonical path has symbolic links resolved. The tests compare it with the output of
        // pwd -P, which resolves them too.
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = fs::canonical(pattern).string();
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

TEST(ProcessTest, StartedProgramsReportTheirExitCodes)
{
    struct Case
    {
        const char* program;
        std::vector<std::string> arguments;
        int exitCode;
    };
    // In the last case the sh after the script becomes $0 and the text after it $1. The script
    // exits with 5 when $1 is intact and $# is 1, so a split argument would give another code.
    const Case cases[] = {
        {"/bin/true", {}, 0},
        {"/bin/sh", {"-c", "exit 3"}, 3},
        {"sh", {"-c", "exit 4"}, 4}, // looked up in PATH
        // Each argument arrives whole: blanks and quotes are no separators.
        {"/bin/sh", {"-c", "[ \"$1\" = 'a b\"c' ] && [ $# -eq 1 ] && exit 5", "sh", "a b\"c"}, 5},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.program);
        CChildProcess child;
        ASSERT_TRUE(child.Start(test.program, test.arguments));
        EXPECT_GT(child.Id(), 0);
        EXPECT_EQ(child.WaitForExit(kLongWaitMs), test.exitCode);
        EXPECT_FALSE(child.IsRunning());
        // The exit code stays readable after the wait has already returned it.
        EXPECT_EQ(child.ExitCode(), test.exitCode);
    }
}

TEST(ProcessTest, MissingProgramOrDirectoryFailsCleanly)
{
    CChildProcess child;
    int errorCode = 0;
    // The failure comes back from Start itself with an errno value, not later as the exit code of
    // a child. The object then stays as if nothing had been started.
    EXPECT_FALSE(child.Start("/nonexistent/program", {}, {}, &errorCode));
    EXPECT_EQ(errorCode, ENOENT);
    EXPECT_EQ(child.Id(), 0);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_FALSE(child.ExitCode().has_value());

    // Cleared before the next attempt, so an ENOENT left from the previous one cannot satisfy the
    // check.
    errorCode = 0;
    EXPECT_FALSE(child.Start("no-such-program-anywhere", {}, {}, &errorCode));
    EXPECT_EQ(errorCode, ENOENT);

    errorCode = 0;
    EXPECT_FALSE(child.Start("/bin/true", {}, "/nonexistent/directory", &errorCode));
    EXPECT_EQ(errorCode, ENOENT);
    EXPECT_FALSE(child.Start("", {}, {}, &errorCode));
}

TEST(ProcessTest, StartsInTheGivenDirectory)
{
    const TemporaryDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    CChildProcess child;
    // The directory is passed twice, as the place to start in and as $1 to compare with. If they
    // differ, the test command fails and the shell ends with 1 instead of 7.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "[ \"$(pwd -P)\" = \"$1\" ] && exit 7", "sh", directory.Path()},
                            directory.Path()));
    EXPECT_EQ(child.WaitForExit(kLongWaitMs), 7);
}

TEST(ProcessTest, ListsAChildAndEndsIt)
{
    CChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sleep", {"5"}));
    const platform::ProcessId id = child.Id();
    // The upper-case spelling checks that this helper finds the process whatever the case of its
    // name.
    EXPECT_TRUE(IsListed(id, "SLEEP"));
    EXPECT_TRUE(platform::IsProcessRunning(id));
    const auto processes = platform::ListProcesses();
    const auto entry = std::find_if(processes.begin(), processes.end(),
                                    [&](const platform::ProcessInfo& info) { return info.id == id; });
    ASSERT_NE(entry, processes.end());
    EXPECT_EQ(fs::path(entry->executablePath).filename(), "sleep");

    // The process is ended by id, behind the back of the child object, which must still be able to
    // report the exit code below.
    EXPECT_TRUE(platform::EndProcess(id, 1000));
    EXPECT_FALSE(platform::IsProcessRunning(id));
    EXPECT_FALSE(IsListed(id, "sleep"));
    // Death by a signal is reported as the shell does it, 128 plus the signal number: SIGTERM is
    // 15, which gives 143.
    EXPECT_EQ(child.WaitForExit(kLongWaitMs), 128 + SIGTERM);
}

TEST(ProcessTest, ProgramThatIgnoresTheRequestIsKilledAfterTheGrace)
{
    CChildProcess child;
    // The ignored signal stays ignored across the exec.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "trap '' TERM; exec /bin/sleep 5"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    // Until the listed name changes from sh to sleep, the shell may not have run its trap yet, and
    // an early SIGTERM would end it. The new name proves that the trap is in place.
    while (!IsListed(child.Id(), "sleep") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(IsListed(child.Id(), "sleep"));
    EXPECT_TRUE(platform::EndProcess(child.Id(), 50));
    // SIGTERM is ignored, so after the 50 ms grace SIGKILL has to do it: 128 + 9 = 137.
    EXPECT_EQ(child.WaitForExit(kLongWaitMs), 128 + SIGKILL);
}

TEST(ProcessTest, EndingRefusesGroupIdsAndItself)
{
    // For kill, 0 means the caller's process group and -1 means every process it may signal.
    // Passing either through would hit far more than one process.
    EXPECT_FALSE(platform::EndProcess(0, 0));
    EXPECT_FALSE(platform::EndProcess(-1, 0));
    EXPECT_FALSE(platform::EndProcess(static_cast<platform::ProcessId>(::getpid()), 0));
    EXPECT_TRUE(platform::IsProcessRunning(static_cast<platform::ProcessId>(::getpid())));
    EXPECT_FALSE(platform::IsProcessRunning(0));
}

TEST(ProcessTest, LetGoChildIsCollectedWhenItEnds)
{
    // Kept outside the block, because the id is needed after the child object is gone.
    platform::ProcessId id = 0;
    {
        CChildProcess child;
        ASSERT_TRUE(child.Start("/bin/true", {}));
        id = child.Id();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (platform::IsProcessRunning(id) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(platform::IsProcessRunning(id));
    // No zombie is left behind.
    (void)platform::IsProcessRunning(id);
    // A zombie keeps its entry in /proc until its parent has waited for it, so a missing entry
    // shows that the child was collected.
    EXPECT_FALSE(platform::StatPath("/proc/" + std::to_string(id)).has_value());
}

TEST(ProcessTest, ExecutablePathIsThisProgram)
{
    const std::string path = platform::ExecutablePath();
    ASSERT_FALSE(path.empty());
    // This is the name of the test binary, so renaming that target means changing this line too.
    EXPECT_EQ(fs::path(path).filename(), "test_platform");
    EXPECT_TRUE(fs::exists(path));
}

TEST(ProcessTest, ReplacementFailureKeepsTheProcessAndItsDirectory)
{
    const std::string before = platform::CurrentDirectory();
    // The directory is valid and the program is not. A call that returns has failed, and the
    // process must then be back in the directory it came from.
    EXPECT_EQ(platform::ReplaceProcess("/nonexistent/program", {}, "/"), ENOENT);
    EXPECT_EQ(platform::CurrentDirectory(), before);
    EXPECT_EQ(platform::ReplaceProcess("/bin/true", {}, "/nonexistent/directory"), ENOENT);
    EXPECT_EQ(platform::CurrentDirectory(), before);
}

TEST(ProcessTest, ReplacementRunsTheProgramInItsDirectory)
{
    const TemporaryDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    // A successful replacement never returns, so it runs in a forked child. If it does return, the
    // child leaves with 99 through _exit and does not run the remaining tests a second time.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        (void)platform::ReplaceProcess("/bin/sh",
                                       {"-c", "[ \"$(pwd -P)\" = \"$1\" ] && exit 7", "sh", directory.Path()},
                                       directory.Path());
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning just for a normal end, so this is checked before it is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

} // namespace
