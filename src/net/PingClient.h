#pragma once

#include "platform/Socket.h"
#include "platform/Threads.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// Response times and losses of the listed game servers, measured with small UDP datagrams that each
// server echoes, on a thread of its own while the server list is up.

struct PingTarget
{
    uint32_t address = 0; // first octet highest
    std::atomic<uint32_t> probesSent{0};
    std::atomic<uint32_t> largestMs{0};
    std::atomic<uint32_t> repliesReceived{0};
    std::atomic<uint32_t> smallestMs{1000};
    std::atomic<uint32_t> averageMs{0};
    uint32_t lastProbe = 0; // tick of the last probe; starts at the time the target was added
};

class CPingClient
{
public:
    static constexpr size_t kMaxTargets = 128;
    static constexpr uint16_t kDefaultEchoPort = 12000;
    static constexpr uint32_t kProbeIntervalMs = 5000;
    static constexpr size_t kProbeBytes = 40;

    using ResultCallback = void (*)(int argument);

    CPingClient();
    ~CPingClient();
    CPingClient(const CPingClient&) = delete;
    CPingClient& operator=(const CPingClient&) = delete;

    // -1 when the client holds 128 targets, else the new count.
    int AddTarget(uint32_t address);
    // Null past the count. Read without the lock: each counter is one whole 32-bit word.
    [[nodiscard]] const PingTarget* GetTarget(int index) const;
    [[nodiscard]] int TargetCount() const { return m_count.load(); }
    void SetResultCallback(ResultCallback callback);
    void ClearResultCallback();

    // One pass of the thread: probes the due targets, reads the echoes, calls the callback when due.
    void Pump();

private:
    void Stop();

    uint16_t m_port = kDefaultEchoPort;
    ResultCallback m_callback = nullptr;
    uint32_t m_lastCallback = 0;
    platform::CSocketHandle m_socket;
    bool m_socketTried = false;
    platform::CThread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    std::array<std::unique_ptr<PingTarget>, kMaxTargets> m_targets;
    mutable platform::CCriticalSection m_lock;
};

// The one client, or null.
CPingClient* ResetPingClient();
void DestroyPingClient();
[[nodiscard]] CPingClient* GetPingClient();

// The UDP port the servers echo on (a setting, "PingPort" under the network key; 12000 by default).
[[nodiscard]] uint16_t PingEchoPort();
