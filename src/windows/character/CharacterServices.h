#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// What the shell uses of the character windows: the spell and skill tables, weapon abilities, macros and
// the options window's key field. Until those windows are built these keep empty tables.

void BuildSpellTable();
void LoadSkillTable();
void InitWeaponAbilityState();
void UpdateCurrentWeapon(); // per world step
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
