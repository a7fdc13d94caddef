#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

using ProcessId = int32_t;

// A program this process started. The program gets its path as its first argument, then the arguments;
// no shell is involved. A path without '/' is looked up in PATH. Letting the object go does not end the
// program: it goes on and is collected when it ends.
class CChildProcess
{
public:
    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    CChildProcess(CChildProcess&& other) noexcept;
    CChildProcess& operator=(CChildProcess&& other) noexcept;
    ~CChildProcess();

    // Starts the program, in workingDirectory when one is given; false (errorCode gets errno) when it cannot
    // be started, e.g. it does not exist or the directory is missing.
    [[nodiscard]] bool Start(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingDirectory = {}, int* errorCode = nullptr);

    // 0 when nothing was started.
    [[nodiscard]] ProcessId Id() const { return m_id; }

    [[nodiscard]] bool IsRunning();

    // The exit code once it has ended; 128 + the signal number when a signal ended it.
    [[nodiscard]] std::optional<int> ExitCode();

    // Waits up to timeoutMs for it to end; its exit code, or nullopt when it still runs.
    [[nodiscard]] std::optional<int> WaitForExit(uint32_t timeoutMs);

    // Lets the program go on alone.
    void Detach();

private:
    void Collect(bool wait);

    ProcessId m_id = 0;
    bool m_ended = false;
    int m_exitCode = 0;
};

struct ProcessInfo
{
    ProcessId id = 0;
    std::string name;           // base name of the program file, else the kernel's command name
    std::string executablePath; // empty when it cannot be read (another user's process)
};

// The processes running now.
[[nodiscard]] std::vector<ProcessInfo> ListProcesses();

// True while the process exists and has not ended (an ended child not yet collected counts as ended).
[[nodiscard]] bool IsProcessRunning(ProcessId id);

// Asks the process to end, and kills it when it still runs after graceMs. True when it no longer runs.
// Refuses ids below 1 and this process itself.
[[nodiscard]] bool EndProcess(ProcessId id, uint32_t graceMs);

// The running program's own file; empty when it cannot be read.
[[nodiscard]] std::string ExecutablePath();

// Replaces this process with the program (path, then the arguments), started in workingDirectory when
// one is given. The exit list does not run. Returns only when it failed, with the errno value.
[[nodiscard]] int ReplaceProcess(const std::string& path, const std::vector<std::string>& arguments,
                                 const std::string& workingDirectory = {});

} // namespace platform
