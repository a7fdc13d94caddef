#pragma once

#include <optional>
#include <string>
#include <string_view>

// The settings files of the data directory and of each character: where they are found and written, and
// read and rewritten whole (a write goes to a temporary file that replaces the old one).

// Settings files found through the file manager, read whole and rewritten atomically where they are.
[[nodiscard]] bool ReadConfigFileBytes(const std::string& name, std::string& bytes);
[[nodiscard]] bool WriteConfigFileBytes(const std::string& name, std::string_view bytes,
                                        bool logFailure = true);

// Shard and character are selected: per-character files are in use.
[[nodiscard]] bool IsCharacterSelected();

// The name of a per-character file, relative to the data directory: "Desktop/common/<file>" while the
// settings are stored on the server, else "Desktop/<account>/<shard>/<character>/<file>" with every
// component made folder-safe. None when no character is selected or a component cannot name one folder.
[[nodiscard]] std::optional<std::string> GetPerCharacterFileName(std::string_view fileName);

// The three components as they become folders; nullopt when one cannot.
[[nodiscard]] std::optional<std::string> MakeSafeNameComponent(std::string_view name);
[[nodiscard]] std::optional<std::string> MakeSafeShardComponent(std::string_view shard);

// The settings switch of the server-stored settings files.
void SetServerStoredSettings(bool on);
[[nodiscard]] bool IsServerStoredSettings();
