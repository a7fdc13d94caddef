#pragma once

#include <optional>
#include <string>

namespace platform
{

// Values kept between runs in place of a system registry: a text file "settings.txt" under
// $XDG_CONFIG_HOME/vantor-online (else ~/.config/vantor-online), one "key path|value name=value" per line.
// Key paths keep their backslashes ("SOFTWARE\...\1.0\"); names are compared without regard to case.

[[nodiscard]] std::optional<std::string> ReadSetting(const std::string& keyPath,
                                                     const std::string& valueName);

// Rewrites the file atomically; false (with a log line on stderr) when it cannot be written.
[[nodiscard]] bool WriteSetting(const std::string& keyPath, const std::string& valueName,
                                const std::string& value);

// The file in use; tests point it elsewhere (an empty path goes back to the default).
[[nodiscard]] std::string SettingsFilePath();
void SetSettingsFileForTests(const std::string& path);

} // namespace platform
