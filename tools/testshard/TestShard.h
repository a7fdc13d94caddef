#pragma once

// A scripted server on 127.0.0.1 for tests and for running the client by hand. It accepts one client
// per script, reads its seed, deciphers what the client sends in both phases, compresses and pads what
// it sends in the game phase, and plays the script's steps in order on a thread of its own.

#include "testshard/ShardCodec.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testshard
{

inline constexpr uint32_t kDefaultExpectMs = 1000;

struct ShardStep
{
    enum class EKind
    {
        Accept,       // wait for the client and read its 4-byte seed
        Expect,       // the client's next packet has this id
        Send,         // packets, compressed and padded in the game phase, written in chunks
        SendRaw,      // bytes as the client's decoder is to see them (padded in the game phase), in chunks
        GamePhase,    // from here on both directions are in the game phase
        Wait,         // do nothing for a while
        Close,        // close the connection in order
        ExpectClosed, // the client closes the connection
    };

    EKind kind = EKind::Wait;
    uint8_t id = 0;
    std::vector<Bytes> packets;
    Bytes raw;
    std::vector<std::size_t> chunks; // sizes of the writes, the last repeated; empty: all at once
    uint32_t milliseconds = 0;
    int seedMode = 1;
};

class CShardScript
{
public:
    CShardScript& Accept(uint32_t timeoutMs = kDefaultExpectMs);
    CShardScript& Expect(uint8_t id, uint32_t timeoutMs = kDefaultExpectMs);
    CShardScript& Send(Bytes packet);
    CShardScript& Send(std::vector<Bytes> packets, std::vector<std::size_t> chunks = {});
    CShardScript& SendRaw(Bytes bytes, std::vector<std::size_t> chunks = {});
    CShardScript& GamePhase(int seedMode = 1);
    CShardScript& Wait(uint32_t milliseconds);
    CShardScript& Close();
    CShardScript& ExpectClosed(uint32_t timeoutMs = kDefaultExpectMs);

    std::vector<ShardStep> steps;
};

class CTestShard
{
public:
    CTestShard() = default;
    ~CTestShard();
    CTestShard(const CTestShard&) = delete;
    CTestShard& operator=(const CTestShard&) = delete;

    // Listens on 127.0.0.1 at the port (0: a free one); false when it cannot.
    [[nodiscard]] bool Listen(uint16_t port = 0);
    [[nodiscard]] uint16_t Port() const { return m_port; }

    // Plays the script on a thread of its own; the connection stays open after the last step until the
    // shard is destroyed or Stop is called.
    void Start(CShardScript script);
    // Waits at most timeoutMs for the script to end; true when every step passed.
    [[nodiscard]] bool Finish(uint32_t timeoutMs = 2000);
    [[nodiscard]] bool IsDone() const { return m_done.load(); }
    void Stop();

    [[nodiscard]] std::string Failure() const;
    // The client's packets so far, deciphered, in arrival order.
    [[nodiscard]] std::vector<Bytes> Received() const;
    [[nodiscard]] uint32_t Seed() const { return m_seed.load(); }

    // Every client packet's id and length go to stderr (never its contents).
    void SetVerbose(bool verbose) { m_verbose = verbose; }

private:
    void Run(const CShardScript& script);
    [[nodiscard]] bool RunStep(const ShardStep& step);
    [[nodiscard]] bool ReadSome(uint32_t timeoutMs, bool& closed);
    [[nodiscard]] bool WriteChunks(std::span<const uint8_t> bytes, const std::vector<std::size_t>& chunks);
    void Fail(const std::string& text);
    void CloseClient();

    int m_listener = -1;
    int m_client = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stop{false};
    std::atomic<uint32_t> m_seed{0};
    bool m_verbose = false;
    bool m_gamePhase = false;
    CipherConstants m_constants{};
    CLoginDecipher m_loginDecipher;
    CStreamKeys m_streamKeys;
    CClientFramer m_framer;
    mutable std::mutex m_lock; // guards the two below
    std::string m_failure;
    std::vector<Bytes> m_received;
};

} // namespace testshard
