/*
 * Plays the login server and the game server for a client on the loopback interface, from the
 * account login to the character list and into a small world. One thread polls the listeners, the
 * ping socket and the connections; it deciphers what arrives, cuts it into packets and passes each
 * to the login or the game handler. A connection's step decides which packets are accepted. The
 * login server's relay leads either to a fresh connection, matched by its key, or to the same
 * connection switched over. Events, packet ids, the fault and the character list are shared with
 * other threads under one lock.
 */
#include "testshard/LoginRoad.h"

#include "testshard/CharacterCreation.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gcrypt.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace testshard
{

namespace
{

// The game login's size: id 1, key 4, name 30 and password 30 bytes. The kept path takes the login
// cipher off exactly this many bytes.
constexpr size_t kGameLoginBytes = 65;
constexpr size_t kTextField = 30;
constexpr size_t kCityField = 31;
constexpr uint32_t kPlayerSerial = 0x00001234u;

// Port 0 lets the system pick a free port, which is why the bound address is read back into
// chosen. Returns -1 on failure, with the socket already closed.
int ListenTcp(const uint16_t port, uint16_t& chosen)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        std::fprintf(stderr, "testshard: cannot listen on port %u: %s\n", port, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    chosen = ntohs(address.sin_port);
    return fd;
}

int OpenUdpEcho(const uint16_t port, uint16_t& chosen)
{
    // The socket must not block: ServePing reads until nothing is left, and a blocking read would
    // then hold up the whole server thread.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        std::fprintf(stderr, "testshard: cannot open the ping echo on port %u: %s\n", port,
                     std::strerror(errno));
        ::close(fd);
        return -1;
    }
    chosen = ntohs(address.sin_port);
    return fd;
}

// A text field: the bytes up to the first NUL.
std::string FieldText(const Bytes& packet, const size_t at, const size_t width)
{
    std::string text;
    for (size_t i = at; i < at + width && i < packet.size() && packet[i] != 0; ++i)
        text += static_cast<char>(packet[i]);
    return text;
}

// A value that would reach past the packet's end reads as 0 instead of touching memory outside it.
uint32_t BigLong(const Bytes& packet, const size_t at)
{
    if (at + 4 > packet.size())
        return 0;
    return (uint32_t{packet[at]} << 24) | (uint32_t{packet[at + 1]} << 16) | (uint32_t{packet[at + 2]} << 8) |
           packet[at + 3];
}

void PutLong(Bytes& out, const uint32_t value)
{
    out.insert(out.end(), {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

void PutShort(Bytes& out, const uint16_t value)
{
    out.insert(out.end(), {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

// Writes exactly width bytes: shorter text is padded with zeros, longer text is cut. Text that
// fills the field leaves no NUL, which FieldText copes with by stopping at the width.
void PutText(Bytes& out, const std::string& text, const size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{0});
}

// The 32-bit count wraps after about 49.7 days, so times must be compared by unsigned subtraction,
// as ServePing does.
uint32_t NowMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// What the server knows about one client socket. It owns the descriptor, so erasing a connection
// from m_connections closes its socket.
struct CLoginRoadServer::Connection
{
    enum class EStep
    {
        Account,       // waiting for the account login
        ServerList,    // the list went out; waiting for the choice
        Relayed,       // waiting for the game login
        CharacterList, // the list went out; play, delete or leave
        Playing,
    };

    int fd = -1;
    // Chooses the packet handler, whereas gamePhase chooses the ciphers and compression. On a
    // fresh game connection this is set from the start, but gamePhase waits for the seed.
    bool game = false; // accepted by the game server, or switched over on the kept path
    std::array<uint8_t, 4> seedBytes{};
    // The seed's four bytes may arrive in several reads, so they are gathered here before anything
    // is deciphered.
    size_t seedHave = 0;
    uint32_t seed = 0;
    CLoginDecipher login;
    CStreamKeys stream;
    CClientFramer framer;
    bool gamePhase = false;
    size_t loginLayerBytes = 0; // bytes still under the login cipher after the switch (the kept game login)
    // The key the game login must repeat: the seed itself on a fresh connection, the key from the
    // relay packet on a kept one.
    uint32_t expectedKey = 0;
    EStep step = EStep::Account;
    RoadAccount account;
    uint16_t serverIndex = 0;
    std::unique_ptr<CSmallWorld> world; // once a character plays

    ~Connection()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Constructor and destructor are defined here because Connection is complete only in this file,
// and destroying the unique_ptrs to it needs the complete type.
CLoginRoadServer::CLoginRoadServer() = default;

CLoginRoadServer::~CLoginRoadServer()
{
    Stop();
}

// Also restarts a running server, since it stops first. Everything the thread reads is set before
// the thread begins. If it returns false, a listener that was already opened stays open until
// Stop.
bool CLoginRoadServer::Start(const RoadOptions& options, const uint16_t loginPort, const uint16_t gamePort)
{
    Stop();
    if (!PrepareCryptoLibrary())
    {
        std::fprintf(stderr, "testshard: libgcrypt cannot be used\n");
        return false;
    }
    m_options = options;
    m_constants = ReadCipherConstants();
    m_characters = options.characters;
    m_nextRelayKey = options.relayKey;
    m_loginListener = ListenTcp(loginPort, m_loginPort);
    if (m_loginListener < 0)
        return false;
    // Only the fresh path needs a second listener. On the kept path m_gameListener stays -1, which
    // poll ignores, and the game port is reported as the login port.
    if (options.relay == ERelayPath::Fresh)
    {
        m_gameListener = ListenTcp(gamePort, m_gamePort);
        if (m_gameListener < 0)
            return false;
    }
    else
        m_gamePort = m_loginPort;
    if (options.pingEcho)
    {
        // Without the echo the servers show full loss; the login road works all the same.
        m_pingSocket = OpenUdpEcho(options.pingPort, m_pingPort);
    }
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// Joins the thread before touching connections and sockets, because Serve uses them without a
// lock. Recorded events, ids and the fault remain readable afterwards.
void CLoginRoadServer::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_connections.clear();
    m_pendingRelays.clear();
    for (int* const fd : {&m_loginListener, &m_gameListener, &m_pingSocket})
    {
        // Resetting to -1 keeps a second Stop from closing a number that the system may have given
        // to another file by then.
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// The getters return copies made under the lock, so a caller can look through them while the
// server thread goes on adding.
std::vector<std::string> CLoginRoadServer::Events() const
{
    const std::lock_guard guard(m_lock);
    return m_events;
}

std::vector<uint8_t> CLoginRoadServer::ReceivedIds() const
{
    const std::lock_guard guard(m_lock);
    return m_receivedIds;
}

std::string CLoginRoadServer::Fault() const
{
    const std::lock_guard guard(m_lock);
    return m_fault;
}

std::vector<std::string> CLoginRoadServer::Characters() const
{
    const std::lock_guard guard(m_lock);
    return m_characters;
}

// Takes m_lock itself, so it is called with the lock free.
void CLoginRoadServer::Event(const std::string& text)
{
    if (m_options.verbose)
        std::fprintf(stderr, "testshard: %s\n", text.c_str());
    const std::lock_guard guard(m_lock);
    m_events.push_back(text);
}

// Meant for breaches of the expected exchange, so it prints even when not verbose. Only the first
// fault is kept in m_fault, as later ones are often its consequences; each of them still appears
// among the events.
void CLoginRoadServer::Fail(const std::string& text)
{
    std::fprintf(stderr, "testshard: %s\n", text.c_str());
    const std::lock_guard guard(m_lock);
    m_events.push_back("fault: " + text);
    if (m_fault.empty())
        m_fault = text;
}

void CLoginRoadServer::Serve()
{
    while (!m_stop)
    {
        std::vector<pollfd> entries;
        // The order is fixed: 0 login listener, 1 game listener, 2 ping socket, and from 3 on the
        // connections in the order of m_connections. Unused sockets keep their place as -1, for
        // which poll reports nothing.
        entries.push_back({m_loginListener, POLLIN, 0});
        entries.push_back({m_gameListener, POLLIN, 0});
        entries.push_back({m_pingSocket, POLLIN, 0});
        for (const std::unique_ptr<Connection>& connection : m_connections)
            entries.push_back({connection->fd, POLLIN, 0});
        // Worlds get their tick on each pass, whether or not their client sent something. A failed
        // send is ignored here; the closed socket shows up in a later read.
        for (const std::unique_ptr<Connection>& connection : m_connections)
            if (connection->world)
                (void)SendToClient(*connection, connection->world->Tick(NowMs()));
        // The 10 ms limit sets the pace of the ticks on an idle server and how soon a request to
        // stop is noticed.
        if (::poll(entries.data(), entries.size(), 10) <= 0)
            continue;
        if ((entries[0].revents & POLLIN) != 0)
            Accept(m_loginListener, false);
        if ((entries[1].revents & POLLIN) != 0)
            Accept(m_gameListener, true);
        if ((entries[2].revents & POLLIN) != 0)
            ServePing();
        // Connections accepted in this pass are polled in the next.
        std::vector<Connection*> closing;
        // Accept appends at the end, so entry i still belongs to connection i - 3 here. For the
        // same reason closing is put off until after the loop: erasing at once would shift the
        // connections behind.
        for (size_t i = 3; i < entries.size(); ++i)
        {
            // Errors and hang-ups count as well as data; the read in OnReadable then finds out
            // that the connection is gone.
            if (entries[i].revents == 0)
                continue;
            Connection* const connection = m_connections[i - 3].get();
            if (!OnReadable(*connection))
                closing.push_back(connection);
        }
        std::erase_if(m_connections,
                      [&closing](const std::unique_ptr<Connection>& connection) {
                          return std::find(closing.begin(), closing.end(), connection.get()) != closing.end();
                      });
    }
}

void CLoginRoadServer::Accept(const int listener, const bool game)
{
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (!game && m_options.closeAtOnce)
    {
        Event("closed at once");
        ::close(fd);
        return;
    }
    // Sends small packets at once instead of letting the system hold them back to be joined.
    const int on = 1;
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->game = game;
    connection->step = game ? Connection::EStep::Relayed : Connection::EStep::Account;
    Event(game ? "game connection" : "login connection");
    m_connections.push_back(std::move(connection));
}

// Takes one read through seed, ciphers and framer to the packet handlers. Returning false makes
// Serve drop the connection.
bool CLoginRoadServer::OnReadable(Connection& connection)
{
    std::array<uint8_t, 4096> chunk{};
    const ssize_t got = ::recv(connection.fd, chunk.data(), chunk.size(), 0);
    if (got <= 0)
    {
        Event(connection.game ? "game connection closed" : "login connection closed");
        return false;
    }
    std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(got));
    if (connection.seedHave < 4)
    {
        // If 3 bytes came first and 10 follow, 1 completes the seed and the other 9 go on as
        // enciphered data.
        const size_t take = std::min(bytes.size(), 4 - connection.seedHave);
        std::copy_n(bytes.begin(), take,
                    connection.seedBytes.begin() + static_cast<std::ptrdiff_t>(connection.seedHave));
        connection.seedHave += take;
        bytes = bytes.subspan(take);
        if (connection.seedHave < 4)
            return true;
        const auto& s = connection.seedBytes;
        connection.seed = (uint32_t{s[0]} << 24) | (uint32_t{s[1]} << 16) | (uint32_t{s[2]} << 8) | s[3];
        connection.login.Key(connection.seed, m_constants);
        if (connection.game)
        {
            // A fresh game connection is tied to its account through its seed, which must be a key
            // that a relay packet carried. The entry is erased when used, so each key admits one
            // connection.
            const auto relay = m_pendingRelays.find(connection.seed);
            if (relay == m_pendingRelays.end())
            {
                Fail("the game connection's seed is no relay key that was sent");
                return false;
            }
            connection.expectedKey = connection.seed;
            connection.account = relay->second.account;
            connection.serverIndex = relay->second.serverIndex;
            m_pendingRelays.erase(relay);
            if (!connection.stream.Key(connection.seed, 1, m_constants))
            {
                Fail("the stream keys could not be made");
                return false;
            }
            connection.gamePhase = true;
        }
    }
    if (connection.gamePhase)
    {
        // The stream cipher comes off first, then the login cipher from what remains of the game
        // login. If the kept path delivers reads of 40 and 30 bytes, the login cipher covers 40
        // and then 25, and the last 5 are left alone. On a fresh connection the count is 0.
        connection.stream.DecipherFromClient(bytes);
        const size_t layered = std::min(bytes.size(), connection.loginLayerBytes);
        connection.login.Apply(bytes.first(layered));
        connection.loginLayerBytes -= layered;
    }
    else
        connection.login.Apply(bytes);
    connection.framer.Add(bytes);
    // One read may hold several packets or part of one; an unfinished packet waits in the framer
    // for the next read.
    while (std::optional<Bytes> packet = connection.framer.Next())
    {
        if (connection.framer.IsBad())
        {
            Fail("the client's stream cannot be cut");
            return false;
        }
        if (m_options.verbose)
            std::fprintf(stderr, "testshard: client packet 0x%02X, %zu bytes\n", (*packet)[0],
                         packet->size());
        {
            const std::lock_guard guard(m_lock);
            // Recorded before the packet is handled, so the list also shows ids that are then
            // refused.
            m_receivedIds.push_back((*packet)[0]);
        }
        if (!OnPacket(connection, *packet))
            return false;
    }
    return true;
}

// Before the game phase packets go out plain. In it each packet is compressed on its own, and the
// joined result passes through the stream cipher once. An empty list sends nothing and succeeds.
bool CLoginRoadServer::SendToClient(Connection& connection, const std::vector<Bytes>& packets)
{
    Bytes wire;
    for (const Bytes& packet : packets)
    {
        if (connection.gamePhase)
            CompressPacket(packet, wire);
        else
            wire.insert(wire.end(), packet.begin(), packet.end());
    }
    if (connection.gamePhase)
        connection.stream.PadToClient(wire);
    size_t at = 0;
    while (at < wire.size())
    {
        // A send may take just part of the data, so the loop resumes at the first unsent byte.
        // MSG_NOSIGNAL turns a vanished client into an error return instead of a signal that would
        // end the process.
        const ssize_t sent = ::send(connection.fd, wire.data() + at, wire.size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += static_cast<size_t>(sent);
    }
    return true;
}

// Leaving and the 0x73 echo work the same in each step; other packets go to the handler for the
// connection's current role.
bool CLoginRoadServer::OnPacket(Connection& connection, const Bytes& packet)
{
    switch (packet[0])
    {
    case 0x01: // the client leaves
        Event("disconnect notice");
        return false;
    case 0x73:
        return SendToClient(connection, {packet});
    default:
        break;
    }
    return connection.game ? OnGamePacket(connection, packet) : OnLoginPacket(connection, packet);
}

// Each branch tests the id together with the step, so a known packet at the wrong moment, such as
// a server choice before the login, ends in the fault at the bottom.
bool CLoginRoadServer::OnLoginPacket(Connection& connection, const Bytes& packet)
{
    using EStep = Connection::EStep;
    const uint8_t id = packet[0];
    if (id == 0x80 && connection.step == EStep::Account)
    {
        const std::string name = FieldText(packet, 1, kTextField);
        const std::string password = FieldText(packet, 1 + kTextField, kTextField);
        // Tested before the account, so any login gets the noise. The bytes follow a formula
        // (0xF3, 0xD6, ...) and are the same on each run.
        if (m_options.garbage)
        {
            Event("garbage");
            Bytes noise(96);
            for (size_t i = 0; i < noise.size(); ++i)
                noise[i] = static_cast<uint8_t>(0xF3 ^ (i * 37));
            return SendToClient(connection, {noise});
        }
        // A configured refusal wins over the account check, so even a correct login is turned
        // down. The step stays Account after a refusal, and the client may try again on the same
        // connection.
        std::optional<uint8_t> refusal = m_options.refuseLogin;
        if (!refusal)
        {
            const auto known =
                std::find_if(m_options.accounts.begin(), m_options.accounts.end(),
                             [&name](const RoadAccount& account) { return account.name == name; });
            if (known == m_options.accounts.end())
                refusal = kRefuseUnknownAccount;
            else if (!PasswordMatches(known->password, password))
                refusal = kRefuseBadPassword;
        }
        if (refusal)
        {
            Event("login refused " + std::to_string(*refusal));
            return SendToClient(connection, {Bytes{0x82, *refusal}});
        }
        // The password is kept as the client typed it, because the game login must repeat it
        // exactly.
        connection.account = {name, password};
        Bytes body{m_options.nextLoginKey};
        PutShort(body, static_cast<uint16_t>(m_options.servers.size()));
        for (const RoadServer& server : m_options.servers)
        {
            // An entry takes 2 + 32 + 1 + 1 + 4 = 40 bytes, so two servers make a body of 3 + 80 =
            // 83 bytes.
            PutShort(body, server.index);
            PutText(body, server.name, 32);
            body.push_back(server.loadPercent);
            body.push_back(static_cast<uint8_t>(server.timeZone));
            // The address goes last octet first.
            body.insert(body.end(),
                        {static_cast<uint8_t>(server.address), static_cast<uint8_t>(server.address >> 8),
                         static_cast<uint8_t>(server.address >> 16),
                         static_cast<uint8_t>(server.address >> 24)});
        }
        connection.step = EStep::ServerList;
        Event("login ok");
        return SendToClient(connection, {MakePacket(0xA8, body)});
    }
    if (id == 0xD9 && connection.step != EStep::Account)
    {
        Event("hardware report");
        return true;
    }
    if (id == 0xA0 && connection.step == EStep::ServerList)
    {
        const uint16_t index = static_cast<uint16_t>((packet[1] << 8) | packet[2]);
        const auto server = std::find_if(m_options.servers.begin(), m_options.servers.end(),
                                         [index](const RoadServer& entry) { return entry.index == index; });
        if (server == m_options.servers.end())
        {
            Fail("the client chose server " + std::to_string(index) + ", which is not in the list");
            return false;
        }
        // Counting up gives each relay a key of its own, so pending relays do not overwrite one
        // another.
        const uint32_t key = m_nextRelayKey++;
        Bytes body;
        PutLong(body, m_options.relayAddress);
        const uint16_t port = m_options.relay == ERelayPath::Fresh ? m_gamePort : m_loginPort;
        // A configured relay port replaces the real one in the packet; the listener itself does
        // not move.
        PutShort(body, m_options.relayPort != 0 ? m_options.relayPort : port);
        PutLong(body, key);
        Bytes relay{0x8C};
        relay.insert(relay.end(), body.begin(), body.end());
        // The relay packet must leave before gamePhase is set below, or SendToClient would
        // compress and encipher it.
        if (!SendToClient(connection, {relay}))
            return false;
        if (m_options.relay == ERelayPath::Fresh)
        {
            // The entry is in place in time even for a quick client, since this same thread has
            // yet to accept the new connection.
            m_pendingRelays[key] = {connection.account, index};
            Event("relay fresh");
            return true;
        }
        // The game server is this connection: from here on both directions are in the game phase, and
        // the game login alone still carries the login cipher beneath the stream.
        if (!connection.stream.Key(connection.seed, 0, m_constants))
        {
            Fail("the stream keys could not be made");
            return false;
        }
        connection.game = true;
        connection.gamePhase = true;
        connection.loginLayerBytes = kGameLoginBytes;
        connection.expectedKey = key;
        connection.serverIndex = index;
        connection.step = EStep::Relayed;
        Event("relay kept");
        return true;
    }
    char text[96];
    std::snprintf(text, sizeof text, "the login server did not expect packet 0x%02X here", id);
    Fail(text);
    return false;
}

// Sends the characters alone (0x86, after a deletion) or with the start cities behind them (0xA9,
// after the game login).
void CLoginRoadServer::SendCharacterList(Connection& connection, const uint8_t id)
{
    // The list is copied so that the lock is not held while sending.
    std::vector<std::string> characters;
    {
        const std::lock_guard guard(m_lock);
        characters = m_characters;
    }
    Bytes body{static_cast<uint8_t>(characters.size())};
    // At least five entries go out, the unused ones all zero: two characters still give 1 + 5 x 60
    // = 301 bytes.
    const size_t entries = std::max<size_t>(characters.size(), 5);
    for (size_t i = 0; i < entries; ++i)
    {
        PutText(body, i < characters.size() ? characters[i] : std::string(), kTextField);
        PutText(body, std::string(), kTextField);
    }
    if (id == 0xA9)
    {
        body.push_back(static_cast<uint8_t>(m_options.cities.size()));
        for (size_t i = 0; i < m_options.cities.size(); ++i)
        {
            const std::string& city = m_options.cities[i];
            // "Town: Inn" becomes the fields "Town" and "Inn"; text without ": " goes whole into
            // the first field and leaves the second empty.
            const size_t colon = city.find(": ");
            // The position is the city's number, which a creation request sends back as its start
            // city.
            body.push_back(static_cast<uint8_t>(i));
            PutText(body, city.substr(0, colon), kCityField);
            PutText(body, colon == std::string::npos ? std::string() : city.substr(colon + 2), kCityField);
        }
        PutLong(body, 0);
    }
    (void)SendToClient(connection, {MakePacket(id, body)});
}

// Handles the game login first, then the choices at the character list, then play. A refused
// choice leaves the step at CharacterList, so the client can choose again.
bool CLoginRoadServer::OnGamePacket(Connection& connection, const Bytes& packet)
{
    using EStep = Connection::EStep;
    const uint8_t id = packet[0];
    if (connection.step == EStep::Relayed)
    {
        if (id != 0x91)
        {
            char text[96];
            std::snprintf(text, sizeof text, "the game server expected the game login, got packet 0x%02X",
                          id);
            Fail(text);
            return false;
        }
        const uint32_t key = BigLong(packet, 1);
        const std::string name = FieldText(packet, 5, kTextField);
        const std::string password = FieldText(packet, 5 + kTextField, kTextField);
        // On the kept path this is the only test of the relay key, since the connection's seed was
        // sent before the key existed.
        if (key != connection.expectedKey)
        {
            Fail("the game seed differs from the relay key");
            return false;
        }
        // Compared with what the account login sent, not with the stored entry, so a hashed
        // password needs no second check.
        if (name != connection.account.name || password != connection.account.password)
        {
            Fail("the game login names another account or password than the account login");
            return false;
        }
        const bool listed = std::any_of(m_options.servers.begin(), m_options.servers.end(),
                                        [&connection](const RoadServer& entry)
                                        { return entry.index == connection.serverIndex; });
        if (!listed)
        {
            Fail("the relay names a server that is not in the list");
            return false;
        }
        connection.step = EStep::CharacterList;
        Event("game login");
        SendCharacterList(connection, 0xA9);
        return true;
    }
    if (id == 0x5D && connection.step == EStep::CharacterList)
    {
        const std::string name = FieldText(packet, 5, kTextField);
        const uint32_t slot = BigLong(packet, 65);
        const std::vector<std::string> characters = Characters();
        // A configured error comes before the check of slot and name, so it also answers a valid
        // choice.
        if (m_options.playError)
        {
            Event("play refused " + std::to_string(*m_options.playError));
            return SendToClient(connection, {Bytes{0x53, *m_options.playError}});
        }
        // Slot and name must agree, which catches a client that works from an outdated list.
        if (slot >= characters.size() || characters[slot] != name)
        {
            Event("play refused: no such character");
            return SendToClient(connection, {Bytes{0x53, 1}});
        }
        connection.step = EStep::Playing;
        Event("play " + std::to_string(slot));
        SmallWorldOptions world = m_options.world;
        world.playerSerial = kPlayerSerial;
        // A new world is made for each entry, so nothing carries over from another connection's
        // play.
        connection.world = std::make_unique<CSmallWorld>(world);
        return SendToClient(connection, connection.world->EnterPackets());
    }
    if (id == 0x00 && connection.step == EStep::CharacterList)
    {
        const CreationRules rules{m_options.cities.size(), connection.serverIndex, Characters()};
        NewCharacter created;
        if (const std::string fault = CheckCreateCharacter(packet, rules, created); !fault.empty())
        {
            Event("create refused: " + fault);
            return SendToClient(connection, {Bytes{0x53, 3}});
        }
        {
            const std::lock_guard guard(m_lock);
            // CheckCreateCharacter accepted the slot only as the list's current size, so appending
            // puts the name exactly there. Only this thread changes the list while the server
            // runs.
            m_characters.push_back(created.name);
        }
        connection.step = EStep::Playing;
        Event("create " + std::to_string(created.slot) + " " + created.name + " city " +
              std::to_string(created.startCity));
        SmallWorldOptions world = m_options.world;
        world.playerSerial = kPlayerSerial;
        connection.world = std::make_unique<CSmallWorld>(world);
        return SendToClient(connection, connection.world->EnterPackets());
    }
    if (id == 0x83 && connection.step == EStep::CharacterList)
    {
        const uint32_t slot = BigLong(packet, 1 + kTextField);
        if (m_options.refuseDelete)
        {
            Event("delete refused " + std::to_string(*m_options.refuseDelete));
            return SendToClient(connection, {Bytes{0x85, *m_options.refuseDelete}});
        }
        {
            const std::lock_guard guard(m_lock);
            if (slot >= m_characters.size())
            {
                // Added directly because m_lock is already held here and Event would take it
                // again.
                m_events.push_back("delete refused: no such character");
                return SendToClient(connection, {Bytes{0x85, 1}});
            }
            // Later characters move down one slot: after deleting slot 0, the former slot 1 is
            // slot 0. The client therefore gets the new list right away.
            m_characters.erase(m_characters.begin() + static_cast<std::ptrdiff_t>(slot));
        }
        Event("delete " + std::to_string(slot));
        SendCharacterList(connection, 0x86);
        return true;
    }
    if (connection.step == EStep::Playing && connection.world)
    {
        const std::vector<Bytes> answer = connection.world->OnClientPacket(packet);
        // The world's events are collected after each packet and join the server's own in order.
        for (const std::string& line : connection.world->TakeEvents())
            Event(line);
        return SendToClient(connection, answer);
    }
    if (connection.step == EStep::Playing || (id == 0xD9 && connection.step == EStep::CharacterList))
        return true; // the world's packets are not this server's business
    char text[96];
    std::snprintf(text, sizeof text, "the game server did not expect packet 0x%02X here", id);
    Fail(text);
    return false;
}

// Answers all waiting datagrams in one go and ends when the socket has none left. Datagrams longer
// than 64 bytes are echoed cut to 64.
void CLoginRoadServer::ServePing()
{
    for (;;)
    {
        std::array<uint8_t, 64> datagram{};
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = ::recvfrom(m_pingSocket, datagram.data(), datagram.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &size);
        if (got <= 0)
            return;
        // Counts unanswered datagrams too: with pingDropEvery at 4, the 4th, 8th and 12th get no
        // reply.
        ++m_pingCount;
        if (m_options.pingSilent ||
            (m_options.pingDropEvery != 0 && m_pingCount % m_options.pingDropEvery == 0))
            continue;
        if (m_options.pingDelayMs != 0)
        {
            // The wait holds up the whole server thread. Two datagrams that arrive together with a
            // delay of 50 ms are answered after about 50 and 100 ms.
            const uint32_t start = NowMs();
            while (NowMs() - start < m_options.pingDelayMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        (void)::sendto(m_pingSocket, datagram.data(), static_cast<size_t>(got), 0,
                       reinterpret_cast<const sockaddr*>(&from), size);
    }
}

// A stored password is either plain text or "sha256:", a salt, a colon and the hex digest of salt
// and password joined. With the salt "ab", the password "cd" is hashed as "abcd".
bool PasswordMatches(const std::string& stored, const std::string& password)
{
    constexpr std::string_view kPrefix = "sha256:";
    if (stored.compare(0, kPrefix.size(), kPrefix) != 0)
        return stored == password;
    // The salt ends at the first colon after the prefix, so it cannot hold one itself. An entry
    // without that colon matches no password.
    const size_t colon = stored.find(':', kPrefix.size());
    if (colon == std::string::npos || !PrepareCryptoLibrary())
        return false;
    const std::string salted = stored.substr(kPrefix.size(), colon - kPrefix.size()) + password;
    std::array<uint8_t, 32> digest{};
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), salted.data(), salted.size());
    std::string hex;
    for (const uint8_t byte : digest)
    {
        constexpr char kDigits[] = "0123456789abcdef";
        // The byte 0xA7 becomes "a7". The digits are lower case, so a digest stored in upper case
        // does not match.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex == stored.substr(colon + 1);
}

// Appends to accounts without clearing it. Returns false only when the file cannot be opened; an
// empty file succeeds and adds nothing.
bool ReadAccountsFile(const std::string& path, std::vector<RoadAccount>& accounts)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line))
    {
        // Cuts the line at the first '#' wherever it stands, so neither a name nor a password can
        // contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream fields(line);
        RoadAccount account;
        // Name and password are separated by white space. Lines with fewer than two words are
        // skipped, and a third word is ignored.
        if (fields >> account.name >> account.password)
            accounts.push_back(std::move(account));
    }
    return true;
}

} // namespace testshard
