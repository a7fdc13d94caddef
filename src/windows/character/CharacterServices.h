#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CGump;
class CWorldObject;

// What the shell and the gump framework use of the character windows: the spell and skill tables, weapon
// abilities, macros, the options window's key field, status bars, overhead texts, the menu bar, the radar
// and name plates. Until those windows are built these keep empty tables and answer as if none of them
// were open.

void BuildSpellTable();
void LoadSkillTable();
// The skill table's names: skill 0..54, at most 79 units each, filled by the language from the cliloc.
void SetSkillName(int skill, const char16_t* name);
[[nodiscard]] std::u16string_view GetSkillName(int skill);
// The weapon-ability record: the graphic of the weapon in the player's hands and the selected ability.
struct WeaponAbilityState
{
    uint16_t currentWeapon = 0;
    int32_t selectedAbility = 0;
};
extern WeaponAbilityState g_weaponAbility;
void InitWeaponAbilityState();
// Per world step: the item in the player's first hand layer, else the second, else none.
void UpdateCurrentWeapon();
// Asks the server to open the spellbook of a school (1-9).
void RequestOpenSpellbook(int32_t school);

// One macro's key: virtual key, key data and modifiers.
struct MacroKey
{
    uint8_t virtualKey = 0;
    uint32_t keyData = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// The macro list, walked in order.
extern std::vector<MacroKey> g_macros;
void LoadMacros();
void FreeMacros();
// The index of the first macro bound to the key with exactly these modifiers.
[[nodiscard]] std::optional<size_t> FindMacroForKey(uint8_t virtualKey, bool ctrl, bool alt, bool shift);
void StartMacro(size_t index);
void StepMacro(); // per world step
[[nodiscard]] std::optional<size_t> PlayingMacro();

// Counted down by the world step while above 0 (arm and disarm actions).
extern int32_t g_macroActionCooldown;
// Set when the buff bar was asked to appear; the frame cadence shows it and clears the flag.
extern bool g_buffBarRequested;

// The options window's key field: while it has the focus, key presses are stored for it.
[[nodiscard]] bool IsOptionsKeyFieldFocused();
void SetOptionsKeyFieldFocused(bool focused);
void SetOptionsKeyField(uint8_t virtualKey, uint32_t keyData);

class CGump;
class CWorldObject;

// Damage numbers follow their object once a frame.
void UpdateDamageNumbersPosition(CGump* damageNumbers);

// Status bars docked in a group: the group's extreme members before a move; false when the bar is not
// docked.
struct StatusGroupExtremes
{
    const CGump* leftMost = nullptr;
    const CGump* rightMost = nullptr;
    const CGump* topMost = nullptr;
    const CGump* bottomMost = nullptr;
};
[[nodiscard]] bool GetStatusGroupExtremes(const CGump* statusGump, StatusGroupExtremes& extremes);
// Redraws a status bar in full, and the target's status bar when one is open (before presentation).
void RedrawStatusGump(CGump* statusGump);
void RedrawTargetStatusGump();

// The menu bar window: made when the option asks for one; null while it cannot be made.
[[nodiscard]] CGump* CreateMenubarGump();

// The radar window's tick and its player-marker update (once a frame while it is open).
void TickRadarGump(CGump* radar);
// CRadarGump::RenderMap: the radar map drawn again around the player; with force even when the player, the
// facet and the world are unchanged.
void RenderRadarMap(CGump* radar, bool force);

// The character windows the gump factory builds by kind; each is null until its window is built. The
// factory adds what they return to the gump list (except the combat-ability book, which adds itself).
[[nodiscard]] CGump* CreateStatusGump(CWorldObject* owner, bool smallBar);
[[nodiscard]] CGump* CreatePaperdollGump(CWorldObject* owner, int32_t x, int32_t y);
[[nodiscard]] CGump* CreateOptionsGump();
// Kind 5010 or 5011 (the two sizes).
[[nodiscard]] CGump* CreateRadarGump(int32_t kind, int32_t x, int32_t y);
// The open radar's map size value.
[[nodiscard]] int32_t GetRadarMapSize(const CGump* radar);
[[nodiscard]] CGump* CreateCombatAbilityBookGump();

// The party roster: whether the serial is one of its ten members. No roster is kept until the party is built,
// so never.
[[nodiscard]] bool FindPartyMember(uint32_t serial);
