#pragma once

// The test shard as a real server: a login server, a game server and a UDP echo on 127.0.0.1 that take
// any number of clients, one after another or at once, through the account check, the server list, the
// relay (to the game server, or on the kept connection), the character list, play and delete. Each
// connection starts from a clean state. What it is asked to refuse, it refuses with the code given.

#include "testshard/ShardCodec.h"
#include "testshard/SmallWorld.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testshard
{

struct RoadAccount
{
    std::string name;
    // The password as the accounts file keeps it: "sha256:SALT:HEX" (HEX the SHA-256 of SALT followed by
    // the password, in lower-case hex) or, from --account, the password itself.
    std::string password;
};

// True when the password is the one the stored form stands for.
[[nodiscard]] bool PasswordMatches(const std::string& stored, const std::string& password);

struct RoadServer
{
    uint16_t index = 0;
    std::string name;
    uint8_t loadPercent = 0;
    int8_t timeZone = 0;
    uint32_t address = 0x7F000001u; // first octet highest
};

enum class ERelayPath
{
    Fresh, // the game server listens on a port of its own; the client opens a new connection
    Kept,  // the game server is at the client's own address: the login connection goes on
};

// Refusal codes of the account check; the client shows each with its own text.
inline constexpr uint8_t kRefuseUnknownAccount = 0;
inline constexpr uint8_t kRefuseAccountInUse = 1;
inline constexpr uint8_t kRefuseBlocked = 2;
inline constexpr uint8_t kRefuseBadPassword = 3;

struct RoadOptions
{
    std::vector<RoadAccount> accounts;
    std::vector<RoadServer> servers;
    ERelayPath relay = ERelayPath::Fresh;
    uint32_t relayAddress = 0x7F000001u; // announced in the relay; the game server always listens on loopback
    uint16_t relayPort = 0; // announced in the relay instead of the game server's own port (0: its own)
    uint32_t relayKey = 0x5A17C0DEu; // the first relay's key; each later relay takes the next number
    uint8_t nextLoginKey = 0;
    std::vector<std::string> characters; // in slot order; more than 6 are sent as they are
    std::vector<std::string> cities = {"Ashvale: The Gate", "Thornmere: The Docks"};
    std::optional<uint8_t> refuseLogin;  // every login is refused with this code
    std::optional<uint8_t> refuseDelete; // every delete is refused with this code
    std::optional<uint8_t> playError;    // a play request is answered with ErrorMessage of this code
    bool closeAtOnce = false;            // the login server closes each connection as soon as it is made
    bool garbage = false;                // the login server answers the account login with noise
    // The UDP echo, when pingEcho is set, on pingPort (0: a free one). A probe is dropped when its running
    // number modulo dropEvery is 0 (dropEvery 0 drops none); each echo waits delayMs; silent answers nothing.
    bool pingEcho = false;
    uint16_t pingPort = 0;
    uint32_t pingDropEvery = 0;
    uint32_t pingDelayMs = 0;
    bool pingSilent = false;
    bool verbose = false;    // packet ids and lengths to stderr (never their contents)
    SmallWorldOptions world; // what is played after a character is chosen (its player serial is the road's)
};

class CLoginRoadServer
{
public:
    CLoginRoadServer();
    ~CLoginRoadServer();
    CLoginRoadServer(const CLoginRoadServer&) = delete;
    CLoginRoadServer& operator=(const CLoginRoadServer&) = delete;

    // Listens on 127.0.0.1 (ports 0: free ones) and serves on a thread of its own.
    [[nodiscard]] bool Start(const RoadOptions& options, uint16_t loginPort = 0, uint16_t gamePort = 0);
    void Stop();

    [[nodiscard]] uint16_t LoginPort() const { return m_loginPort; }
    [[nodiscard]] uint16_t GamePort() const { return m_gamePort; }
    [[nodiscard]] uint16_t PingPort() const { return m_pingPort; }

    // What happened, for tests: one line per event ("login ok", "relay fresh", "play 2", ...).
    [[nodiscard]] std::vector<std::string> Events() const;
    // The ids of every client packet, in arrival order, over all connections.
    [[nodiscard]] std::vector<uint8_t> ReceivedIds() const;
    // The first protocol fault seen, empty when none.
    [[nodiscard]] std::string Fault() const;
    // The characters as they are now (a delete removes one).
    [[nodiscard]] std::vector<std::string> Characters() const;

    struct Connection;

private:
    void Serve();
    void Accept(int listener, bool game);
    // False when the connection is to be closed.
    [[nodiscard]] bool OnReadable(Connection& connection);
    [[nodiscard]] bool OnPacket(Connection& connection, const Bytes& packet);
    [[nodiscard]] bool OnLoginPacket(Connection& connection, const Bytes& packet);
    [[nodiscard]] bool OnGamePacket(Connection& connection, const Bytes& packet);
    [[nodiscard]] bool SendToClient(Connection& connection, const std::vector<Bytes>& packets);
    void SendCharacterList(Connection& connection, uint8_t id);
    void ServePing();
    void Event(const std::string& text);
    void Fail(const std::string& text);

    RoadOptions m_options;
    int m_loginListener = -1;
    int m_gameListener = -1;
    int m_pingSocket = -1;
    uint16_t m_loginPort = 0;
    uint16_t m_gamePort = 0;
    uint16_t m_pingPort = 0;
    uint32_t m_pingCount = 0;
    uint32_t m_nextRelayKey = 0; // a key of its own per relay, so that no game login passes on an old one
    CipherConstants m_constants{};
    std::vector<std::unique_ptr<Connection>> m_connections;
    // Relays announced on fresh connections: key -> account and server index.
    struct PendingRelay
    {
        RoadAccount account;
        uint16_t serverIndex = 0;
    };
    std::map<uint32_t, PendingRelay> m_pendingRelays;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock; // guards the four below
    std::vector<std::string> m_events;
    std::vector<uint8_t> m_receivedIds;
    std::string m_fault;
    std::vector<std::string> m_characters;
};

// Reads "name password" lines ('#' starts a comment), the password in either stored form; false when the
// file cannot be read.
[[nodiscard]] bool ReadAccountsFile(const std::string& path, std::vector<RoadAccount>& accounts);

} // namespace testshard
