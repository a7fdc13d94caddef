#pragma once

// The small world the test shard plays after a character is chosen: the player on the sample map, items on
// the ground, a chest with things in it, a few mobiles that walk about, a greeting, a fire burning as an
// effect, a dimmer light and light rain, walk acknowledgements (a rejection on request), status updates, a
// death on request, and on request effect and ambience packets: the player says "effect NAME", or the shard
// is started with --play NAME,... to send them after the entry. A line that names a server request
// (ServerRequests.h: "prompt", "sign", "query", "menu", "dye", "url" and a few more) sends it, and the
// client's answers are logged. It only makes and answers packets; the server that owns the connection sends
// them.

#include "testshard/ShardCodec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testshard
{

struct SmallWorldOptions
{
    uint32_t playerSerial = 0x00001234u;
    uint16_t x = 66; // the sample map's start
    uint16_t y = 60;
    int8_t z = 0;
    std::optional<uint32_t> rejectStep;  // this move request (1 = the first) is refused
    std::optional<uint32_t> deathAtStep; // after this acknowledged step the player dies
    uint32_t mobileStepMs = 1000;        // how often the mobiles take a step
    std::vector<std::string> plays;      // request names (IsPlayName), sent after the world entry in order
};

// The ambience packets the shard plays on request, by name; IsPlayName also takes the effect requests.
[[nodiscard]] const std::vector<std::string>& PlayNames();
[[nodiscard]] bool IsPlayName(const std::string& name);

class CSmallWorld
{
public:
    explicit CSmallWorld(const SmallWorldOptions& options) : m_options(options) {}

    // The login confirmation and what follows it: the world around the player, then the login completion.
    [[nodiscard]] std::vector<Bytes> EnterPackets();
    // The answer to one client packet in the world (empty when it needs none).
    [[nodiscard]] std::vector<Bytes> OnClientPacket(const Bytes& packet);
    // The packets of one effect request by name (EffectRequestNames), empty for an unknown name.
    [[nodiscard]] std::vector<Bytes> EffectRequest(const std::string& name) const;
    [[nodiscard]] static const std::vector<std::string>& EffectRequestNames();
    // An effect request, else an ambience one (PlayNames); empty for an unknown name.
    [[nodiscard]] std::vector<Bytes> Request(const std::string& name) const;
    // The mobiles' steps that are due at nowMs (a millisecond clock of the caller's).
    [[nodiscard]] std::vector<Bytes> Tick(uint32_t nowMs);

    [[nodiscard]] uint16_t PlayerX() const { return m_x; }
    [[nodiscard]] uint16_t PlayerY() const { return m_y; }
    // Move requests seen, acknowledged and refused.
    [[nodiscard]] uint32_t StepsRequested() const { return m_requested; }
    [[nodiscard]] uint32_t StepsAcknowledged() const { return m_acknowledged; }
    [[nodiscard]] uint32_t StepsRejected() const { return m_rejected; }
    // What the world did with the client's packets since the last call, one line each, for the shard's log.
    [[nodiscard]] std::vector<std::string> TakeEvents();

private:
    struct Walker
    {
        uint32_t serial;
        uint16_t body;
        uint16_t x;
        uint16_t y;
        uint8_t direction;
        uint16_t hue;
    };
    [[nodiscard]] Bytes MobileIncoming(const Walker& walker) const;
    [[nodiscard]] Bytes MobileMoving(const Walker& walker) const;
    [[nodiscard]] Bytes PlayerStatus() const;
    [[nodiscard]] std::vector<Bytes> EchoSpeech(const Bytes& packet);
    [[nodiscard]] std::vector<Bytes> PlayPackets(const std::string& name) const;

    SmallWorldOptions m_options;
    uint16_t m_x = 0;
    uint16_t m_y = 0;
    uint8_t m_direction = 0;
    uint32_t m_requested = 0;
    uint32_t m_acknowledged = 0;
    uint32_t m_rejected = 0;
    uint16_t m_hits = 60;
    bool m_dead = false;
    std::vector<Walker> m_walkers;
    uint32_t m_lastMobileStep = 0;
    uint32_t m_mobileTicks = 0;
    bool m_ticking = false;
    std::vector<std::string> m_events;
};

} // namespace testshard
