/*
 * Keeps a type and flag bits for each body number and answers yes-or-no questions about them.
 * Until Load has run the entries are unlisted, so the flag tests and exact type tests answer
 * false. The one-line tests pass a single bit or type to HasFlags or IsListedAs.
 */
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t kMobTypeCount = 2048;

// These values equal the positions of the letters M, S, A, H, E that Load matches, so the two must
// change together.
inline constexpr int32_t kMobTypeMonster = 0;
inline constexpr int32_t kMobTypeSeaMonster = 1;
inline constexpr int32_t kMobTypeAnimal = 2;
inline constexpr int32_t kMobTypeHuman = 3;
inline constexpr int32_t kMobTypeEquipment = 4;

// The type and flag word of every body 0..2047, from "mobtypes.txt". A body outside the table answers as
// body 0, which is never listed.
class CMobTypes
{
public:
    // False when the file does not open.
    [[nodiscard]] bool Load();

    [[nodiscard]] int32_t GetType(int32_t body) const;
    // The number in each name is the hexadecimal mask: HasFlag20 tests 0x20, which is 32.
    [[nodiscard]] bool HasFlag1(int32_t body) const { return HasFlags(body, 0x1); }
    [[nodiscard]] bool HasFlag2(int32_t body) const { return HasFlags(body, 0x2); }
    [[nodiscard]] bool HasFlag4(int32_t body) const { return HasFlags(body, 0x4); }
    [[nodiscard]] bool HasFlag8(int32_t body) const { return HasFlags(body, 0x8); }
    [[nodiscard]] bool HasFlag20(int32_t body) const { return HasFlags(body, 0x20); }
    [[nodiscard]] bool HasFlag40(int32_t body) const { return HasFlags(body, 0x40); }
    [[nodiscard]] bool HasFlag80(int32_t body) const { return HasFlags(body, 0x80); }
    [[nodiscard]] bool HasFlag100(int32_t body) const { return HasFlags(body, 0x100); }
    [[nodiscard]] bool HasFlag200(int32_t body) const { return HasFlags(body, 0x200); }
    [[nodiscard]] bool HasFlag400(int32_t body) const { return HasFlags(body, 0x400); }
    [[nodiscard]] bool HasFlag4000(int32_t body) const { return HasFlags(body, 0x4000); }
    [[nodiscard]] bool IsHuman(int32_t body) const { return IsListedAs(body, kMobTypeHuman); }
    [[nodiscard]] bool IsAnimal(int32_t body) const { return IsListedAs(body, kMobTypeAnimal); }
    // Wider than IsHuman: a listed equipment body or flag 0x1000 also counts.
    [[nodiscard]] bool IsHumanLike(int32_t body) const;
    [[nodiscard]] bool IsCreatureLike(int32_t body) const;

    // Every body unlisted again (tests).
    void Clear();

private:
    struct Entry
    {
        // Tells a body listed as equipment from one without a line, as both hold the same type
        // value.
        bool listed = false;
        int32_t type = kMobTypeEquipment;
        uint32_t flags = 0;
    };

    [[nodiscard]] const Entry& At(int32_t body) const;
    [[nodiscard]] bool HasFlags(int32_t body, uint32_t bits) const;
    [[nodiscard]] bool IsListedAs(int32_t body, int32_t type) const;

    std::array<Entry, kMobTypeCount> m_entries{};
};

// g_mobTypes, created unlisted on first use.
[[nodiscard]] CMobTypes& GetMobTypeTable();
