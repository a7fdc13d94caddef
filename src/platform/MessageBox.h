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

// A blocking box with an OK button. The headless backend records it and writes it to stderr.
void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxIcon icon = MessageBoxIcon::None);

} // namespace platform
