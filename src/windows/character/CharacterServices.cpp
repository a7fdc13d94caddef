/*
 * Keeps the state behind skill names, the weapon in hand, macro playback and the options key
 * field, and sends the spellbook request. A macro goes from FindMacroForKey, which yields an
 * index, to StartMacro, which stores it, to StepMacro, which clears it. The window functions keep
 * no state and give fixed answers: null, false, 0 or nothing done.
 */
#include "windows/character/CharacterServices.h"

#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "world/Item.h"
#include "world/Mobile.h"

#include <array>

std::vector<MacroKey> g_macros;
WeaponAbilityState g_weaponAbility;
int32_t g_macroActionCooldown = 0;
bool g_buffBarRequested = false;

namespace
{

constexpr int kSkillTableSize = 55;
std::array<std::u16string, kSkillTableSize> g_skillNames;
std::optional<size_t> g_playingMacro;
bool g_keyFieldFocused = false;
MacroKey g_keyField;

} // namespace

void BuildSpellTable() {}

void LoadSkillTable() {}

void SetSkillName(int skill, const char16_t* name)
{
    if (skill < 0 || skill >= kSkillTableSize || name == nullptr)
        return;
    std::u16string& field = g_skillNames[static_cast<size_t>(skill)];
    field = name;
    // The limit counts UTF-16 units: a name of 85 units loses its last 6.
    if (field.size() > 79)
        field.resize(79);
}

std::u16string_view GetSkillName(int skill)
{
    if (skill < 0 || skill >= kSkillTableSize)
        return {};
    // The view points into the table's own string, so a later SetSkillName for the same skill can
    // invalidate it; copy the name to keep it longer.
    return g_skillNames[static_cast<size_t>(skill)];
}

void InitWeaponAbilityState()
{
    g_weaponAbility = {};
}

void UpdateCurrentWeapon()
{
    const CItem* weapon = nullptr;
    if (g_playerMobile != nullptr)
    {
        weapon = g_playerMobile->GetLayerItem(1);
        if (weapon == nullptr)
            weapon = g_playerMobile->GetLayerItem(2);
    }
    // With no player, or with both layers empty, this writes 0, so the graphic of a weapon that
    // was put away does not linger.
    g_weaponAbility.currentWeapon = weapon != nullptr ? weapon->GetGraphic() : 0;
}

void RequestOpenSpellbook(int32_t school)
{
    if (school < 1 || school > 9)
        return;
    // The school travels as one ASCII digit, so school 3 becomes "3"; a school of 10 would not fit
    // this form. The second element ends the string.
    const char digit[2] = {static_cast<char>('0' + school), 0};
    std::array<uint8_t, 16> buffer{};
    static_cast<void>(SendPacket(BuildTextCommandPacket(buffer, 0x43, digit)));
}

void LoadMacros() {}

void FreeMacros()
{
    g_macros.clear();
    // The playing macro is an index into the list just emptied, so it has to go with it.
    g_playingMacro.reset();
}

std::optional<size_t> FindMacroForKey(uint8_t virtualKey, bool ctrl, bool alt, bool shift)
{
    for (size_t index = 0; index < g_macros.size(); ++index)
    {
        const MacroKey& macro = g_macros[index];
        // The modifiers must be equal, not merely present: a key bound with ctrl is not found
        // while ctrl and shift are both down. keyData takes no part, and of two equal bindings the
        // lower index wins.
        if (macro.virtualKey == virtualKey && macro.ctrl == ctrl && macro.alt == alt && macro.shift == shift)
            return index;
    }
    return std::nullopt;
}

void StartMacro(size_t index)
{
    if (g_playingMacro)
    {
        g_playingMacro.reset(); // a second start only cancels the playing one
        return;
    }
    // An index past the end is ignored, and nothing plays.
    if (index < g_macros.size())
        g_playingMacro = index;
}

void StepMacro()
{
    g_playingMacro.reset(); // no actions yet: a macro ends at its first step
}

std::optional<size_t> PlayingMacro()
{
    return g_playingMacro;
}

bool IsOptionsKeyFieldFocused()
{
    return g_keyFieldFocused;
}

void SetOptionsKeyFieldFocused(bool focused)
{
    g_keyFieldFocused = focused;
}

void SetOptionsKeyField(uint8_t virtualKey, uint32_t keyData)
{
    g_keyField.virtualKey = virtualKey;
    g_keyField.keyData = keyData;
}

void UpdateDamageNumbersPosition(CGump*) {}

bool GetStatusGroupExtremes(const CGump*, StatusGroupExtremes& extremes)
{
    // Cleared even though the answer is false, so the caller is not left with pointers from an
    // earlier call.
    extremes = {};
    return false;
}

void RedrawStatusGump(CGump*) {}

void RedrawTargetStatusGump() {}

CGump* CreateMenubarGump()
{
    return nullptr;
}

void TickRadarGump(CGump*) {}

void RenderRadarMap(CGump*, bool) {}

CGump* CreateStatusGump(CWorldObject*, bool)
{
    return nullptr;
}

CGump* CreatePaperdollGump(CWorldObject*, int32_t, int32_t)
{
    return nullptr;
}

CGump* CreateOptionsGump()
{
    return nullptr;
}

CGump* CreateRadarGump(int32_t, int32_t, int32_t)
{
    return nullptr;
}

int32_t GetRadarMapSize(const CGump*)
{
    return 0;
}

CGump* CreateCombatAbilityBookGump()
{
    return nullptr;
}

bool FindPartyMember(uint32_t)
{
    return false;
}
