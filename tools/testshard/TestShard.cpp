/*
 * Builder calls append steps to a script, and a worker thread plays them against one TCP client,
 * stopping at the first step that fails. Incoming bytes pass through the cipher of the current
 * phase into a framer, from which Expect steps take whole packets; outgoing packets are joined
 * into one buffer, transformed in the game phase and written in chunks. Listen has to succeed
 * before Start, and an Accept step has to precede the steps that talk to the client, since it sets
 * the socket, seed and login key. Socket, cipher and framer state belong to the worker while it
 * runs; other threads see results through atomics and mutex-guarded copies.
 */
#include "testshard/TestShard.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testshard
{

namespace
{

uint32_t NowMs()
{
    using namespace std::chrono;
    // The cast wraps after about 49.7 days, but unsigned differences stay right across it: start
    // 0xFFFFFFF0 and now 0x10 give 32 ms. Compare differences, not the times themselves.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

CShardScript& CShardScript::Accept(const uint32_t timeoutMs)
{
    ShardStep& step = steps.emplace_back();
    step.kind = ShardStep::EKind::Accept;
    step.milliseconds = timeoutMs;
    return *this;
}

CShardScript& CShardScript::Expect(const uint8_t id, const uint32_t timeoutMs)
{
    ShardStep& step = steps.emplace_back();
    step.kind = ShardStep::EKind::Expect;
    step.id = id;
    step.milliseconds = timeoutMs;
    return *this;
}

CShardScript& CShardScript::Send(Bytes packet)
{
    std::vector<Bytes> packets;
    packets.push_back(std::move(packet));
    return Send(std::move(packets));
}

CShardScript& CShardScript::Send(std::vector<Bytes> packets, std::vector<std::size_t> chunks)
{
    ShardStep& step = steps.emplace_back();
    step.kind = ShardStep::EKind::Send;
    step.packets = std::move(packets);
    step.chunks = std::move(chunks);
    return *this;
}

CShardScript& CShardScript::SendRaw(Bytes bytes, std::vector<std::size_t> chunks)
{
    ShardStep& step = steps.emplace_back();
    step.kind = ShardStep::EKind::SendRaw;
    step.raw = std::move(bytes);
    step.chunks = std::move(chunks);
    return *this;
}

CShardScript& CShardScript::GamePhase(const int seedMode)
{
    ShardStep& step = steps.emplace_back();
    step.kind = ShardStep::EKind::GamePhase;
    step.seedMode = seedMode;
    return *this;
}

CShardScript& CShardScript::Wait(const uint32_t milliseconds)
{
    ShardStep& step = steps.emplace_back();
    step.kind = ShardStep::EKind::Wait;
    step.milliseconds = milliseconds;
    return *this;
}

CShardScript& CShardScript::Close()
{
    steps.emplace_back().kind = ShardStep::EKind::Close;
    return *this;
}

CShardScript& CShardScript::ExpectClosed(const uint32_t timeoutMs)
{
    ShardStep& step = steps.emplace_back();
    step.kind = ShardStep::EKind::ExpectClosed;
    step.milliseconds = timeoutMs;
    return *this;
}

CTestShard::~CTestShard()
{
    // The worker may be polling m_listener, so it is joined before that descriptor is closed.
    Stop();
    if (m_listener >= 0)
        ::close(m_listener);
}

bool CTestShard::Listen(const uint16_t port)
{
    // Before any thread of the shard or of a client in the same process uses the library.
    if (!PrepareCryptoLibrary())
    {
        std::fprintf(stderr, "testshard: libgcrypt cannot be used\n");
        return false;
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return false;
    const int on = 1;
    (void)::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // getsockname overwrites address with what was really bound, which is how port 0 turns into
    // the number Port() reports.
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        std::fprintf(stderr, "testshard: cannot listen on port %u: %s\n", port, std::strerror(errno));
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    return true;
}

void CTestShard::Start(CShardScript script)
{
    // Assigning to a thread that is still joinable would terminate the process, so an earlier run
    // is joined first. m_stop is cleared only after that, or the old worker could miss the
    // request.
    Stop();
    m_stop = false;
    m_done = false;
    // The closure owns the script, so the reference Run receives stays valid for the thread's
    // whole life.
    m_thread = std::thread([this, script = std::move(script)] { Run(script); });
}

bool CTestShard::Finish(const uint32_t timeoutMs)
{
    const uint32_t start = NowMs();
    while (!m_done && NowMs() - start < timeoutMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!m_done)
        Fail("the script did not end in time");
    // m_done alone isn't success: Run also sets it after a failed or interrupted script. A timeout
    // here records a failure but leaves the worker running.
    return m_done && Failure().empty();
}

// The flag is looked at between steps, so this can block until the current step ends, for example
// for the rest of a long Wait. The client is closed after the join because the worker uses
// m_client without a lock.
void CTestShard::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    CloseClient();
}

std::string CTestShard::Failure() const
{
    const std::lock_guard guard(m_lock);
    return m_failure;
}

std::vector<Bytes> CTestShard::Received() const
{
    const std::lock_guard guard(m_lock);
    return m_received;
}

void CTestShard::Fail(const std::string& text)
{
    const std::lock_guard guard(m_lock);
    // The first failure wins, so a later consequence doesn't hide its cause.
    if (m_failure.empty())
        m_failure = text;
}

void CTestShard::CloseClient()
{
    if (m_client >= 0)
        ::close(m_client);
    // The system may reuse the descriptor number, so it is forgotten here and a second call closes
    // nothing.
    m_client = -1;
}

void CTestShard::Run(const CShardScript& script)
{
    m_gamePhase = false;
    m_framer = CClientFramer();
    m_constants = ReadCipherConstants();
    for (const ShardStep& step : script.steps)
    {
        if (m_stop || !RunStep(step))
            break;
    }
    // Set after any step's Fail, so whoever sees it true also finds the failure text.
    m_done = true;
    // Keep the connection until the owner is done with it.
    while (!m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// True means bytes reached the framer. False with closed unset means a timeout or poll error;
// false with closed set means end of stream or a recv error. With m_client at -1, poll ignores the
// entry and simply waits out the timeout.
bool CTestShard::ReadSome(const uint32_t timeoutMs, bool& closed)
{
    closed = false;
    pollfd entry{m_client, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(timeoutMs));
    if (ready <= 0)
        return false;
    std::array<uint8_t, 4096> chunk{};
    const ssize_t got = ::recv(m_client, chunk.data(), chunk.size(), 0);
    if (got <= 0)
    {
        closed = true;
        return false;
    }
    const std::span<uint8_t> bytes(chunk.data(), static_cast<std::size_t>(got));
    // The whole chunk is deciphered under the phase in force now, so the script must reach
    // GamePhase before a read picks up the client's first game-phase bytes.
    if (m_gamePhase)
        m_streamKeys.DecipherFromClient(bytes);
    else
        m_loginDecipher.Apply(bytes);
    m_framer.Add(bytes);
    return true;
}

bool CTestShard::WriteChunks(const std::span<const uint8_t> bytes, const std::vector<std::size_t>& chunks)
{
    std::size_t at = 0;
    std::size_t chunkIndex = 0;
    while (at < bytes.size())
    {
        std::size_t size = bytes.size() - at;
        if (!chunks.empty())
        {
            // With 12 bytes and chunks {3, 4} the writes are 3, 4, 4 and 1, if each send takes all
            // it is offered. A size of 0 counts as 1, so the loop always advances.
            size = std::min(size, std::max<std::size_t>(1, chunks[std::min(chunkIndex, chunks.size() - 1)]));
            ++chunkIndex;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the process.
        const ssize_t sent = ::send(m_client, bytes.data() + at, size, MSG_NOSIGNAL);
        if (sent <= 0)
        {
            Fail("writing to the client failed");
            return false;
        }
        at += static_cast<std::size_t>(sent);
        // The pause, together with TCP_NODELAY, makes it likelier that the client sees the chunks
        // as separate reads; TCP doesn't guarantee it.
        if (!chunks.empty() && at < bytes.size())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

bool CTestShard::RunStep(const ShardStep& step)
{
    switch (step.kind)
    {
    case ShardStep::EKind::Accept:
    {
        pollfd entry{m_listener, POLLIN, 0};
        if (m_listener < 0 || ::poll(&entry, 1, static_cast<int>(step.milliseconds)) <= 0)
        {
            Fail("no client connected");
            return false;
        }
        // The previous client is dropped only once a new one is waiting.
        CloseClient();
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (m_client < 0)
        {
            Fail("accept failed");
            return false;
        }
        const int on = 1;
        (void)::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The seed may arrive in pieces and is read undeciphered. Each recv asks only for the
        // missing bytes, so anything sent right behind it stays in the socket for ReadSome. This
        // loop has its own full timeout, so Accept(1000) can take about twice that.
        std::array<uint8_t, 4> seed{};
        std::size_t have = 0;
        const uint32_t start = NowMs();
        while (have < seed.size() && NowMs() - start < step.milliseconds)
        {
            pollfd client{m_client, POLLIN, 0};
            if (::poll(&client, 1, 50) <= 0)
                continue;
            const ssize_t got = ::recv(m_client, seed.data() + have, seed.size() - have, 0);
            if (got <= 0)
                break;
            have += static_cast<std::size_t>(got);
        }
        if (have < seed.size())
        {
            Fail("the client sent no seed");
            return false;
        }
        // Most significant byte first: 01 02 03 04 becomes 0x01020304.
        const uint32_t value =
            (uint32_t{seed[0]} << 24) | (uint32_t{seed[1]} << 16) | (uint32_t{seed[2]} << 8) | seed[3];
        m_seed = value;
        m_loginDecipher.Key(value, m_constants);
        m_gamePhase = false;
        return true;
    }
    case ShardStep::EKind::Expect:
    {
        const uint32_t start = NowMs();
        for (;;)
        {
            // Buffered packets are used up before the socket is read, since one read can bring
            // several.
            if (std::optional<Bytes> packet = m_framer.Next())
            {
                if (m_verbose)
                    std::fprintf(stderr, "testshard: client packet 0x%02X, %zu bytes\n", (*packet)[0],
                                 packet->size());
                const uint8_t id = (*packet)[0];
                {
                    // The packet is recorded before its id is checked, so an unexpected one shows
                    // up in Received too. The lock ends with this block because Fail takes the
                    // same non-recursive mutex.
                    const std::lock_guard guard(m_lock);
                    m_received.push_back(std::move(*packet));
                }
                if (m_framer.IsBad())
                {
                    Fail("the client's stream cannot be cut");
                    return false;
                }
                if (id != step.id)
                {
                    char text[80];
                    std::snprintf(text, sizeof text, "expected packet 0x%02X, got 0x%02X", step.id, id);
                    Fail(text);
                    return false;
                }
                return true;
            }
            const uint32_t spent = NowMs() - start;
            bool closed = false;
            // Each read gets only the time left: with 1000 ms allowed and 300 spent, at most 700.
            // Testing spent first keeps the subtraction from wrapping below zero.
            if (spent >= step.milliseconds || (!ReadSome(step.milliseconds - spent, closed) && closed))
            {
                char text[80];
                std::snprintf(text, sizeof text, "packet 0x%02X did not come%s", step.id,
                              closed ? " (the client closed)" : "");
                Fail(text);
                return false;
            }
        }
    }
    case ShardStep::EKind::Send:
    {
        Bytes wire;
        for (const Bytes& packet : step.packets)
        {
            if (m_gamePhase)
                CompressPacket(packet, wire);
            else
                wire.insert(wire.end(), packet.begin(), packet.end());
        }
        // Padding covers the joined buffer before it is split, so chunk sizes count bytes on the
        // wire, not packet bytes.
        if (m_gamePhase)
            m_streamKeys.PadToClient(wire);
        return WriteChunks(wire, step.chunks);
    }
    case ShardStep::EKind::SendRaw:
    {
        // The step is const and padding changes the buffer in place, hence the copy.
        Bytes wire = step.raw;
        if (m_gamePhase)
            m_streamKeys.PadToClient(wire);
        return WriteChunks(wire, step.chunks);
    }
    case ShardStep::EKind::GamePhase:
        m_gamePhase = true;
        // The keys come from the seed of the latest Accept, so that step must have run; another
        // Accept returns to the login phase.
        if (!m_streamKeys.Key(m_seed, step.seedMode, m_constants))
        {
            Fail("the stream keys could not be made");
            return false;
        }
        return true;
    case ShardStep::EKind::Wait:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds));
        return true;
    case ShardStep::EKind::Close:
        CloseClient();
        return true;
    case ShardStep::EKind::ExpectClosed:
    {
        const uint32_t start = NowMs();
        while (NowMs() - start < step.milliseconds)
        {
            bool closed = false;
            // Data still arriving doesn't fail the step: it has to be read before recv can report
            // the close. It goes to the framer, not to Received. A connection error counts as
            // closed as well.
            if (!ReadSome(10, closed) && closed)
                return true;
        }
        Fail("the client did not close the connection");
        return false;
    }
    }
    return false;
}

} // namespace testshard
