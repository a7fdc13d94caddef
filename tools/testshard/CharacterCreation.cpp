/*
 * Checks a character creation request against fixed rules and against what the shard offered, and
 * hands back either a fault text or the new character. The length is tested first, because the
 * later reads use fixed offsets without checking bounds. The checks then run one by one and stop
 * at the first fault, so a request with several faults reports just one. The result is written
 * after the last check has passed.
 */
#include "testshard/CharacterCreation.h"

#include <algorithm>
#include <array>

namespace testshard
{

namespace
{

// Offsets count from the packet's id byte at 0. The name field takes bytes 10..39, so it ends
// where the block at 40 begins.
constexpr size_t kNameAt = 10;
constexpr size_t kNameField = 30;
constexpr size_t kRecordAt = 40;
constexpr size_t kProfessionAt = kRecordAt + 14;
constexpr size_t kFlagsAt = 70;
constexpr size_t kStatsAt = 71;
constexpr size_t kSkillsAt = 74;
constexpr size_t kSkinAt = 80;
constexpr size_t kHairAt = 82;
constexpr size_t kFacialAt = 86;
constexpr size_t kServerAt = 90;
constexpr size_t kCityAt = 91;
constexpr size_t kSlotAt = 92;
constexpr size_t kSlotCount = 6;
constexpr int kStatSum = 80;
constexpr int kSkillSum = 100;
constexpr uint8_t kSkillCount = 55;

constexpr std::array<uint16_t, 10> kHumanHair = {8251, 8252, 8253, 8260, 8261, 8266, 8263, 8264, 8265, 8262};
constexpr std::array<uint16_t, 10> kElfHair = {12223, 12224, 12225, 12226, 12236,
                                               12237, 12238, 12239, 12240, 12241};
constexpr std::array<uint16_t, 7> kFacialHair = {8256, 8254, 8255, 8257, 8267, 8268, 8269};

// Reads high byte first and does not check bounds: the caller must have tested the packet's
// length.
uint16_t Short(const Bytes& p, const size_t at)
{
    return static_cast<uint16_t>(p[at] << 8 | p[at + 1]);
}

uint32_t Long(const Bytes& p, const size_t at)
{
    return uint32_t{p[at]} << 24 | uint32_t{p[at + 1]} << 16 | uint32_t{p[at + 2]} << 8 | p[at + 3];
}

bool IsLetter(const char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSeparator(const char c)
{
    return c == ' ' || c == '\'' || c == '-' || c == '.';
}

// The shard's own name check: a letter first, then letters and single separators, ending in a letter.
std::string CheckName(const Bytes& p, std::string& name)
{
    const auto begin = p.begin() + static_cast<std::ptrdiff_t>(kNameAt);
    const auto end = begin + static_cast<std::ptrdiff_t>(kNameField);
    const auto zero = std::find(begin, end, uint8_t{0});
    // A zero byte must lie within the 30 bytes, so a name has at most 29 characters.
    if (zero == end)
        return "the name fills its field without an end";
    name.assign(begin, zero);
    // This test also keeps front() and back() below from being called on an empty name.
    if (name.size() < 2)
        return "the name is too short";
    if (!IsLetter(name.front()) || !IsLetter(name.back()))
        return "the name must start and end with a letter";
    for (size_t i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        if (!IsLetter(c) && !IsSeparator(c))
            return "the name holds a character outside the rules";
        // "Mary-Ann" passes, while "Mary- Ann" fails at the hyphen because a space follows it.
        if (IsSeparator(c) && i + 1 < name.size() && IsSeparator(name[i + 1]))
            return "the name holds two separators in a row";
    }
    return {};
}

template <size_t N> bool Holds(const std::array<uint16_t, N>& table, const uint16_t value)
{
    return std::find(table.begin(), table.end(), value) != table.end();
}

} // namespace

// On a fault, out keeps whatever it held before, so the caller may use it only when the returned
// text is empty.
std::string CheckCreateCharacter(const Bytes& p, const CreationRules& rules, NewCharacter& out)
{
    if (p.size() != kCreateCharacterLength || p[0] != 0x00)
        return "the request is not 104 bytes long";
    if (Long(p, 1) != 0xEDEDEDEDu || Short(p, 5) != 0xFFFF || Short(p, 7) != 0xFFFF || p[9] != 0)
        return "the request's leading marks are wrong";
    std::string name;
    if (std::string fault = CheckName(p, name); !fault.empty())
        return fault;
    // The comparison is exact, so names that differ just in upper and lower case count as
    // different.
    const bool taken = std::any_of(rules.characters.begin(), rules.characters.end(),
                                   [&name](const std::string& other) { return other == name; });
    if (taken)
        return "a character of that name exists";
    const uint8_t flags = p[kFlagsAt];
    if (flags > 3)
        return "the gender and race byte is out of range";
    int stats = 0;
    for (size_t i = 0; i < 3; ++i)
    {
        const uint8_t stat = p[kStatsAt + i];
        // With each stat in 10..60 and a sum of 80, the most lopsided split is 60, 10, 10.
        if (stat < 10 || stat > 60)
            return "a stat lies outside 10..60";
        stats += stat;
    }
    if (stats != kStatSum)
        return "the stats do not add up to 80";
    int skills = 0;
    std::array<uint8_t, 3> ids{};
    for (size_t i = 0; i < 3; ++i)
    {
        // Each skill is a pair of bytes, id then value, so the three pairs lie at 74, 76 and 78.
        ids[i] = p[kSkillsAt + 2 * i];
        const uint8_t value = p[kSkillsAt + 2 * i + 1];
        if (ids[i] >= kSkillCount)
            return "a skill id is not a skill";
        if (value > 50)
            return "a skill value is above 50";
        skills += value;
    }
    // The ids must differ even where a value is 0: 50, 50, 0 is a good split, but the third skill
    // still needs an id of its own.
    if (ids[0] == ids[1] || ids[0] == ids[2] || ids[1] == ids[2])
        return "the three skills are not different";
    if (skills != kSkillSum)
        return "the skill values do not add up to 100";
    // Bit 1 is the race and bit 0 the gender, so 3 is a female elf and 1 a female human.
    const bool elf = (flags & 2) != 0;
    const bool female = (flags & 1) != 0;
    const uint16_t hair = Short(p, kHairAt);
    if (hair != 0 && !(elf ? Holds(kElfHair, hair) : Holds(kHumanHair, hair)))
        return "the hair style is not one of the race's";
    const uint16_t facial = Short(p, kFacialAt);
    const uint16_t facialHue = Short(p, kFacialAt + 2);
    // The hue is tested along with the style, so a leftover hue without a beard is refused for
    // elves and women too.
    if ((elf || female) && (facial != 0 || facialHue != 0))
        return "facial hair on someone who cannot have it";
    if (facial != 0 && !Holds(kFacialHair, facial))
        return "the facial hair style is not known";
    if (Short(p, kSkinAt) == 0)
        return "the skin has no hue";
    // The request has one byte for the server, so just the low byte of the chosen index is
    // compared: server 0x0102 matches 2.
    if (p[kServerAt] != static_cast<uint8_t>(rules.serverIndex & 0xFF))
        return "the request names another server";
    if (p[kCityAt] >= rules.cityCount)
        return "the start city is not one this shard offered";
    const uint32_t slot = Long(p, kSlotAt);
    // Slots are filled without gaps: an account with two characters must ask for slot 2, and one
    // with six cannot create another.
    if (slot >= kSlotCount || slot != rules.characters.size())
        return "the slot is not the account's next free one";
    out.name = name;
    out.slot = slot;
    out.flags = flags;
    out.startCity = p[kCityAt];
    out.profession = p[kProfessionAt];
    return {};
}

} // namespace testshard
