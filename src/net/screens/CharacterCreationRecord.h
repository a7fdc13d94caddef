#pragma once

#include <array>
#include <cstdint>

// What character creation gathers for CreateCharacter: the stats page fills the stats, skills and
// profession (CCreationStatsGump::CommitChoices), the commit step of creation the appearance, the start
// location and the slot, the server list the selected server index. The create step builds the request
// from it.
struct CreationSkill
{
    uint8_t id = 0;
    uint8_t value = 0;
};

struct CharacterCreationRecord
{
    uint8_t femaleFlag = 0; // 0 male, 1 female
    uint8_t race = 0;       // 0 human, 1 elf
    uint8_t strength = 0;   // at least 10 once the stats page has committed
    uint8_t dexterity = 0;
    uint8_t intelligence = 0;
    std::array<CreationSkill, 3> skills{};
    uint16_t skinHue = 0; // each hue + 1
    uint16_t hairGraphic = 0;
    uint16_t hairHue = 0;
    uint16_t facialHairGraphic = 0; // 0 unless a male human
    uint16_t facialHairHue = 0;
    int32_t selectedServerIndex = 0;
    uint8_t startLocation = 0;
    uint32_t characterSlot = 0;
    uint16_t shirtHue = 0;
    uint16_t trousersHue = 0;
    int32_t profession = 0; // its low byte goes into the login record
};

extern CharacterCreationRecord g_characterCreationRecord;
