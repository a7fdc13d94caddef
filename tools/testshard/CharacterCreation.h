#pragma once

// The game server's side of a new character: CreateCharacter (0x00) is read field by field and checked
// against what this shard offers; a request that passes names the character and its slot.

#include "testshard/ShardCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testshard
{

inline constexpr size_t kCreateCharacterLength = 104;

struct NewCharacter
{
    std::string name;
    uint32_t slot = 0;
    uint8_t flags = 0; // female + 2 x race
    uint8_t startCity = 0;
    uint8_t profession = 0;
};

// What the shard checks the request against.
struct CreationRules
{
    size_t cityCount = 0;                // the cities its character list offered (index bytes 0..count-1)
    uint16_t serverIndex = 0;            // the server the client chose
    std::vector<std::string> characters; // the account's characters, in slot order
};

// Empty when the request is acceptable (and out is filled), else what is wrong with it.
[[nodiscard]] std::string CheckCreateCharacter(const Bytes& packet, const CreationRules& rules,
                                               NewCharacter& out);

} // namespace testshard
