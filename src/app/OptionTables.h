#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The seven tables of named settings that the options window edits: on/off, the second on/off table
// (values that take effect at the next start, addressed as "Name$"), colours, numbers, the fonts of the
// client language, buff icons and texts. A name matches a row when the row's key begins with it, exactly
// and case-sensitively; the first matching row wins. A name that matches no row is no error: queries give
// 0 or the empty text and setters do nothing.

[[nodiscard]] bool IsToggleOption(std::u16string_view name);
// For a second-table name the pending value when one is set, else the value in effect.
[[nodiscard]] uint8_t GetToggleOption(std::u16string_view name);
[[nodiscard]] uint8_t GetToggleOptionDefault(std::u16string_view name);
void SetToggleOption(std::u16string_view name, uint8_t value);
// The value the running client uses; for a second-table name the value in effect, not the pending one.
[[nodiscard]] uint8_t GetToggleOptionInEffect(std::u16string_view name);
// Where a first-table option's value is kept, for code that asks for it with every packet: look it up
// once and read through it each time (the value changes at run time, its place never does). Null for a
// name that matches no first-table row.
[[nodiscard]] const uint8_t* GetToggleOptionStorage(std::u16string_view name);
// Whether the ObscenityFilter option is on; asked for every message, so its place is found by name once.
[[nodiscard]] bool IsObscenityFilterOn();

[[nodiscard]] bool IsColorOption(std::u16string_view name);
[[nodiscard]] int32_t GetColorOption(std::u16string_view name);
[[nodiscard]] int32_t GetColorOptionDefault(std::u16string_view name);
void SetColorOption(std::u16string_view name, int32_t value);

[[nodiscard]] bool IsNumberOption(std::u16string_view name);
[[nodiscard]] int32_t GetNumberOption(std::u16string_view name);
[[nodiscard]] int32_t GetNumberOptionDefault(std::u16string_view name);
void SetNumberOption(std::u16string_view name, int32_t value);

[[nodiscard]] bool IsFontOption(std::u16string_view name);
[[nodiscard]] int32_t GetFontOption(std::u16string_view name);
[[nodiscard]] int32_t GetFontOptionDefault(std::u16string_view name);
void SetFontOption(std::u16string_view name, int32_t value);

[[nodiscard]] bool IsBuffIconOption(std::u16string_view name);
[[nodiscard]] int32_t GetBuffIconOption(std::u16string_view name);
void SetBuffIconOption(std::u16string_view name, int32_t value);

[[nodiscard]] bool IsStringOption(std::u16string_view name);
[[nodiscard]] std::string GetStringOption(std::u16string_view name);
[[nodiscard]] std::string GetStringOptionDefault(std::u16string_view name);
void SetStringOption(std::u16string_view name, std::u16string_view value);

// "At Icon", "Always Up", "Follow Mouse" or "Single Click" at the start of the text, in any case, give
// the item-properties modes 0 to 3.
[[nodiscard]] std::optional<int32_t> ItemPropsModeFromText(std::string_view text);

// Set when a pending value of the second table differs from what is in effect.
[[nodiscard]] bool GetRestartNotice();
void ClearRestartNotice();

// The client language's index (0 ENU, 1 KOR, 2 JPN, 3 DEU, 4 FRA, 5 ESP) chooses the font defaults.
void SetOptionLanguageIndex(int index);
[[nodiscard]] int GetOptionLanguageIndex();

inline constexpr std::string_view kOptionSeparator = ";------------------------------";

// True for the separator and for a line whose first token names an option.
[[nodiscard]] bool IsOptionLine(std::string_view line);

// The text of an options file: the lines of the old file that are not option lines (password lines left
// out as the switches say), the separator and the option values, every line ended with CR LF.
[[nodiscard]] std::string BuildOptionsFileText(std::string_view oldBytes, bool perCharacter);

// Rewrite "zq.cfg"; then (WriteOptionsFile) the character data and the per-character file. False when a
// file could not be written; the old file is kept and the failure logged.
bool WriteMainOptionsFile();
bool WriteOptionsFile();

// Direct stores used by the configuration reader: no side effects, second-table values in effect.
void StoreToggleOption(std::string_view key, bool value);
void StoreSecondToggleOption(std::string_view key, bool value);
void StoreColorOption(std::string_view key, int32_t value);
void StoreNumberOption(std::string_view key, int32_t value);
void StoreFontOption(std::string_view key, int32_t value);
void StoreBuffIconOption(std::string_view key, int32_t value);
void StoreStringOption(std::string_view key, std::string_view value);
// PopupHelpEnabled named in a file: the option and its default become off.
void DisablePopupHelpOption();

// Every on/off option of the first table, every colour, number and buff-icon option and the current
// language's fonts back to their defaults; the second on/off table and the texts stay.
void ResetOptionsToDefaults();

// All tables back to their initial values (tests, and a fresh start of the reader).
void ResetOptionTables();
