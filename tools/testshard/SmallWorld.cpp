/*
 * Keeps one player and three walkers as plain fields and turns calls into lists of finished
 * packets. EnterPackets comes first: it sets the player's place and fills the walkers, which the
 * requests, the step handling and Tick then read. OnClientPacket moves the player, answers
 * questions and passes spoken lines to EchoSpeech, while Tick moves the walkers by the caller's
 * clock. The entry and the spoken lines both reach named packets through Request, which tries the
 * effects before the ambience. Notes for the log gather in m_events until TakeEvents empties it.
 */
#include "testshard/SmallWorld.h"

#include "testshard/ServerRequests.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace testshard
{

namespace
{

// Indexed by a direction from 0 to 7, going clockwise from 0, where y falls by one. Adding 4 and
// masking with 7 gives the opposite way: 2 is (1, 0) and 6 is (-1, 0).
constexpr std::array<int, 8> kDx = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::array<int, 8> kDy = {-1, -1, 0, 1, 1, 1, 0, -1};

// Art and bodies of the sample data.
constexpr uint16_t kApple = 2512;
constexpr uint16_t kLantern = 2594;
constexpr uint16_t kChest = 3648;
constexpr uint16_t kBackpack = 3701;
constexpr uint16_t kFire = 6571; // animated
constexpr uint16_t kGold = 3821;
constexpr uint16_t kHumanMale = 400;
constexpr uint16_t kMonster = 1;
constexpr uint16_t kAnimal = 201;

// Used twice on entry, for the chest on the ground and as the container of its contents, so the
// two must agree.
constexpr uint32_t kChestSerial = 0x40000010u;
constexpr uint32_t kBackpackSerial = 0x40000011u;

// Builds one packet with the high byte of each number first. A variable-length packet gets two
// zero bytes after its id, which Done fills in once the size is known.
class CWriter
{
public:
    explicit CWriter(uint8_t id, bool variable) : m_variable(variable)
    {
        m_bytes.push_back(id);
        if (variable)
            m_bytes.insert(m_bytes.end(), {0, 0});
    }
    // Keeps only the low byte, which lets U16 and U32 pass shifted values without masking:
    // U16(0x1234) writes 0x12, then 0x34.
    CWriter& U8(uint32_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    CWriter& U16(uint32_t v) { return U8(v >> 8).U8(v); }
    CWriter& U32(uint32_t v) { return U16(v >> 16).U16(v); }
    // Writes exactly the given number of bytes: shorter text is filled up with zeros, longer text
    // is cut and then has no closing zero.
    CWriter& Text(const std::string& text, size_t field)
    {
        for (size_t i = 0; i < field; ++i)
            U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        return *this;
    }
    // Patches a copy and leaves the writer as it was. The length is that of the whole packet, id
    // and length bytes included.
    [[nodiscard]] Bytes Done() const
    {
        Bytes out = m_bytes;
        if (m_variable)
        {
            out[1] = static_cast<uint8_t>(out.size() >> 8);
            out[2] = static_cast<uint8_t>(out.size());
        }
        return out;
    }

private:
    Bytes m_bytes;
    bool m_variable;
};

Bytes GroundItem(uint32_t serial, uint16_t graphic, uint16_t x, uint16_t y, uint16_t amount = 1)
{
    CWriter w(0x1A, true);
    // The top bit of the serial announces that an amount follows the graphic, so both tests of the
    // amount must stay alike. Three apples with serial 0x40000001 go out as 0xC0000001.
    w.U32(amount > 1 ? serial | 0x80000000u : serial).U16(graphic);
    if (amount > 1)
        w.U16(amount);
    w.U16(x).U16(y).U8(0);
    return w.Done();
}

Bytes Speech(uint32_t serial, uint16_t body, const std::string& name, const std::string& text)
{
    CWriter w(0xAE, true);
    w.U32(serial).U16(body).U8(0).U16(0x03B2).U16(3).Text("ENU", 4).Text(name, 30);
    // Each character becomes a 16-bit unit. The step through uint8_t keeps a char above 0x7F from
    // being sign-extended into the high byte.
    for (const char c : text)
        w.U16(static_cast<uint8_t>(c));
    w.U16(0);
    return w.Done();
}

// An effect of the 0x70 layout (0xC0 and 0xC7 append the hue and the render mode, and 0xC7 its particle
// fields).
struct Effect
{
    // Chooses the layout in EffectPacket. The defaults of this struct describe a fire fixed at its
    // source place, so a request sets only what differs.
    uint8_t id = 0x70;
    uint8_t type = 2;
    uint32_t source = 0;
    uint32_t target = 0;
    uint16_t graphic = kFire;
    uint16_t sourceX = 0;
    uint16_t sourceY = 0;
    uint16_t targetX = 0;
    uint16_t targetY = 0;
    uint8_t speed = 5;
    uint8_t duration = 60;
    uint8_t fixedDirection = 1;
    uint8_t explode = 0;
    uint32_t hue = 0;
    uint32_t mode = 0;
};

Bytes EffectPacket(const Effect& e)
{
    CWriter w(e.id, false);
    w.U8(e.type).U32(e.source).U32(e.target).U16(e.graphic).U16(e.sourceX).U16(e.sourceY).U8(0);
    w.U16(e.targetX).U16(e.targetY).U8(0).U8(e.speed).U8(e.duration).U8(0).U8(0).U8(e.fixedDirection);
    w.U8(e.explode);
    // The longer layouts only add to the end: 0xC0 stops after the hue and mode, 0xC7 goes on with
    // the particle fields, sent here as zeros.
    if (e.id != 0x70)
        w.U32(e.hue).U32(e.mode);
    if (e.id == 0xC7)
        w.U16(0).U16(0).U16(0).U32(0).U8(0).U8(0).U8(0);
    return w.Done();
}

Bytes GlobalLight(uint8_t level)
{
    return Bytes{0x4F, level};
}

// Lies between the 0 and 16 that the "light" and "dark" requests send, so both make a change after
// the entry.
constexpr uint8_t kEnterLightLevel = 4;

// Belongs to none of the walkers or items made here, nor to the default player. The "bad-light"
// request spells out the same serial byte by byte.
constexpr uint32_t kUnknownSerial = 0x00007777u;

} // namespace

// Must be kept in step with the comparisons in PlayPackets: a name listed only here would pass
// IsPlayName and yet produce no packets.
const std::vector<std::string>& PlayNames()
{
    static const std::vector<std::string> names = {"personal-light", "time",          "rain",
                                                   "storm",          "snow",          "brewing",
                                                   "weather-end",    "season-winter", "season-summer",
                                                   "sound",          "ambient",       "music",
                                                   "music-none",     "animation",     "sequence",
                                                   "sequence-empty", "quest-arrow",   "quest-arrow-off",
                                                   "bad-weather",    "bad-season",    "bad-sequence",
                                                   "bad-arrow",      "bad-light",     "bad-sound"};
    return names;
}

// Looks for an exact match, case included, in the ambience names and then in the effect names.
bool IsPlayName(const std::string& name)
{
    for (const std::vector<std::string>* names : {&PlayNames(), &CSmallWorld::EffectRequestNames()})
        if (std::find(names->begin(), names->end(), name) != names->end())
            return true;
    return false;
}

std::vector<Bytes> CSmallWorld::Request(const std::string& name) const
{
    // An empty list means the name is no effect. This works as long as every effect request yields
    // at least one packet.
    std::vector<Bytes> packets = EffectRequest(name);
    return packets.empty() ? PlayPackets(name) : packets;
}

// Compares the name with one case after another and builds the packets from the current position
// and walkers. It changes no state, so a request can be repeated at will.
std::vector<Bytes> CSmallWorld::PlayPackets(const std::string& name) const
{
    const auto weather = [](uint8_t kind, uint8_t count) { return Bytes{0x65, kind, count, 20}; };
    const auto sound = [this](uint8_t mode, uint16_t id)
    {
        CWriter w(0x54, false);
        w.U8(mode).U16(id).U16(0).U16(m_x).U16(m_y).U16(0);
        return w.Done();
    };
    const auto animation = [](uint32_t serial, uint16_t action, uint16_t frames)
    {
        CWriter w(0x6E, false);
        w.U32(serial).U16(action).U16(frames).U16(1).U8(0).U8(0).U8(1);
        return w.Done();
    };
    const auto arrow = [](uint8_t active, uint16_t x, uint16_t y)
    {
        CWriter w(0xBA, false);
        w.U8(active).U16(x).U16(y);
        return w.Done();
    };
    // Before EnterPackets has run there are no walkers, and the player takes the animations
    // instead.
    const uint32_t walker = m_walkers.empty() ? m_options.playerSerial : m_walkers[0].serial;
    if (name == "personal-light")
    {
        CWriter w(0x4E, false);
        w.U32(m_options.playerSerial).U8(8);
        return {w.Done()};
    }
    if (name == "time")
        return {Bytes{0x5B, 14, 5, 10}};
    if (name == "rain")
        return {weather(0, 30)};
    if (name == "storm")
        return {weather(1, 60)};
    if (name == "snow")
        return {weather(2, 40)};
    if (name == "brewing")
        return {weather(3, 0)};
    if (name == "weather-end")
        return {weather(0xFF, 0)};
    if (name == "season-winter")
        return {Bytes{0xBC, 3, 1}};
    if (name == "season-summer")
        return {Bytes{0xBC, 1, 1}};
    if (name == "sound")
        return {sound(1, 50)};
    if (name == "ambient")
        return {sound(0, 16)};
    if (name == "music")
        return {Bytes{0x6D, 0x00, 0x02}};
    if (name == "music-none")
        return {Bytes{0x6D, 0xFF, 0xFF}};
    if (name == "animation")
        return {animation(walker, 12, 5)};
    // The group opens with 0x7B and 0, and the closing 0x7B carries how often it is to be played.
    if (name == "sequence")
        // A bow, a sound, a second bow, twice over.
        return {Bytes{0x7B, 0}, animation(walker, 32, 5), sound(1, 50), animation(walker, 33, 5),
                Bytes{0x7B, 2}};
    // An opening and a closing with nothing in between, to be played three times.
    if (name == "sequence-empty")
        return {Bytes{0x7B, 0}, Bytes{0x7B, 3}};
    // Points six tiles east and four north of where the player stands now, so the target depends
    // on the steps taken before the request.
    if (name == "quest-arrow")
        return {arrow(1, static_cast<uint16_t>(m_x + 6), static_cast<uint16_t>(m_y - 4))};
    if (name == "quest-arrow-off")
        return {arrow(0, 0, 0)};
    // Bad input the client must bound or ignore.
    if (name == "bad-weather")
        return {weather(0, 255)};
    if (name == "bad-season")
        return {Bytes{0xBC, 200, 1}};
    // A 0x7B with 5 comes before any opening, the animation names a serial nobody has, and a
    // second opening arrives while the first is still open.
    if (name == "bad-sequence")
        return {Bytes{0x7B, 5}, Bytes{0x7B, 0}, animation(kUnknownSerial, 12, 5), Bytes{0x7B, 0},
                Bytes{0x7B, 1}};
    // The largest values the fields can hold, well beyond the 7168 and 4096 given in the entry
    // confirmation.
    if (name == "bad-arrow")
        return {arrow(1, 0xFFFF, 0xFFFF)};
    if (name == "bad-light")
        return {Bytes{0x4F, 31}, Bytes{0x4E, 0, 0, 0x77, 0x77, 9}};
    if (name == "bad-sound")
        return {sound(1, 1489)};
    return {};
}

const std::vector<std::string>& CSmallWorld::EffectRequestNames()
{
    static const std::vector<std::string> names = {"moving", "homing",   "fixed", "onmobile", "lightning",
                                                   "hued",   "particle", "drag",  "dark",     "light"};
    return names;
}

std::vector<Bytes> CSmallWorld::EffectRequest(const std::string& name) const
{
    // Around the player; the first walker is the other end of the flights.
    const uint32_t player = m_options.playerSerial;
    // Zero stands for no walker here, unlike in PlayPackets, where the player steps in.
    const uint32_t walker = m_walkers.empty() ? 0 : m_walkers[0].serial;
    Effect e;
    e.sourceX = static_cast<uint16_t>(m_x + 1);
    e.sourceY = static_cast<uint16_t>(m_y + 1);
    // Flies past just south of the player: from the start at 66,60 it goes from 62,61 to 70,61.
    if (name == "moving")
    {
        e.type = 0;
        e.sourceX = static_cast<uint16_t>(m_x - 4);
        e.targetX = static_cast<uint16_t>(m_x + 4);
        e.targetY = e.sourceY;
        e.fixedDirection = 0;
        e.explode = 1;
        return {EffectPacket(e)};
    }
    // Both ends are given by serial. The target coordinates stay zero, and the source ones keep
    // the place beside the player set above.
    if (name == "homing")
    {
        e.type = 0;
        e.source = walker;
        e.target = player;
        e.speed = 2;
        e.explode = 1;
        return {EffectPacket(e)};
    }
    if (name == "fixed")
        return {EffectPacket(e)};
    if (name == "onmobile")
    {
        e.type = 3;
        e.source = player;
        return {EffectPacket(e)};
    }
    if (name == "lightning")
    {
        e.type = 1;
        e.source = walker;
        return {EffectPacket(e)};
    }
    // The same fixed fire as "fixed", sent in the 0xC0 layout so that it can carry a hue and a
    // mode.
    if (name == "hued")
    {
        e.id = 0xC0;
        e.hue = 0x22;
        e.mode = 2;
        return {EffectPacket(e)};
    }
    if (name == "particle")
    {
        e.id = 0xC7;
        e.type = 3;
        e.source = walker;
        e.hue = 0x35;
        e.mode = 4;
        return {EffectPacket(e)};
    }
    if (name == "drag")
    {
        // A coin flies from the ground beside the player into the player's hands.
        CWriter w(0x23, false);
        w.U16(kGold).U8(0).U16(1).U16(0).U32(0).U16(static_cast<uint16_t>(m_x + 3)).U16(m_y).U8(0);
        w.U32(player).U16(m_x).U16(m_y).U8(0);
        return {w.Done()};
    }
    if (name == "dark")
        return {GlobalLight(16)};
    if (name == "light")
        return {GlobalLight(0)};
    return {};
}

Bytes CSmallWorld::MobileIncoming(const Walker& walker) const
{
    CWriter w(0x78, true);
    w.U32(walker.serial).U16(walker.body).U16(walker.x).U16(walker.y).U8(0).U8(walker.direction);
    w.U16(walker.hue).U8(0).U8(3);
    w.U32(0);
    return w.Done();
}

// Sends the same fields as MobileIncoming, but as a fixed-length packet without the closing zero
// word, for a mobile the entry has already introduced.
Bytes CSmallWorld::MobileMoving(const Walker& walker) const
{
    CWriter w(0x77, false);
    w.U32(walker.serial).U16(walker.body).U16(walker.x).U16(walker.y).U8(0).U8(walker.direction);
    w.U16(walker.hue).U8(0).U8(3);
    return w.Done();
}

Bytes CSmallWorld::PlayerStatus() const
{
    CWriter w(0x11, true);
    // Current hits come from m_hits against a fixed maximum of 60, so a status asked for while
    // dead shows 0.
    w.U32(m_options.playerSerial).Text("Tamsin", 30).U16(m_hits).U16(60).U8(0).U8(1);
    w.U8(0).U16(45).U16(35).U16(25);   // strength, dexterity, intelligence
    w.U16(35).U16(35).U16(25).U16(25); // stamina and mana with their maximums
    w.U32(120).U16(0).U16(40);         // gold, a column value, weight
    return w.Done();
}

// Puts the player back at the start place and rebuilds the walkers before any packet is made,
// since the packets below read both.
std::vector<Bytes> CSmallWorld::EnterPackets()
{
    m_x = m_options.x;
    m_y = m_options.y;
    m_direction = 4;
    // Placed relative to the player; from 66,60 the first stands at 68,59. That first one also
    // speaks the greeting and is the partner in the effect and animation requests.
    m_walkers = {
        {0x00002001u, kHumanMale, static_cast<uint16_t>(m_x + 2), static_cast<uint16_t>(m_y - 1), 4, 0x0021},
        {0x00002002u, kMonster, static_cast<uint16_t>(m_x - 3), static_cast<uint16_t>(m_y + 2), 2, 0},
        {0x00002003u, kAnimal, static_cast<uint16_t>(m_x + 1), static_cast<uint16_t>(m_y + 4), 6, 0},
    };

    CWriter confirm(0x1B, false);
    confirm.U32(m_options.playerSerial).U32(0).U16(kHumanMale).U16(m_x).U16(m_y);
    // The height is signed but must fill only the low byte: -5 goes out as 0x00FB. Without the
    // inner cast it would be 0xFFFB.
    confirm.U16(static_cast<uint16_t>(static_cast<uint8_t>(m_options.z))).U8(m_direction).U8(0).U32(0);
    confirm.U16(0).U16(0).U16(7168).U16(4096).U16(0).U16(0).U16(0);

    std::vector<Bytes> out = {confirm.Done()};
    out.push_back(GroundItem(0x40000001u, kApple, static_cast<uint16_t>(m_x + 1), m_y, 3));
    out.push_back(
        GroundItem(0x40000002u, kLantern, static_cast<uint16_t>(m_x - 1), static_cast<uint16_t>(m_y + 1)));
    out.push_back(
        GroundItem(kChestSerial, kChest, static_cast<uint16_t>(m_x + 2), static_cast<uint16_t>(m_y + 2)));
    // The chest's contents: an apple and a backpack.
    CWriter contents(0x3C, true);
    // The number of item records that follow; it has to change together with them.
    contents.U16(2);
    contents.U32(0x40000012u).U16(kApple).U8(0).U16(2).U16(30).U16(40).U32(kChestSerial).U16(0);
    contents.U32(kBackpackSerial).U16(kBackpack).U8(0).U16(1).U16(60).U16(50).U32(kChestSerial).U16(0);
    out.push_back(contents.Done());
    // The walkers are introduced before the greeting below, so its speaker is already known to the
    // client.
    for (const Walker& walker : m_walkers)
        out.push_back(MobileIncoming(walker));
    out.push_back(PlayerStatus());
    out.push_back(Speech(m_walkers[0].serial, m_walkers[0].body, "Orrin", "Well met, traveller."));
    out.push_back(Bytes{0x55});
    // After the entry (which closes every window): a camp fire two tiles west burns for a while, the day
    // is a little dim and light rain falls; then what the shard was asked to play.
    Effect fire;
    fire.sourceX = static_cast<uint16_t>(m_x - 2);
    fire.sourceY = m_y;
    // The largest value the one-byte field can hold.
    fire.duration = 255;
    out.push_back(EffectPacket(fire));
    out.push_back(GlobalLight(kEnterLightLevel));
    // The rain takes the same path as the plays asked for and comes before them. A name that
    // Request does not know adds nothing.
    std::vector<std::string> plays = {"rain"};
    plays.insert(plays.end(), m_options.plays.begin(), m_options.plays.end());
    for (const std::string& name : plays)
        for (Bytes& packet : Request(name))
            out.push_back(std::move(packet));
    return out;
}

// Sorts by the id in the first byte and checks the size before reading further. The returned
// packets go back to the client in order; a packet that is too short or not known here gets no
// answer.
std::vector<Bytes> CSmallWorld::OnClientPacket(const Bytes& packet)
{
    if (packet.empty())
        return {};
    const uint8_t id = packet[0];
    if (id == 0x02 && packet.size() >= 3)
    {
        // Counted before the check for death, so a request made while dead adds to the requests
        // but to neither the acknowledged nor the refused ones.
        ++m_requested;
        // Masking leaves 0 to 7, which keeps the index inside kDx and kDy whatever else the byte
        // holds: 0x82 becomes 2.
        const uint8_t direction = packet[1] & 7;
        const uint8_t sequence = packet[2];
        if (m_dead)
            return {};
        // The count already includes this request, so 1 means the first. A refusal changes neither
        // place nor direction, and sends both so the client can step back to them.
        if (m_options.rejectStep && m_requested == *m_options.rejectStep)
        {
            ++m_rejected;
            m_events.push_back("step " + std::to_string(m_requested) + " refused");
            CWriter reject(0x21, false);
            reject.U8(sequence).U16(m_x).U16(m_y).U8(m_direction).U8(static_cast<uint8_t>(m_options.z));
            return {reject.Done()};
        }
        // A request in a new direction only turns the player; the next one in that direction
        // moves. Facing 4 at 66,60, two requests for 2 first turn and then reach 67,60.
        if (direction == m_direction)
        {
            m_x = static_cast<uint16_t>(m_x + kDx[direction]);
            m_y = static_cast<uint16_t>(m_y + kDy[direction]);
        }
        else
            m_direction = direction;
        ++m_acknowledged;
        m_events.push_back("step " + std::to_string(m_requested) + " acknowledged, direction " +
                           std::to_string(direction) + ", at " + std::to_string(m_x) + "," +
                           std::to_string(m_y));
        std::vector<Bytes> out = {Bytes{0x22, sequence, 1}};
        // Counts acknowledged requests, turns included. The acknowledgement stays first in the
        // answer, before the hits drop to zero and the death is announced.
        if (m_options.deathAtStep && m_acknowledged == *m_options.deathAtStep)
        {
            m_dead = true;
            m_hits = 0;
            CWriter hits(0xA1, false);
            hits.U32(m_options.playerSerial).U16(60).U16(0);
            out.push_back(hits.Done());
            out.push_back(Bytes{0x2C, 0});
        }
        return out;
    }
    if (id == 0x22)
    {
        // The client lost track of its steps: put it where the server has it.
        CWriter update(0x20, false);
        update.U32(m_options.playerSerial).U16(kHumanMale).U8(0).U16(0).U8(0).U16(m_x).U16(m_y).U16(0);
        update.U8(m_direction).U8(static_cast<uint8_t>(m_options.z));
        return {update.Done()};
    }
    // Taken only while dead; at other times the packet passes on to the checks below.
    if (id == 0x2C && m_dead)
    {
        // The fade is over: back to life.
        m_dead = false;
        m_hits = 60;
        CWriter hits(0xA1, false);
        hits.U32(m_options.playerSerial).U16(60).U16(m_hits);
        return {Bytes{0x2C, 1}, hits.Done()};
    }
    if (id == 0x34)
        return {PlayerStatus()};
    if (id == 0x06 && packet.size() >= 5)
    {
        char text[32];
        // The serial sits in bytes 1 to 4, high byte first, hence the size of at least 5 asked for
        // above. Bytes 40 00 00 10 are logged as "use 0x40000010".
        const uint32_t serial = static_cast<uint32_t>(packet[1]) << 24 |
                                static_cast<uint32_t>(packet[2]) << 16 |
                                static_cast<uint32_t>(packet[3]) << 8 | packet[4];
        std::snprintf(text, sizeof text, "use 0x%08X", serial);
        m_events.emplace_back(text);
        return {};
    }
    if (id == 0xAD)
        return EchoSpeech(packet);
    // Asked only after the ids above have had their turn. An answer to a request is logged and
    // needs no reply.
    if (std::optional<std::string> answer = DescribeRequestAnswer(packet))
    {
        m_events.push_back(std::move(*answer));
        return {};
    }
    // After the id and two length bytes comes a 16-bit subcommand, 7 for the arrow; byte 5 tells
    // the kind of click.
    if (id == 0xBF && packet.size() >= 6 && packet[3] == 0 && packet[4] == 0x07)
    {
        m_events.push_back("quest arrow click " + std::to_string(packet[5]));
        return {};
    }
    return {};
}

// The player's own line comes back as speech over the player, as a server's would.
std::vector<Bytes> CSmallWorld::EchoSpeech(const Bytes& packet)
{
    constexpr size_t kTextStart = 12; // id, length, type, hue, font, language
    if (packet.size() < kTextStart + 1)
        return {};
    std::string text;
    // Both top bits of the type byte together mark the form with keywords; either one alone is
    // read as plain 16-bit text.
    if ((packet[3] & 0xC0) == 0xC0)
    {
        // A keyword block first: a 12-bit count and 12 bits per keyword, then the line in UTF-8.
        const size_t count = (static_cast<size_t>(packet[kTextStart]) << 4) | (packet[kTextStart + 1] >> 4);
        // The count and the keywords share one run of 12-bit pieces, rounded up to whole bytes.
        // One keyword takes 24 bits, so the line starts at 15; two take 36 bits, 5 bytes, and it
        // starts at 17.
        for (size_t i = kTextStart + (12 * (count + 1) + 7) / 8; i < packet.size() && packet[i] != 0; ++i)
            text.push_back(static_cast<char>(packet[i]));
    }
    else
    {
        // Reads pairs of bytes up to a zero unit or the end of the packet; a single byte left over
        // is ignored.
        for (size_t i = kTextStart; i + 1 < packet.size(); i += 2)
        {
            const uint16_t unit = static_cast<uint16_t>(packet[i] << 8 | packet[i + 1]);
            if (unit == 0)
                break;
            // The log and the request names use one byte per character, so a unit outside ASCII
            // becomes a question mark.
            text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        }
    }
    m_events.push_back("speech \"" + text + "\"");
    // The echo goes first, and the packets of a request follow it in the same answer.
    std::vector<Bytes> out = {Speech(m_options.playerSerial, kHumanMale, "Tamsin", text)};
    const std::string request = "effect ";
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest goes to Request, so "effect rain" works as well as "effect moving".
    if (text.rfind(request, 0) == 0)
    {
        const std::string name = text.substr(request.size());
        std::vector<Bytes> effect = Request(name);
        m_events.push_back("effect " + name + (effect.empty() ? " unknown" : " sent"));
        out.insert(out.end(), effect.begin(), effect.end());
    }
    // Here the whole line must be the name, with no prefix.
    if (IsServerRequestName(text))
    {
        std::vector<Bytes> request = ServerRequestPackets(text);
        m_events.push_back("request " + text + " sent");
        out.insert(out.end(), request.begin(), request.end());
    }
    return out;
}

std::vector<std::string> CSmallWorld::TakeEvents()
{
    std::vector<std::string> out;
    // The swap leaves m_events empty, so each line is handed out once.
    out.swap(m_events);
    return out;
}

std::vector<Bytes> CSmallWorld::Tick(uint32_t nowMs)
{
    // The first call only starts the clock. The walkers take their first step a full interval
    // later, whatever value the caller's clock began with.
    if (!m_ticking)
    {
        m_ticking = true;
        m_lastMobileStep = nowMs;
        return {};
    }
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x00000300 it
    // gives 1024, which is past an interval of 1000.
    if (m_walkers.empty() || nowMs - m_lastMobileStep < m_options.mobileStepMs)
        return {};
    // Set to the present time rather than moved on by one interval, so a late call yields one step
    // and does not catch up on missed ones.
    m_lastMobileStep = nowMs;
    ++m_mobileTicks;
    std::vector<Bytes> out;
    // Each walks three steps one way and three back, turning between.
    for (Walker& walker : m_walkers)
    {
        // Ticks 1 to 3 step, tick 4 turns, 5 to 7 step back and 8 turns again, so each walker is
        // at its starting place after eight. Turning adds 4 modulo 8, as from 6 to 2.
        if (m_mobileTicks % 4 == 0)
            walker.direction = static_cast<uint8_t>((walker.direction + 4) & 7);
        else
        {
            walker.x = static_cast<uint16_t>(walker.x + kDx[walker.direction]);
            walker.y = static_cast<uint16_t>(walker.y + kDy[walker.direction]);
        }
        out.push_back(MobileMoving(walker));
    }
    return out;
}

} // namespace testshard
