#pragma once

#include "windows/character/BuffIconBar.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One entry of the server's buff report, as its handler fills it.
struct BuffUpdateEntry
{
    int32_t entryId = -1; // -1 none: the buff is not stored
    int32_t abil = 0;     // the buff type
    int32_t subAbil = 0;
    int32_t comp = 0;
    int32_t firstNumber = -1; // a cliloc the icon shows (its title)
    std::u16string firstText;
    int32_t thirdNumber = -1;
    int32_t secondNumber = -1; // a second cliloc (its description)
    std::u16string secondText;
    float durationValue = 0;
    int32_t byteValue = 0;
    std::array<uint8_t, 3> flags{};
    int32_t duration = -1; // seconds
};

// What the repository keeps of an active buff, so that its icon can be made again.
struct StoredBuff
{
    int32_t firstNumber = -1;
    std::u16string firstText; // at most 100 units
    int32_t thirdNumber = -1;
    int32_t secondNumber = -1;
    std::u16string secondText; // at most 100 units
    float durationValue = 0;
    std::array<uint8_t, 3> flags{};
    int32_t duration = -1;
    int32_t abil = 0;
    int32_t entryId = -1;
};

// The player's buffs and debuffs as the server reports them: a stored record per buff type, its icon in the
// buff bar when the bar is open, and a countdown for the icon's tool tip. Only buff types 1001..1048 are
// handled.
class CDataRepository
{
public:
    static constexpr int32_t kActionAddOrUpdate = 0;
    static constexpr int32_t kActionRemove = 1;
    static constexpr int32_t kFirstBuffType = 1001;
    static constexpr int32_t kLastBuffType = 1048;
    // The longest countdown the buff packet can carry (a 16-bit number of seconds); longer ones are cut.
    static constexpr int32_t kMaxDurationSeconds = 0xFFFF;

    [[nodiscard]] static bool IsHandledBuffType(int32_t abil)
    {
        return abil >= kFirstBuffType && abil <= kLastBuffType;
    }

    // Adds or updates (action 0) or removes (action 1) a buff with its icon and timer.
    void UpdateFromServer(const BuffUpdateEntry& record, int32_t action);
    // Rebuilds every icon of the open buff bar from the stored buffs.
    void RestoreIcons();
    // Logout: the bar's icons and every stored buff go.
    void Clear();

    [[nodiscard]] const std::vector<StoredBuff>& GetStoredBuffs() const { return m_buffs; }

    // The icon of an update (gump id -1 when there is none).
    static void MakeIconFromUpdate(const BuffUpdateEntry& record, BuffIconRecord& icon);
    // The icon of a stored buff: the art of its buff type (gump id -1 when there is none).
    static void MakeIconFromStored(const StoredBuff& buff, BuffIconRecord& icon);
    void StoreBuff(const BuffUpdateEntry& record);

private:
    void RemoveStoredBuff(int32_t abil);

    std::vector<StoredBuff> m_buffs;
};

extern CDataRepository g_dataRepository;
