#pragma once

#include "net/LoginFlow.h"
#include "net/PacketBuilders.h"
#include "net/screens/CharacterCreationRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The end of character creation: the appearance and the start city go into the creation record, the new
// character takes the lowest free slot, and the create step turns the record into CreateCharacter.

// A city of the start-location map: its name and where its label stands on the map.
struct StartMapCity
{
    const char* name;
    int32_t labelX;
    int32_t labelY;
};
inline constexpr size_t kStartMapCityCount = 9;
extern const std::array<StartMapCity, kStartMapCityCount> kStartMapCities;

// Every city in the advanced mode; cities 1-4 otherwise.
[[nodiscard]] bool IsStartCityOffered(int32_t city, bool advancedMode);

// What the appearance page chose, as its fields hold them (hues as the swatch grids report them).
struct AppearanceChoices
{
    int32_t gender = 0; // 0 male, 1 female
    int32_t race = 0;   // 0 human, 1 elf
    uint16_t skinHue = 0;
    uint16_t hairGraphic = 0;
    uint16_t hairHue = 0;
    uint16_t facialHairGraphic = 0;
    uint16_t facialHairHue = 0;
    uint16_t shirtHue = 0;
    uint16_t trousersHue = 0;
};

// Step 1 of the commit: the record takes each hue + 1; facial hair only for a male human.
void ApplyAppearance(CharacterCreationRecord& record, const AppearanceChoices& choices);

// The start-location byte for the map's chosen city: 255 without a start-city list, the city's index byte
// when the position is in the list (a negative city counts as 0), none when it lies past the list.
[[nodiscard]] std::optional<uint8_t> StartLocationFor(int32_t city, std::span<const StartCity> cities);

// The lowest server slot that no listed row uses (rows past the sixth are not looked at).
[[nodiscard]] uint32_t LowestFreeCharacterSlot(std::span<const int32_t> usedSlots);

// What the commit step refuses.
inline constexpr const char* kStartCityNotOfferedText = "That start location is not offered here.";

// Steps 2-6 of the commit, after the appearance went in: the start location, the slot, the character list
// entry, the default hues and the configuration; then the create step. Null when CreateCharacter went out,
// else the refusal's text (nothing sent): the chosen city lies past the server's list, or no slot is free.
[[nodiscard]] const char* CommitCreationChoices(int32_t city, std::span<const int32_t> usedSlots,
                                                std::string_view name);

// The request's fields from the record (the record holds hue + 1 already; the builder adds the 1 itself).
[[nodiscard]] CreateCharacterFields MakeCreateCharacterFields(const CharacterCreationRecord& record,
                                                              std::string_view name,
                                                              const LoginRecordFields& loginRecord,
                                                              uint32_t localAddress);
