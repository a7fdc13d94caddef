#pragma once

#include "platform/MessageBox.h"

#include <memory>
#include <string>

namespace platform
{

// What differs between a real desktop and the test backend. Everything the game needs of the window system
// is reached through the one backend chosen at start-up.
class IBackend
{
public:
    virtual ~IBackend() = default;

    [[nodiscard]] virtual const char* Name() const = 0;
    virtual void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) = 0;
};

// The backend in use: created on first use, headless when ZQ_PLATFORM=headless, else SDL.
IBackend& Backend();

// Tests install a backend of their own (nullptr goes back to the default choice on next use).
void SetBackend(std::unique_ptr<IBackend> backend);

std::unique_ptr<IBackend> CreateSdlBackend();
std::unique_ptr<IBackend> CreateHeadlessBackend();

} // namespace platform
