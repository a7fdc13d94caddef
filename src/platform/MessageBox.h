#pragma once

#include <string>

namespace platform
{

enum class MessageBoxIcon
{
    None,
    Information,
    Warning,
    Error,
};

// A blocking box with an OK button. Every box is also written to stderr as one line (MessageBoxLine), where
// it is all that remains when no box can be shown; the headless backend records it.
void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxIcon icon = MessageBoxIcon::None);

// The stderr line of a box: its caption and its text kept apart, both escaped for the log.
[[nodiscard]] std::string MessageBoxLine(const std::string& caption, const std::string& text);

} // namespace platform
