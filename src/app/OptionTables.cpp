/*
 * Holds the options in tables of fixed rows, one table for each kind of value, and turns them into
 * the text of the options files. The constant rows give keys and defaults, while g_options holds
 * the current values under the same index. The Set functions store a value and pass some changes
 * on to OptionEffects or g_clientConfig; the Store functions only write the value. Rows are found
 * by the beginning of their key, and the first match wins. Saving keeps the foreign lines of the
 * old file and writes a fresh block of options after them.
 */
#include "app/OptionTables.h"

#include "app/ConfigFile.h"
#include "app/OptionEffects.h"
#include "core/ClientConfig.h"
#include "core/ConfigKeys.h"
#include "core/ConfigText.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{

// The initial value holds from the start, the default after ResetOptionsToDefaults. They differ in
// a few rows: AssumePlayAsGhost starts at 1 and resets to 0.
struct ToggleRow
{
    const char* key;
    uint8_t initial;
    uint8_t defaultValue;
};

// A key that begins another key must stand above it, because the first match wins: with
// TranslationServerAutomatic placed first, asking for TranslationServer would reach the wrong row.
// The row order is also the order in which the toggles are saved.
constexpr std::array<ToggleRow, 47> kToggleRows = {{
    {"Sound", 1, 1},
    {"Music", 1, 1},
    {"Footsteps", 1, 1},
    {"AllowPathfind", 1, 1},
    {"HoldTabForCombat", 1, 1},
    {"OffsetGumps", 1, 1},
    {"AutoArrangeMinimized", 1, 1},
    {"AssumePlayAsGhost", 1, 0},
    {"UseCircleTrans", 0, 0},
    {"ScaleBarkTimes", 1, 1},
    {"FrameSkipping", 0, 0},
    {"NotorietyQuery", 1, 1},
    {"ShowIntroAnim", 0, 0},
    {"OrderCacheOnStartup", 0, 0},
    {"SaveJournal", 0, 0},
    {"JournalSaveUnicode", 0, 0},
    {"RememberAcctPW", 0, 0},
    {"GlobalQueue", 0, 0},
    {"FilterPWOn", 0, 0},
    {"ObscenityFilter", 1, 1},
    {"FullScreen", 0, 0},
    {"UseToolTips", 1, 1},
    {"PopupHelpEnabled", 1, 1},
    {"PopupHelpSticky", 0, 0},
    {"PopupHelpPersistant", 1, 1},
    {"TranslationServer", 1, 0},
    {"TranslationServerAutomatic", 1, 1},
    {"ColoredLighting", 1, 1},
    {"ShadedFonts", 0, 0},
    {"ShowIncomingNames", 1, 1},
    {"StatReport", 1, 1},
    {"DarkNights", 0, 0},
    {"AlwaysRun", 0, 0},
    {"NewbieDesktop", 0, 0},
    {"TreeCanopies", 0, 0},
    {"Desolation", 1, 1},
    {"CombatMusic", 1, 1},
    {"ColorOutOfRange", 1, 1},
    {"ShiftForContext", 0, 0},
    {"DisableMenubar", 0, 0},
    {"ItemPropsIcon", 1, 1},
    {"CollectMetrics", 1, 1},
    {"ObjectHandles", 1, 1},
    {"IgnoreGuildChat", 0, 0},
    {"IgnoreAllianceChat", 0, 0},
    {"ReduceFramerate", 0, 0},
    {"CurrentStatusGump", 0, 1},
}};

// Toggles asked for with a '$' after the name, as in "PageFlip$"; the keys here and in the saved
// file have no '$'. A change made through SetToggleOption waits as a pending value beside the one
// in effect.
constexpr std::array<ToggleRow, 9> kSecondToggleRows = {{
    {"Sound8Bit", 0, 0},
    {"ReverseSpeakers", 0, 0},
    {"UnicodeSpeech", 0, 0},
    {"MouseThread", 1, 1},
    {"PageFlip", 1, 1},
    {"GDIFullScreen", 0, 0},
    {"Use565", 0, 0},
    {"EnableMessenger", 1, 1},
    {"ZQMessengerPing", 1, 1},
}};

// Chooses how a colour is written to the file: #rrggbb for Color15, a decimal number for Hue.
enum class ColorKind : int32_t
{
    Color15 = 0, // a 5-5-5 colour
    Hue = 1,     // a hue number
};

struct ColorRow
{
    const char* key;
    int32_t initial;
    int32_t defaultValue;
    ColorKind kind;
};

// PartyMessageColor starts at 0x170 but has the default 0x90, so even an untouched table saves it,
// as 368.
constexpr std::array<ColorRow, 28> kColorRows = {{
    {"ChatColorInput", 0x7BDE, 0x7BDE, ColorKind::Color15},
    {"ChatColorMenuOption", 0x7FE0, 0x7FE0, ColorKind::Color15},
    {"ChatColorName", 0x3DE0, 0x3DE0, ColorKind::Color15},
    {"ChatColorText", 0x7FE0, 0x7FE0, ColorKind::Color15},
    {"ChatColorMutedName", 0x000F, 0x000F, ColorKind::Color15},
    {"ChatColorMutedText", 0x001F, 0x001F, ColorKind::Color15},
    {"ChatColorOpsName", 0x3C0F, 0x3C0F, ColorKind::Color15},
    {"ChatColorOpsText", 0x7C1F, 0x7C1F, ColorKind::Color15},
    {"ChatColorSelfName", 0x3DEF, 0x3DEF, ColorKind::Color15},
    {"ChatColorSelfText", 0x7FFF, 0x7FFF, ColorKind::Color15},
    {"ChatColorSystemMessage", 0x03E0, 0x03E0, ColorKind::Color15},
    {"ChatColorTextBackground", 0, 0, ColorKind::Color15},
    {"ChatColorInputBackground", 0, 0, ColorKind::Color15},
    {"ChatColorUserListBackground", 0, 0, ColorKind::Color15},
    {"ChatColorConferenceMenuBackground", 0x0C63, 0x0C63, ColorKind::Color15},
    {"ChatColorCommandMenuBackground", 0x0C63, 0x0C63, ColorKind::Color15},
    {"ChatColorDialogBackground", 0, 0, ColorKind::Color15},
    {"ToolTipTextColor", 0x7FFF, 0x7FFF, ColorKind::Color15},
    {"HighlightColorInnocent", 0x59, 0x59, ColorKind::Hue},
    {"HighlightColorFriend", 0x3F, 0x3F, ColorKind::Hue},
    {"HighlightColorCanAttack", 0x3B2, 0x3B2, ColorKind::Hue},
    {"HighlightColorCriminal", 0x3B2, 0x3B2, ColorKind::Hue},
    {"HighlightColorEnemy", 0x90, 0x90, ColorKind::Hue},
    {"HighlightColorMurderer", 0x22, 0x22, ColorKind::Hue},
    {"PopupHelpTextColor", 0x7FFF, 0x7FFF, ColorKind::Color15},
    {"PartyMessageColor", 0x170, 0x90, ColorKind::Hue},
    {"GuildChatColor", 0x3F, 0x3F, ColorKind::Hue},
    {"AllianceChatColor", 0x59, 0x59, ColorKind::Hue},
}};

// Has no separate initial value: the default is also what a fresh state starts with.
struct NumberRow
{
    const char* key;
    int32_t defaultValue;
};

constexpr std::array<NumberRow, 9> kNumberRows = {{
    {"SkillReportDiff", 10},
    {"SoundVol", 255},
    {"MusicVol", 255},
    {"BarkTimeModifier", 100},
    {"CircleTransRadius", 64},
    {"ToolTipPreDelay", 1000},
    {"PopupHelpPreDelay", 1000},
    {"QuestionFlags", 0},
    {"HouseCacheSize", 300},
}};

constexpr int kLanguageCount = 6;
constexpr std::array<const char*, 4> kFontKeys = {"ChatFontNumber", "BarkFontNumber", "PopupHelpTextFont",
                                                  "ToolTipFont"};
// One row for each language index, with the columns in the order of kFontKeys.
constexpr std::array<std::array<int32_t, 4>, kLanguageCount> kFontDefaults = {{
    {3, 3, 1, 1}, // ENU
    {0, 0, 1, 1}, // KOR
    {0, 0, 1, 1}, // JPN
    {3, 3, 1, 1}, // DEU
    {3, 3, 1, 1}, // FRA
    {3, 3, 1, 1}, // ESP
}};
// The same numbers as the row of language index 0, the index a fresh state starts with.
constexpr std::array<int32_t, 4> kFontInitial = {3, 3, 1, 1};

constexpr std::array<NumberRow, 3> kBuffIconRows = {{
    {"BuffIconsGumpOrientation", 2},
    {"BuffIconsGumpMinMinorAxisSize", 2},
    {"ShowBuffIconsGumpAtStartup", 1},
}};

struct TextRow
{
    const char* key;
    const char* defaultValue;
};

constexpr std::array<TextRow, 4> kTextRows = {{
    {"FullScreenRes", "640x480"},
    {"GamePlayWindowSize", "640x480"},
    {"Language", "English"},
    {"ItemPropsMode", "Follow Mouse"},
}};

// SetStringOption and StoreStringOption both cut longer values to this length.
constexpr size_t kTextCapacity = 511; // 512-byte buffers

// The value is what is in effect. The pending value counts only while the pending flag is nonzero,
// and is then what GetToggleOption returns and what is saved.
struct SecondToggleState
{
    uint8_t value = 0;
    uint8_t pendingFlag = 0;
    uint8_t pendingValue = 0;
};

// Each array takes its size from its row table and shares its index, so kColorRows[i] describes
// colors[i]. The toggle defaults are copied here because DisablePopupHelpOption changes one of
// them at run time; the other defaults are read from the constant rows.
struct OptionState
{
    std::array<uint8_t, kToggleRows.size()> toggles{};
    std::array<uint8_t, kToggleRows.size()> toggleDefaults{};
    std::array<SecondToggleState, kSecondToggleRows.size()> secondToggles{};
    std::array<int32_t, kColorRows.size()> colors{};
    std::array<int32_t, kNumberRows.size()> numbers{};
    std::array<int32_t, kFontKeys.size()> fonts{};
    std::array<int32_t, kBuffIconRows.size()> buffIcons{};
    std::array<std::string, kTextRows.size()> texts;
    // Raised when a '$' toggle is switched between on and off; it stays raised until
    // ClearRestartNotice or ResetOptionTables.
    bool restartNotice = false;
    // Used as an index into kFontDefaults without a further check, so it must stay from 0 to
    // kLanguageCount - 1. SetOptionLanguageIndex keeps it there.
    int languageIndex = 0;
};

OptionState MakeInitialState()
{
    OptionState state;
    for (size_t i = 0; i < kToggleRows.size(); ++i)
    {
        state.toggles[i] = kToggleRows[i].initial;
        state.toggleDefaults[i] = kToggleRows[i].defaultValue;
    }
    for (size_t i = 0; i < kSecondToggleRows.size(); ++i)
        state.secondToggles[i].value = kSecondToggleRows[i].initial;
    for (size_t i = 0; i < kColorRows.size(); ++i)
        state.colors[i] = kColorRows[i].initial;
    for (size_t i = 0; i < kNumberRows.size(); ++i)
        state.numbers[i] = kNumberRows[i].defaultValue;
    state.fonts = kFontInitial;
    for (size_t i = 0; i < kBuffIconRows.size(); ++i)
        state.buffIcons[i] = kBuffIconRows[i].defaultValue;
    for (size_t i = 0; i < kTextRows.size(); ++i)
        state.texts[i] = kTextRows[i].defaultValue;
    return state;
}

// Initialisers of globals in other source files must not count on this being filled yet, as C++
// sets no order between them.
OptionState g_options = MakeInitialState();

// The row's key begins with the name: exact and case-sensitive over the name's length.
bool KeyBeginsWith(const char* key, std::u16string_view name)
{
    // An empty name would otherwise match the first row of any table.
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
    {
        // For the name "Soundx" and the key "Sound" the terminator test stops the walk at index 5,
        // before anything beyond the key is read. The step through unsigned char keeps bytes above
        // 0x7F from being sign-extended in the comparison.
        if (key[i] == '\0' || static_cast<char16_t>(static_cast<unsigned char>(key[i])) != name[i])
            return false;
    }
    return true;
}

template <typename Rows> std::optional<size_t> FindRow(const Rows& rows, std::u16string_view name)
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (KeyBeginsWith(rows[i].key, name))
            return i;
    }
    return std::nullopt;
}

// Does the work of FindRow for kFontKeys, whose elements are bare strings without a key member.
std::optional<size_t> FindFontRow(std::u16string_view name)
{
    for (size_t i = 0; i < kFontKeys.size(); ++i)
    {
        if (KeyBeginsWith(kFontKeys[i], name))
            return i;
    }
    return std::nullopt;
}

// A '$' name of the second table: the row of the name without its '$'.
std::optional<size_t> FindSecondRow(std::u16string_view name)
{
    // A lone "$" leaves an empty name, which FindRow refuses. No key contains a '$', so a name
    // that ends in one cannot match in the first table by accident.
    if (name.empty() || name.back() != u'$')
        return std::nullopt;
    return FindRow(kSecondToggleRows, name.substr(0, name.size() - 1));
}

// Takes each byte as one character without decoding UTF-8: 0xE9 becomes U+00E9.
std::u16string Widen(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (const char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

// Undoes Widen exactly. A unit above 0xFF loses its high byte, so U+0141 comes out as 'A'.
std::string Narrow(std::u16string_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t unit : text)
        narrow.push_back(static_cast<char>(unit & 0xFF));
    return narrow;
}

// The value last asked for, whether or not it is in effect yet.
uint8_t SecondCurrentValue(const SecondToggleState& state)
{
    return state.pendingFlag ? state.pendingValue : state.value;
}

// A slot outside 0 to kSlotCount - 1 falls back to 0, since SetColorOption uses the result as an
// array index.
int32_t SelectedSlot()
{
    const int32_t slot = g_clientConfig.defaultChar;
    return slot >= 0 && slot < ClientConfigValues::kSlotCount ? slot : 0;
}

std::optional<size_t> FindColorRowByKey(std::string_view key)
{
    return FindRow(kColorRows, Widen(key));
}

// Compares whole keys, unlike FindRow: "Foo" finds nothing here, while FindRow takes it for
// Footsteps.
template <typename Rows> bool HasExactRow(const Rows& rows, std::string_view key)
{
    for (const auto& row : rows)
    {
        if (key == row.key)
            return true;
    }
    return false;
}

// The forms with '$' or '%' are not keys of a row, so they give false.
bool IsWholeOptionKey(std::string_view key)
{
    if (HasExactRow(kToggleRows, key) || HasExactRow(kSecondToggleRows, key) ||
        HasExactRow(kColorRows, key) || HasExactRow(kNumberRows, key) || HasExactRow(kBuffIconRows, key) ||
        HasExactRow(kTextRows, key))
        return true;
    for (const char* fontKey : kFontKeys)
    {
        if (key == fontKey)
            return true;
    }
    return false;
}

// The per-character names that stand for rows of the colour table.
bool IsChatColorAlias(std::u16string_view name)
{
    return name == u"%PartyMessageColor" || name == u"%GuildChatColor" || name == u"%AllianceChatColor";
}

void AppendLine(std::string& out, std::string_view text)
{
    out.append(text);
    out.append("\r\n");
}

void AppendKeyValue(std::string& out, std::string_view key, std::string_view value)
{
    out.append(key);
    out.push_back('=');
    out.append(OneLineValue(value));
    out.append("\r\n");
}

} // namespace

bool IsToggleOption(std::u16string_view name)
{
    return FindRow(kToggleRows, name).has_value() || FindSecondRow(name).has_value();
}

// A '$' name gives the pending value when there is one. An unknown name gives 0 as well, so only
// IsToggleOption can tell a missing option from one that is off.
uint8_t GetToggleOption(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kToggleRows, name))
        return g_options.toggles[*row];
    if (const std::optional<size_t> row = FindSecondRow(name))
        return SecondCurrentValue(g_options.secondToggles[*row]);
    return 0;
}

// Differs from GetToggleOption only for '$' names, where a pending change is ignored.
uint8_t GetToggleOptionInEffect(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kToggleRows, name))
        return g_options.toggles[*row];
    if (const std::optional<size_t> row = FindSecondRow(name))
        return g_options.secondToggles[*row].value;
    return 0;
}

// The address stays valid while the program runs, because resets assign into g_options in place. A
// '$' name gives nullptr.
const uint8_t* GetToggleOptionStorage(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kToggleRows, name))
        return &g_options.toggles[*row];
    return nullptr;
}

// For the first table this is the copy in g_options, which DisablePopupHelpOption may have
// changed; for '$' names it is the constant row.
uint8_t GetToggleOptionDefault(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kToggleRows, name))
        return g_options.toggleDefaults[*row];
    if (const std::optional<size_t> row = FindSecondRow(name))
        return kSecondToggleRows[*row].defaultValue;
    return 0;
}

// The effects go by the whole name but the row is found by its beginning, so "Sou" would store
// into Sound without calling SetSoundEnabled. The effect runs before the store: an implementation
// that reads the option during the call still gets the old value.
void SetToggleOption(std::u16string_view name, uint8_t value)
{
    IOptionEffects& effects = OptionEffects();
    if (name == u"FullScreen")
        effects.SetFullScreen(value != 0);
    else if (name == u"PopupHelpEnabled")
        g_clientConfig.popupHelpLive = false;
    else if (name == u"PopupHelpSticky")
        g_clientConfig.popupHelpStickyLive = value != 0;
    else if (name == u"PopupHelpPersistant")
        g_clientConfig.popupHelpPersistentLive = value != 0;
    else if (name == u"Sound")
        effects.SetSoundEnabled(value != 0);
    else if (name == u"Music")
        effects.SetMusicEnabled(value != 0);
    else if (name == u"CurrentStatusGump")
        effects.ClearTargetWithNotice(value != 0, false);

    if (const std::optional<size_t> row = FindRow(kToggleRows, name))
    {
        g_options.toggles[*row] = value;
        return;
    }
    if (const std::optional<size_t> row = FindSecondRow(name))
    {
        SecondToggleState& state = g_options.secondToggles[*row];
        // Compares with the value last asked for, and only as on or off. With 0 in effect, setting
        // 1 raises the notice; setting 1 or 2 after that is no change. Setting 0 again counts as a
        // change, although the value in effect never moved.
        const uint8_t compared = state.pendingFlag ? state.pendingValue : state.value;
        if ((value != 0) != (compared != 0))
            g_options.restartNotice = true;
        state.pendingFlag = 1;
        state.pendingValue = value;
    }
}

bool IsColorOption(std::u16string_view name)
{
    return FindRow(kColorRows, name).has_value() || name == u"%SpeechHue" || name == u"%EmoteHue" ||
           IsChatColorAlias(name);
}

// The speech and emote hues live in g_clientConfig and not in the table. The three chat aliases
// lose their '%' and read the row of the plain name; other names with '%' give 0.
int32_t GetColorOption(std::u16string_view name)
{
    if (name == u"%SpeechHue")
        return g_clientConfig.speechHue;
    if (name == u"%EmoteHue")
        return g_clientConfig.emoteHue;
    if (IsChatColorAlias(name))
        name.remove_prefix(1);
    else if (name.starts_with(u"%"))
        return 0;
    if (const std::optional<size_t> row = FindRow(kColorRows, name))
        return g_options.colors[*row];
    return 0;
}

int32_t GetColorOptionDefault(std::u16string_view name)
{
    // These two have no fixed default: each call draws a new hue from 1 to 1000, so a caller that
    // shows and then stores it must keep the result. A draw of 2999 gives 1000, a draw of 3000
    // gives 1.
    if (name == u"%SpeechHue" || name == u"%EmoteHue")
        return std::rand() % 1000 + 1;
    if (name.starts_with(u"%"))
        return 0;
    if (const std::optional<size_t> row = FindRow(kColorRows, name))
        return kColorRows[*row].defaultValue;
    return 0;
}

void SetColorOption(std::u16string_view name, int32_t value)
{
    if (name == u"PopupHelpTextColor")
        g_clientConfig.popupHelpColor = value;
    if (name == u"%SpeechHue" || name == u"%EmoteHue")
    {
        // Only the low 16 bits are kept, so 65537 is stored as 1. The hue goes both to the field
        // that GetColorOption reads and to the copy for the selected slot, which keeps the two in
        // step.
        const uint16_t hue = static_cast<uint16_t>(value);
        const int32_t slot = SelectedSlot();
        if (name == u"%SpeechHue")
        {
            g_clientConfig.speechHue = hue;
            g_clientConfig.slotSpeechHues[static_cast<size_t>(slot)] = hue;
        }
        else
        {
            g_clientConfig.emoteHue = hue;
            g_clientConfig.slotEmoteHues[static_cast<size_t>(slot)] = hue;
        }
        return;
    }
    // Has to be tested while the name still has its '%'. The plain name PartyMessageColor changes
    // the table row alone.
    if (name == u"%PartyMessageColor")
        g_clientConfig.partyMessageHue = static_cast<uint16_t>(value);
    if (IsChatColorAlias(name))
        name.remove_prefix(1);
    else if (name.starts_with(u"%"))
        return;
    if (const std::optional<size_t> row = FindRow(kColorRows, name))
        g_options.colors[*row] = value;
}

// Also true for the beginning of a key: "Sound" is a toggle, yet it matches SoundVol here. A
// caller that sorts names by kind must therefore ask IsToggleOption first.
bool IsNumberOption(std::u16string_view name)
{
    return FindRow(kNumberRows, name).has_value();
}

int32_t GetNumberOption(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kNumberRows, name))
        return g_options.numbers[*row];
    return 0;
}

int32_t GetNumberOptionDefault(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kNumberRows, name))
        return kNumberRows[*row].defaultValue;
    return 0;
}

void SetNumberOption(std::u16string_view name, int32_t value)
{
    IOptionEffects& effects = OptionEffects();
    if (name == u"CircleTransRadius")
        effects.SetCircleTransRadius(value);
    else if (name == u"PopupHelpPreDelay")
        g_clientConfig.popupHelpDelay = value;
    else if (name == u"SoundVol")
        effects.SetSoundVolume(value);
    else if (name == u"MusicVol")
        effects.SetMusicVolume(value);

    const std::optional<size_t> row = FindRow(kNumberRows, name);
    if (!row)
        return;
    g_options.numbers[*row] = value;
    // Comes after the store, unlike the effects above, so the option already reads as the new size
    // while the cache is trimmed.
    if (name == u"HouseCacheSize")
        effects.TrimMultiCache(value);
}

bool IsFontOption(std::u16string_view name)
{
    return FindFontRow(name).has_value();
}

int32_t GetFontOption(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindFontRow(name))
        return g_options.fonts[*row];
    return 0;
}

// Depends on the language: ChatFontNumber defaults to 3 at index 0 and to 0 at index 1.
int32_t GetFontOptionDefault(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindFontRow(name))
        return kFontDefaults[static_cast<size_t>(g_options.languageIndex)][*row];
    return 0;
}

void SetFontOption(std::u16string_view name, int32_t value)
{
    const std::optional<size_t> row = FindFontRow(name);
    if (!row)
        return;
    g_options.fonts[*row] = value;
    // These two fonts have a second copy in g_clientConfig, which is updated only when the whole
    // name is given.
    if (name == u"PopupHelpTextFont")
        g_clientConfig.popupHelpFont = value;
    else if (name == u"ToolTipFont")
        g_clientConfig.toolTipFont = value;
}

bool IsBuffIconOption(std::u16string_view name)
{
    return FindRow(kBuffIconRows, name).has_value();
}

int32_t GetBuffIconOption(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kBuffIconRows, name))
        return g_options.buffIcons[*row];
    return 0;
}

void SetBuffIconOption(std::u16string_view name, int32_t value)
{
    if (const std::optional<size_t> row = FindRow(kBuffIconRows, name))
        g_options.buffIcons[*row] = value;
}

bool IsStringOption(std::u16string_view name)
{
    return FindRow(kTextRows, name).has_value();
}

std::string GetStringOption(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kTextRows, name))
        return g_options.texts[*row];
    return {};
}

std::string GetStringOptionDefault(std::u16string_view name)
{
    if (const std::optional<size_t> row = FindRow(kTextRows, name))
        return kTextRows[*row].defaultValue;
    return {};
}

// The order matters: the value is narrowed and cut, effects that go by the whole name run, the
// text is stored, and only then are full screen and the two sizes brought into line.
void SetStringOption(std::u16string_view name, std::u16string_view value)
{
    IOptionEffects& effects = OptionEffects();
    std::string narrow = Narrow(value);
    if (narrow.size() > kTextCapacity)
        narrow.resize(kTextCapacity);

    bool resolutionChanged = false;
    if (name == u"GamePlayWindowSize")
    {
        int width = 0;
        int height = 0;
        // "800x600" gives 800 and 600. Text that does not yield both numbers passes 0 and 0 on, so
        // an implementation of SetGameAreaSize has to cope with zeros.
        if (std::sscanf(narrow.c_str(), "%dx%d", &width, &height) != 2)
            width = height = 0;
        effects.SetGameAreaSize(width, height);
    }
    else if (name == u"FullScreenRes")
    {
        // Has to be worked out before the store below; afterwards the old and new texts would be
        // equal and full screen would not be restarted.
        resolutionChanged = !ConfigWordEquals(narrow, GetStringOption(u"FullScreenRes"));
    }
    else if (name == u"ItemPropsMode")
    {
        // An unknown text leaves the current mode alone, although the text itself is still stored
        // below.
        if (const std::optional<int32_t> mode = ItemPropsModeFromText(narrow))
        {
            g_clientConfig.itemPropsMode = *mode;
            effects.SetItemPropsMode(*mode);
        }
    }

    const std::optional<size_t> row = FindRow(kTextRows, name);
    if (row)
        g_options.texts[*row] = narrow;

    // Switched off and on after the store, so that full screen is entered again with the new
    // resolution already in the table.
    if (resolutionChanged && effects.IsFullScreen())
    {
        effects.SetFullScreen(false);
        effects.SetFullScreen(true);
    }
    // A game window of 800x600 does not go with a 640x480 screen, so the screen is raised to
    // 800x600, whichever of the two was set last. The nested call stores the new resolution and
    // restarts full screen if it is on; its own test then finds 800x600, which ends the recursion.
    if (ConfigWordEquals(GetStringOption(u"FullScreenRes"), "640x480") &&
        ConfigWordEquals(GetStringOption(u"GamePlayWindowSize"), "800x600"))
        SetStringOption(u"FullScreenRes", u"800x600");
}

bool GetRestartNotice()
{
    return g_options.restartNotice;
}

void ClearRestartNotice()
{
    g_options.restartNotice = false;
}

// Changes which font defaults apply but not the current fonts. After a change from index 0 to 1 an
// untouched ChatFontNumber is still 3, differs from the new default 0, and is therefore saved
// until it is set or reset.
void SetOptionLanguageIndex(int index)
{
    g_options.languageIndex = index >= 0 && index < kLanguageCount ? index : 0;
}

int GetOptionLanguageIndex()
{
    return g_options.languageIndex;
}

// Tells whether a line of an old file belongs to the option block and is to be left out when that
// block is written anew. The separator counts as such a line, so it is not doubled on each save. A
// line with an empty key matches nothing and is kept.
bool IsOptionLine(std::string_view line)
{
    line = line.substr(0, kConfigLineLimit);
    if (line == kOptionSeparator)
        return true;
    const std::string_view token = SplitConfigLine(line).key;
    const std::u16string wide = Widen(token);
    // The second table answers only to names with '$', while its lines in the file have none. The
    // token is therefore tried with one added: Use565 is found as "Use565$".
    std::u16string dollar = wide;
    dollar.push_back(u'$');
    const bool matches = IsToggleOption(wide) || IsColorOption(wide) || IsNumberOption(wide) ||
                         IsFontOption(wide) || IsBuffIconOption(wide) || IsStringOption(wide) ||
                         IsToggleOption(dollar);
    if (!matches)
        return false;
    // A configuration key that begins an option's name ("Mouse", "OrderCache") is replaced by the option;
    // any other line is the player's own and is dropped only when it names an option whole, so that a
    // line such as "Foo=bar" is not lost to "Footsteps".
    if (FindConfigKey(token) != ConfigKeyId::NoKey || token.starts_with('%'))
        return true;
    return IsWholeOptionKey(token);
}

// The position in the list is the mode number, so "Follow Mouse" gives 2; reordering the list
// would change the numbers passed to SetItemPropsMode.
std::optional<int32_t> ItemPropsModeFromText(std::string_view text)
{
    constexpr std::array<std::string_view, 4> kModes = {"At Icon", "Always Up", "Follow Mouse",
                                                        "Single Click"};
    for (size_t i = 0; i < kModes.size(); ++i)
    {
        if (ConfigWordStartsWith(text, kModes[i]))
            return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

// Puts together the kept lines of the old file, the separator and the options in table order.
// Toggles and buff icon options are written whatever their value, apart from RememberAcctPW; the
// other kinds are written only when they differ from their defaults, which keeps untouched options
// out of the file.
std::string BuildOptionsFileText(std::string_view oldBytes, bool perCharacter)
{
    const bool remember = GetToggleOption(u"RememberAcctPW") != 0;
    // Password-like lines and RememberAcctPW itself go only into the main file, and only while the
    // option is on.
    const bool keepPasswordLike = remember && !perCharacter;

    std::vector<std::string_view> kept;
    for (const ConfigLine& line : SplitConfigLines(oldBytes))
    {
        if (!IsOptionLine(line.text))
            kept.push_back(line.full);
    }
    // Drops blank lines at the end of the kept part, so the separator follows directly on the last
    // line with text.
    while (!kept.empty() && kept.back().empty())
        kept.pop_back();

    std::string out;
    for (const std::string_view line : kept)
    {
        const std::string_view token = SplitConfigLine(line.substr(0, kConfigLineLimit)).key;
        const ConfigKeyId id = FindConfigKey(token);
        // The line is also tested by its beginning, which catches these names when FindConfigKey
        // does not class the token as password-like.
        const bool passwordLike = IsPasswordLikeKey(id) || line.starts_with("AcctPassword") ||
                                  line.starts_with("RememberAcctPW") || line.starts_with("NumPassTries");
        if (passwordLike && !keepPasswordLike)
            continue;
        // Remembered passwords are not carried forward in the clear.
        if (id == ConfigKeyId::AcctPassword || id == ConfigKeyId::Password)
            continue;
        AppendLine(out, line);
    }
    AppendLine(out, kOptionSeparator);

    for (size_t i = 0; i < kToggleRows.size(); ++i)
    {
        if (std::string_view(kToggleRows[i].key) == "RememberAcctPW" && !keepPasswordLike)
            continue;
        AppendKeyValue(out, kToggleRows[i].key, g_options.toggles[i] ? "on" : "off");
    }
    for (size_t i = 0; i < kSecondToggleRows.size(); ++i)
    {
        // Saves the pending value, so a change that is not in effect yet is still written.
        // PageFlip has the default 1: switched off, it gives "PageFlip=off"; switched back on, it
        // gives no line.
        const uint8_t current = SecondCurrentValue(g_options.secondToggles[i]);
        if ((current != 0) != (kSecondToggleRows[i].defaultValue != 0))
            AppendKeyValue(out, kSecondToggleRows[i].key, current ? "on" : "off");
    }
    for (size_t i = 0; i < kColorRows.size(); ++i)
    {
        const int32_t value = g_options.colors[i];
        if (value == kColorRows[i].defaultValue)
            continue;
        char text[32];
        if (kColorRows[i].kind == ColorKind::Hue || value < 0)
        {
            // A negative colour means none; it is written as the number so that it reads back as none.
            std::snprintf(text, sizeof text, "%d", value);
        }
        else
        {
            const uint32_t bits = static_cast<uint32_t>(value);
            // Each five-bit part moves to the top of its byte and the low three bits stay zero:
            // 0x7C1F becomes #f800f8. Bit 15 is masked away.
            std::snprintf(text, sizeof text, "#%02x%02x%02x", (bits >> 7) & 0xF8, (bits >> 2) & 0xF8,
                          (bits & 0x1F) << 3);
        }
        AppendKeyValue(out, kColorRows[i].key, text);
    }
    for (size_t i = 0; i < kNumberRows.size(); ++i)
    {
        if (g_options.numbers[i] != kNumberRows[i].defaultValue)
            AppendKeyValue(out, kNumberRows[i].key, std::to_string(g_options.numbers[i]));
    }
    // Fonts are compared with the defaults of the current language, so the same font number may be
    // written under one language and left out under another.
    const std::array<int32_t, 4>& fontDefaults = kFontDefaults[static_cast<size_t>(g_options.languageIndex)];
    for (size_t i = 0; i < kFontKeys.size(); ++i)
    {
        if (g_options.fonts[i] != fontDefaults[i])
            AppendKeyValue(out, kFontKeys[i], std::to_string(g_options.fonts[i]));
    }
    for (size_t i = 0; i < kBuffIconRows.size(); ++i)
        AppendKeyValue(out, kBuffIconRows[i].key, std::to_string(g_options.buffIcons[i]));
    for (size_t i = 0; i < kTextRows.size(); ++i)
    {
        if (g_options.texts[i] != kTextRows[i].defaultValue)
            AppendKeyValue(out, kTextRows[i].key, g_options.texts[i]);
    }
    return out;
}

// A failed read counts as an empty old file: the new text then holds just the separator and the
// options. The result tells whether the write succeeded.
bool WriteMainOptionsFile()
{
    std::string old;
    if (!ReadConfigFileBytes(kMainConfigName, old))
        old.clear();
    return WriteConfigFileBytes(kMainConfigName, BuildOptionsFileText(old, false));
}

bool WriteOptionsFile()
{
    bool written = WriteMainOptionsFile();
    OptionEffects().SaveCharacterData();
    if (const std::optional<std::string> path = GetPerCharacterFileName(kMainConfigName))
    {
        std::string old;
        if (!ReadConfigFileBytes(*path, old))
            old.clear();
        // The write stands to the left of && so that it is carried out even when the main file
        // failed; the result is true only if both succeeded.
        written = WriteConfigFileBytes(*path, BuildOptionsFileText(old, true)) && written;
    }
    return written;
}

// Like the other Store functions it calls no effect, leaves g_clientConfig alone and raises no
// restart notice. The key is still matched by its beginning, and an unknown one is ignored.
void StoreToggleOption(std::string_view key, bool value)
{
    if (const std::optional<size_t> row = FindRow(kToggleRows, Widen(key)))
        g_options.toggles[*row] = value ? 1 : 0;
}

// Takes the key without '$' and sets the value in effect. A pending change is left in place, and
// GetToggleOption goes on returning it.
void StoreSecondToggleOption(std::string_view key, bool value)
{
    if (const std::optional<size_t> row = FindRow(kSecondToggleRows, Widen(key)))
        g_options.secondToggles[*row].value = value ? 1 : 0;
}

void StoreColorOption(std::string_view key, int32_t value)
{
    if (const std::optional<size_t> row = FindColorRowByKey(key))
        g_options.colors[*row] = value;
}

void StoreNumberOption(std::string_view key, int32_t value)
{
    if (const std::optional<size_t> row = FindRow(kNumberRows, Widen(key)))
        g_options.numbers[*row] = value;
}

void StoreFontOption(std::string_view key, int32_t value)
{
    if (const std::optional<size_t> row = FindFontRow(Widen(key)))
        g_options.fonts[*row] = value;
}

void StoreBuffIconOption(std::string_view key, int32_t value)
{
    if (const std::optional<size_t> row = FindRow(kBuffIconRows, Widen(key)))
        g_options.buffIcons[*row] = value;
}

void StoreStringOption(std::string_view key, std::string_view value)
{
    if (const std::optional<size_t> row = FindRow(kTextRows, Widen(key)))
        g_options.texts[*row] = std::string(value.substr(0, kTextCapacity));
}

// Clears the default too, so that ResetOptionsToDefaults does not switch the option back on.
// ResetOptionTables does bring both back to 1.
void DisablePopupHelpOption()
{
    if (const std::optional<size_t> row = FindRow(kToggleRows, u"PopupHelpEnabled"))
    {
        g_options.toggles[*row] = 0;
        g_options.toggleDefaults[*row] = 0;
    }
}

// Leaves the '$' toggles, the text options, the restart notice and the language index as they are.
// No effects are called, so sound, window and the fields in g_clientConfig do not follow by
// themselves.
void ResetOptionsToDefaults()
{
    g_options.toggles = g_options.toggleDefaults;
    for (size_t i = 0; i < kColorRows.size(); ++i)
        g_options.colors[i] = kColorRows[i].defaultValue;
    for (size_t i = 0; i < kNumberRows.size(); ++i)
        g_options.numbers[i] = kNumberRows[i].defaultValue;
    for (size_t i = 0; i < kBuffIconRows.size(); ++i)
        g_options.buffIcons[i] = kBuffIconRows[i].defaultValue;
    g_options.fonts = kFontDefaults[static_cast<size_t>(g_options.languageIndex)];
}

// Goes further than ResetOptionsToDefaults: it returns to the initial values, drops pending
// changes and the restart notice, and sets the language index to 0.
void ResetOptionTables()
{
    g_options = MakeInitialState();
}

bool IsObscenityFilterOn()
{
    // The row is looked up on the first call only. Later calls read the stored byte through the
    // pointer and so see every change, including those made by the resets.
    static const uint8_t* const filter = GetToggleOptionStorage(u"ObscenityFilter");
    return filter != nullptr && *filter != 0;
}
