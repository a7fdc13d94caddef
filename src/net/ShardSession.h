#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CGameConnection;

// One login to one shard. Several can be open at once; one is current and shows its world.
struct CShardSession
{
    std::string shardName;
    CGameConnection* connection = nullptr;
    std::string characterName; // up to 36 bytes
    uint32_t playerSerial = 0xFFFFFFFFu;
    uint16_t playerX = 0;
    uint16_t playerY = 0;
    uint16_t playerZ = 0;
    uint16_t facet = 0;
    int season = 0;
    uint8_t direction = 0;
    std::array<uint32_t, 5> walkKeys{};
    uint8_t updateRange = 18;
    std::set<uint32_t> markedSerials;
    bool closeRequest = false;
    int serverIndex = 0;
    bool relayPending = false;
    uint32_t relayAddress = 0; // host order
    uint16_t relayPort = 0;
};

// The sessions in creation order.
[[nodiscard]] const std::vector<CShardSession*>& ShardSessions();

// Appends a new session for the connection (which may be null).
CShardSession* CreateShardSession(CGameConnection* connection);

// Takes the session out of the list. Its record stays readable until the next pump begins, so that a
// caller further up the stack that still holds it reads no released memory; IsLiveShardSession then
// answers false.
void RemoveShardSession(CShardSession* session);

[[nodiscard]] bool IsLiveShardSession(const CShardSession* session);

// The session whose connection the pump or the dispatcher is servicing; null between passes.
[[nodiscard]] CShardSession* GetProcessedSession();
void SetProcessedSession(CShardSession* session);

// Frees the records of removed sessions (the pump, at the start of a pass).
void FreeRemovedShardSessions();

// Removes and frees every session (shut-down, tests).
void DestroyAllShardSessions();
