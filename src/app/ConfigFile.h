#pragma once

#include "core/ConfigKeys.h"
#include "core/SettingsFiles.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kMainConfigName = "zq.cfg";
inline constexpr const char* kDefaultLoginServerFile = "login.cfg";

// Reads a file and applies its lines. With the per-character switch the main file is read, or the
// per-character file once a character is selected; without it the named file. False when no file opened.
bool LoadConfigFile(std::string_view fileName, bool perCharacter);

// Applies one value; with the per-character switch the login servers are not taken.
void ApplyConfigValue(ConfigKeyId id, std::string_view value, bool perCharacter);

// Rewrites one key in the per-character file when a character is selected, else in "zq.cfg"; every other
// byte of the file is kept. With newline set an appended key is preceded by an empty line. False when the
// file could not be written (logged; the old file is kept).
bool SetConfigValue(ConfigKeyId id, std::string_view value, bool newline);
// The same on "zq.cfg" only.
bool SetMainConfigValue(ConfigKeyId id, std::string_view value);

// The key's last value in the per-character file when it opens, else in "zq.cfg"; the value ends at a
// blank here.
[[nodiscard]] std::optional<std::string> ReadConfigValue(ConfigKeyId id);

// The options of the first on/off table, the colours, numbers, buff icons and the language's fonts back
// to their defaults.
void ResetDesktopDefaults();

// One key rewritten over file bytes: the last line of the key becomes "Key=value" CR LF (value given) or
// every line of the key is removed (no value); a key that is absent is appended, after an empty line when
// newline is set. dropPasswordLines removes the lines of password keys too. Every other byte is kept.
[[nodiscard]] std::string RewriteConfigText(std::string_view bytes, ConfigKeyId id,
                                            std::optional<std::string_view> value, bool newline,
                                            bool dropPasswordLines = false);

// Reader state back to the start (tests).
void ResetConfigReaderState();
