/*
 * Gives the program IPv4 TCP and UDP sockets on top of the POSIX calls. Callers use addresses and
 * ports in host byte order; the swap to and from network order happens here, right beside the
 * system calls. ConnectTcp and OpenUdp build a non-blocking descriptor in a local handle and move
 * it to the caller's handle once it is usable, so a failed call leaves that handle closed. The
 * send and receive functions turn errno into an EIoStatus, and PollSockets tells a caller when
 * another try is worthwhile. Name lookups go through getaddrinfo and block the calling thread.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

// While this holds a value, LocalIpv4Address returns it without asking the system; a stored 0
// counts as a value too.
std::optional<uint32_t> g_localAddressForTests;

sockaddr_in MakeAddress(const uint32_t ipv4, const uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4);
    return address;
}

// Reads the flags first so that the other status flags survive the change, and skips the second
// call when the mode is already right.
bool SetNonBlockingFlag(const int fd, const bool nonBlocking)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return wanted == flags || fcntl(fd, F_SETFL, wanted) == 0;
}

// EINTR counts as well: a call broken off by a signal moved no bytes, so the caller may simply try
// again later.
bool IsWouldBlock(const int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

CSocketHandle& CSocketHandle::operator=(CSocketHandle&& other) noexcept
{
    // Without this test a self-move would close the very descriptor it is about to keep.
    if (this != &other)
    {
        Close();
        m_fd = other.m_fd;
        // Ownership has moved; leaving the number in both handles would close it twice.
        other.m_fd = -1;
    }
    return *this;
}

void CSocketHandle::Close()
{
    // Descriptor 0 is a valid one, so the mark for "closed" is -1, which also makes a second Close
    // harmless.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CSocketHandle::SetBlocking(const bool blocking)
{
    return m_fd >= 0 && SetNonBlockingFlag(m_fd, !blocking);
}

// Drops whatever the handle held before, then waits for the outcome of the connection attempt. The
// connected socket stays non-blocking until SetBlocking(true) is called.
bool ConnectTcp(CSocketHandle& socket, const uint32_t ipv4, const uint16_t port, const uint32_t timeoutMs)
{
    socket.Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
    {
        std::fprintf(stderr, "socket: cannot create a TCP socket: %s\n", std::strerror(errno));
        return false;
    }
    // From here on each early return closes the descriptor through this handle.
    CSocketHandle made(fd);
    const sockaddr_in address = MakeAddress(ipv4, port);
    // A non-blocking connect usually answers EINPROGRESS; success at once skips the wait below.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        if (errno != EINPROGRESS)
        {
            // The shifts print the host-order value from its top byte down: 0xC0A80001 gives
            // 192.168.0.1.
            std::fprintf(stderr, "socket: cannot connect to %u.%u.%u.%u:%u: %s\n", ipv4 >> 24,
                         (ipv4 >> 16) & 255, (ipv4 >> 8) & 255, ipv4 & 255, port, std::strerror(errno));
            return false;
        }
        // The socket turns writable when the attempt ends, whether it succeeded or not.
        pollfd entry{fd, POLLOUT, 0};
        int ready = 0;
        do
            ready = ::poll(&entry, 1, static_cast<int>(timeoutMs));
        while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t errorSize = sizeof error;
        // A timeout leaves no errno, so ETIMEDOUT is put in its place. Being writable does not
        // prove a connection either: the real outcome is in SO_ERROR, where 0 means connected.
        if (ready <= 0)
            error = ready == 0 ? ETIMEDOUT : errno;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorSize) != 0)
            error = errno;
        if (error != 0)
        {
            std::fprintf(stderr, "socket: cannot connect to %u.%u.%u.%u:%u: %s\n", ipv4 >> 24,
                         (ipv4 >> 16) & 255, (ipv4 >> 8) & 255, ipv4 & 255, port, std::strerror(error));
            return false;
        }
    }
    socket = std::move(made);
    return true;
}

// Done may cover fewer bytes than were passed, so the caller has to go on from the returned count.
IoResult SendBytes(const CSocketHandle& socket, const std::span<const uint8_t> bytes)
{
    if (!socket.IsOpen())
        return {EIoStatus::Failed, 0};
    if (bytes.empty())
        return {EIoStatus::Done, 0};
    // Without MSG_NOSIGNAL, sending on a connection the peer has closed raises SIGPIPE, which ends
    // the process by default.
    const ssize_t sent = ::send(socket.Descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0)
        return {EIoStatus::Done, static_cast<std::size_t>(sent)};
    if (IsWouldBlock(errno))
        return {EIoStatus::WouldBlock, 0};
    return {EIoStatus::Failed, 0};
}

IoResult ReceiveBytes(const CSocketHandle& socket, const std::span<uint8_t> bytes)
{
    if (!socket.IsOpen())
        return {EIoStatus::Failed, 0};
    // A recv into an empty buffer could return 0, which would be taken for a closed connection
    // below.
    if (bytes.empty())
        return {EIoStatus::Done, 0};
    const ssize_t received = ::recv(socket.Descriptor(), bytes.data(), bytes.size(), 0);
    if (received > 0)
        return {EIoStatus::Done, static_cast<std::size_t>(received)};
    if (received == 0)
        return {EIoStatus::Closed, 0};
    if (IsWouldBlock(errno))
        return {EIoStatus::WouldBlock, 0};
    return {EIoStatus::Failed, 0};
}

// Port 0 lets the system choose a free port, which LocalPort then reports. INADDR_ANY accepts
// datagrams on every local IPv4 address.
bool OpenUdp(CSocketHandle& socket, const uint16_t port)
{
    socket.Close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
    {
        std::fprintf(stderr, "socket: cannot create a UDP socket: %s\n", std::strerror(errno));
        return false;
    }
    CSocketHandle made(fd);
    const sockaddr_in address = MakeAddress(INADDR_ANY, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        std::fprintf(stderr, "socket: cannot bind UDP port %u: %s\n", port, std::strerror(errno));
        return false;
    }
    socket = std::move(made);
    return true;
}

// Unlike SendBytes, this passes an empty span on to the system, because a datagram without payload
// is valid in UDP.
IoResult SendDatagram(const CSocketHandle& socket, const uint32_t ipv4, const uint16_t port,
                      const std::span<const uint8_t> bytes)
{
    if (!socket.IsOpen())
        return {EIoStatus::Failed, 0};
    const sockaddr_in address = MakeAddress(ipv4, port);
    const ssize_t sent = ::sendto(socket.Descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent >= 0)
        return {EIoStatus::Done, static_cast<std::size_t>(sent)};
    return {IsWouldBlock(errno) ? EIoStatus::WouldBlock : EIoStatus::Failed, 0};
}

// A count of 0 is Done here and not Closed, since it stands for an empty datagram. A datagram
// longer than the buffer is cut to fit and its remainder is lost. The sender stays 0:0 when
// nothing was received.
IoResult ReceiveDatagram(const CSocketHandle& socket, const std::span<uint8_t> bytes, uint32_t& fromIpv4,
                         uint16_t& fromPort)
{
    fromIpv4 = 0;
    fromPort = 0;
    if (!socket.IsOpen())
        return {EIoStatus::Failed, 0};
    sockaddr_in address{};
    socklen_t addressSize = sizeof address;
    const ssize_t received = ::recvfrom(socket.Descriptor(), bytes.data(), bytes.size(), 0,
                                        reinterpret_cast<sockaddr*>(&address), &addressSize);
    if (received < 0)
        return {IsWouldBlock(errno) ? EIoStatus::WouldBlock : EIoStatus::Failed, 0};
    if (address.sin_family == AF_INET)
    {
        fromIpv4 = ntohl(address.sin_addr.s_addr);
        fromPort = ntohs(address.sin_port);
    }
    return {EIoStatus::Done, static_cast<std::size_t>(received)};
}

uint16_t LocalPort(const CSocketHandle& socket)
{
    sockaddr_in address{};
    socklen_t addressSize = sizeof address;
    if (!socket.IsOpen() ||
        ::getsockname(socket.Descriptor(), reinterpret_cast<sockaddr*>(&address), &addressSize) != 0 ||
        address.sin_family != AF_INET)
        return 0;
    return ntohs(address.sin_port);
}

// Returns the number of ready sockets, 0 on timeout, signal or when there is nothing to watch, and
// -1 on failure. Null or closed entries are passed over with their three result flags cleared.
int PollSockets(const std::span<PollEntry> entries, const uint32_t timeoutMs)
{
    std::vector<pollfd> fds;
    fds.reserve(entries.size());
    for (PollEntry& entry : entries)
    {
        entry.readable = entry.writable = entry.failed = false;
        if (entry.socket == nullptr || !entry.socket->IsOpen())
            continue;
        short events = 0;
        if (entry.wantRead)
            events |= POLLIN;
        if (entry.wantWrite)
            events |= POLLOUT;
        fds.push_back({entry.socket->Descriptor(), events, 0});
    }
    if (fds.empty())
        return 0;
    // The cast turns 0xFFFFFFFF into -1, which poll takes as a wait without limit.
    int ready = ::poll(fds.data(), fds.size(), static_cast<int>(timeoutMs));
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    // Skipped entries have no slot in fds, so this loop must skip by the same test as the first.
    // With an open, a null and an open entry, the third one reads fds[1].
    std::size_t at = 0;
    for (PollEntry& entry : entries)
    {
        if (entry.socket == nullptr || !entry.socket->IsOpen())
            continue;
        const short found = fds[at++].revents;
        entry.readable = (found & POLLIN) != 0;
        entry.writable = (found & POLLOUT) != 0;
        // A hang-up with data still to read is reported as readable; the read then finds the close.
        entry.failed = (found & (POLLERR | POLLNVAL)) != 0 || ((found & POLLHUP) != 0 && !entry.readable);
    }
    return ready;
}

std::optional<uint32_t> ResolveIpv4(const std::string_view host)
{
    if (host.empty())
        return std::nullopt;
    // A string_view need not end in a zero byte, but getaddrinfo needs a C string.
    const std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    std::optional<uint32_t> result;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next)
    {
        if (at->ai_family == AF_INET && at->ai_addrlen >= sizeof(sockaddr_in))
        {
            result = ntohl(reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr.s_addr);
            break;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

std::vector<uint32_t> ResolveIpv4All(const std::string_view host)
{
    std::vector<uint32_t> addresses;
    if (host.empty())
        return addresses;
    const std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return addresses;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next)
        if (at->ai_family == AF_INET && at->ai_addrlen >= sizeof(sockaddr_in))
            addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr.s_addr));
    ::freeaddrinfo(found);
    return addresses;
}

// Looks up the machine's own host name, so the answer depends on how the system maps that name; 0
// means it is not known.
uint32_t LocalIpv4Address()
{
    if (g_localAddressForTests)
        return *g_localAddressForTests;
    // The last byte stays zero because gethostname need not terminate a name it had to cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return 0;
    return ResolveIpv4(name).value_or(0);
}

// Passing nullopt brings the real lookup back.
void SetLocalIpv4AddressForTests(const std::optional<uint32_t> address)
{
    g_localAddressForTests = address;
}

} // namespace platform
