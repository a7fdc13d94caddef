#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform
{

// IPv4 addresses are 32-bit values in host order, the first octet in the highest byte.

inline constexpr uint32_t kDefaultConnectTimeoutMs = 5000;

// One TCP or UDP socket, closed when the object goes. Sockets are non-blocking unless SetBlocking(true)
// is asked for; sends never raise SIGPIPE.
class CSocketHandle
{
public:
    CSocketHandle() = default;
    ~CSocketHandle() { Close(); }
    CSocketHandle(const CSocketHandle&) = delete;
    CSocketHandle& operator=(const CSocketHandle&) = delete;
    CSocketHandle(CSocketHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CSocketHandle& operator=(CSocketHandle&& other) noexcept;

    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    void Close();

    [[nodiscard]] bool SetBlocking(bool blocking);

    // The system's descriptor, for polling; -1 when closed.
    [[nodiscard]] int Descriptor() const { return m_fd; }

    // Adopts a descriptor the layer made.
    explicit CSocketHandle(const int fd) : m_fd(fd) {}

private:
    int m_fd = -1;
};

enum class EIoStatus
{
    Done,       // bytes moved (the count may be short of what was asked)
    WouldBlock, // nothing can move now
    Closed,     // the peer closed the connection in order (receive only)
    Failed,     // the connection is broken
};

struct IoResult
{
    EIoStatus status = EIoStatus::Failed;
    std::size_t bytes = 0;
};

// Opens a TCP connection, waiting at most timeoutMs for it to be made; the socket stays non-blocking.
// False (with a line on stderr) when it cannot be made in time.
[[nodiscard]] bool ConnectTcp(CSocketHandle& socket, uint32_t ipv4, uint16_t port,
                              uint32_t timeoutMs = kDefaultConnectTimeoutMs);

[[nodiscard]] IoResult SendBytes(const CSocketHandle& socket, std::span<const uint8_t> bytes);
[[nodiscard]] IoResult ReceiveBytes(const CSocketHandle& socket, std::span<uint8_t> bytes);

// A UDP socket bound to the port on every local address (0: a free port the system picks).
[[nodiscard]] bool OpenUdp(CSocketHandle& socket, uint16_t port = 0);
[[nodiscard]] IoResult SendDatagram(const CSocketHandle& socket, uint32_t ipv4, uint16_t port,
                                    std::span<const uint8_t> bytes);
// One datagram, cut to the buffer; the sender's address and port are given back.
[[nodiscard]] IoResult ReceiveDatagram(const CSocketHandle& socket, std::span<uint8_t> bytes,
                                       uint32_t& fromIpv4, uint16_t& fromPort);

// The local port a socket is bound to; 0 when unknown.
[[nodiscard]] uint16_t LocalPort(const CSocketHandle& socket);

// What a poll asks of one socket and what it found.
struct PollEntry
{
    const CSocketHandle* socket = nullptr;
    bool wantRead = true;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
    bool failed = false; // an error or a hang-up on the socket
};

// Waits at most timeoutMs for any of the sockets to be ready; the number of ready sockets, 0 on
// timeout, -1 on failure. Closed sockets in the list are left out.
[[nodiscard]] int PollSockets(std::span<PollEntry> entries, uint32_t timeoutMs);

// The first IPv4 address of a host name or dotted address; nothing when it cannot be resolved.
[[nodiscard]] std::optional<uint32_t> ResolveIpv4(std::string_view host);
// Every IPv4 address of the host, in the resolver's order; empty when it cannot be resolved.
[[nodiscard]] std::vector<uint32_t> ResolveIpv4All(std::string_view host);

// The IPv4 address of this host by its name; 0 when it has none. Tests set their own; nullopt goes back
// to the lookup.
[[nodiscard]] uint32_t LocalIpv4Address();
void SetLocalIpv4AddressForTests(std::optional<uint32_t> address);

} // namespace platform
