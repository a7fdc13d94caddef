/*
 * Turns the player's finished choices into a creation record and then into a create request.
 * ApplyAppearance fills the looks first. CommitCreationChoices then checks the start city and
 * looks for a free slot, and when both are found it updates the character list and configuration
 * and starts the create step. MakeCreateCharacterFields copies a finished record into the
 * request's fields. The record links the steps and holds its hues one higher than they were
 * chosen.
 */
#include "net/screens/CharacterCreation.h"

#include "app/ConfigFile.h"
#include "core/ClientConfig.h"
#include "core/ConfigKeys.h"
#include "core/Log.h"
#include "net/screens/LoginGump.h"

#include <algorithm>

// The position in this table is the city number, so moving a row changes what IsStartCityOffered
// lets through: numbers 1 to 4 are Dunmere, Aldholm, Silverwick and Varnis.
const std::array<StartMapCity, kStartMapCityCount> kStartMapCities = {{
    {"Fenwold", 101, 143},
    {"Dunmere", 247, 96},
    {"Aldholm", 173, 203},
    {"Silverwick", 335, 160},
    {"Varnis", 200, 307},
    {"Olvesse", 335, 252},
    {"Kessrom", 161, 396},
    {"Tarnveyl", 99, 247},
    {"Orwick", 277, 133},
}};

namespace
{

constexpr uint8_t kNoCityList = 255;
constexpr uint16_t kDefaultSpeechHue = 52;
constexpr uint16_t kDefaultEmoteHue = 549;

uint16_t PlusOne(const uint16_t hue)
{
    return static_cast<uint16_t>(hue + 1);
}

// The builder writes field + 1: a record value v is handed over as v - 1 (0 wraps to 0xFFFF and back).
uint16_t MinusOne(const uint16_t value)
{
    return static_cast<uint16_t>(value - 1);
}

} // namespace

bool IsStartCityOffered(const int32_t city, const bool advancedMode)
{
    // The range is tested before the mode, so even the advanced mode gets false for -1 or 9.
    if (city < 0 || city >= static_cast<int32_t>(kStartMapCityCount))
        return false;
    return advancedMode || (city >= 1 && city <= 4);
}

void ApplyAppearance(CharacterCreationRecord& record, const AppearanceChoices& choices)
{
    record.femaleFlag = choices.gender == 1 ? 1 : 0;
    record.race = static_cast<uint8_t>(choices.race == 1 ? 1 : 0);
    record.skinHue = PlusOne(choices.skinHue);
    record.hairGraphic = choices.hairGraphic;
    record.hairHue = PlusOne(choices.hairHue);
    const bool maleHuman = choices.gender == 0 && choices.race == 0;
    // The choices may still carry a facial style picked before the gender or race changed, so it
    // is dropped here for anyone but a male human.
    record.facialHairGraphic = maleHuman ? choices.facialHairGraphic : uint16_t{0};
    record.facialHairHue = maleHuman ? PlusOne(choices.facialHairHue) : uint16_t{0};
    record.shirtHue = PlusOne(choices.shirtHue);
    record.trousersHue = PlusOne(choices.trousersHue);
}

std::optional<uint8_t> StartLocationFor(const int32_t city, const std::span<const StartCity> cities)
{
    if (cities.empty())
        return kNoCityList;
    // With a list of three cities, -1 becomes position 0 and gets the first city's byte, while 4
    // is past the end and gives no value.
    const size_t position = static_cast<size_t>(std::max(city, 0));
    if (position >= cities.size())
        return std::nullopt;
    return cities[position].index;
}

uint32_t LowestFreeCharacterSlot(const std::span<const int32_t> usedSlots)
{
    std::array<bool, kCharacterSlotCount> used{};
    // Slot numbers outside the table are skipped and duplicates just set the same flag again.
    // Slots 0, 1 and 3 in use give 2; a full table gives kCharacterSlotCount, which the caller
    // must treat as no slot.
    for (const int32_t slot : usedSlots.first(std::min(usedSlots.size(), kCharacterSlotCount)))
        if (slot >= 0 && slot < static_cast<int32_t>(kCharacterSlotCount))
            used[static_cast<size_t>(slot)] = true;
    uint32_t slot = 0;
    while (slot < kCharacterSlotCount && used[slot])
        ++slot;
    return slot;
}

const char* CommitCreationChoices(const int32_t city, const std::span<const int32_t> usedSlots,
                                  const std::string_view name)
{
    const std::optional<uint8_t> location = StartLocationFor(city, g_startCities);
    if (!location)
    {
        LogMessage("creation: the chosen start city lies past the server's list; nothing is sent");
        return kStartCityNotOfferedText;
    }
    CharacterCreationRecord& record = g_characterCreationRecord;
    record.startLocation = *location;
    const uint32_t slot = LowestFreeCharacterSlot(usedSlots);
    // This test must stay ahead of the writes below, because slot is used as an index into
    // g_characterSlots.
    if (slot >= kCharacterSlotCount)
    {
        LogMessage("creation: every character slot is taken; nothing is sent");
        return kTooManyCharactersText;
    }
    record.characterSlot = slot;
    g_characterSlots[slot].name = std::string(name);
    g_clientConfig.speechHue = kDefaultSpeechHue;
    g_clientConfig.emoteHue = kDefaultEmoteHue;
    g_currentCharacterName = std::string(name);
    g_clientConfig.playerName = std::string(name);
    g_clientConfig.defaultChar = static_cast<int32_t>(slot);
    static_cast<void>(SetConfigValue(ConfigKeyId::PlayerName, name, false));
    static_cast<void>(SetConfigValue(ConfigKeyId::DefaultChar, std::to_string(slot), false));
    // The create step comes last, once the record, the list entry and the configuration all hold
    // the new character.
    StartCreateCharacter();
    return nullptr;
}

CreateCharacterFields MakeCreateCharacterFields(const CharacterCreationRecord& record,
                                                const std::string_view name,
                                                const LoginRecordFields& loginRecord,
                                                const uint32_t localAddress)
{
    CreateCharacterFields fields;
    fields.name = name;
    fields.record = loginRecord;
    // The login record is copied whole first, so the profession has to be set after it or the copy
    // would overwrite it.
    fields.record.profession = static_cast<uint8_t>(record.profession & 0xFF);
    // Gender takes bit 0 and race bit 1: a female human gives 1, a male elf 2 and a female elf 3.
    fields.flags = static_cast<uint8_t>(record.femaleFlag + 2 * record.race);
    fields.strength = record.strength;
    fields.dexterity = record.dexterity;
    fields.intelligence = record.intelligence;
    for (size_t i = 0; i < record.skills.size(); ++i)
        fields.skills[i] = {record.skills[i].id, record.skills[i].value};
    fields.skinHue = MinusOne(record.skinHue);
    fields.hairGraphic = record.hairGraphic;
    fields.hairHue = MinusOne(record.hairHue);
    fields.facialHairGraphic = record.facialHairGraphic;
    fields.facialHairHue = MinusOne(record.facialHairHue);
    fields.serverIndex = static_cast<uint8_t>(record.selectedServerIndex & 0xFF);
    fields.startLocation = record.startLocation;
    fields.slot = record.characterSlot;
    fields.localAddress = localAddress;
    fields.shirtHue = MinusOne(record.shirtHue);
    fields.trousersHue = MinusOne(record.trousersHue);
    return fields;
}
