#pragma once

#include "platform/Backend.h"

namespace platform::sdl
{

class CSdlBackend : public IBackend
{
public:
    CSdlBackend();
    ~CSdlBackend() override;
    CSdlBackend(const CSdlBackend&) = delete;
    CSdlBackend& operator=(const CSdlBackend&) = delete;

    [[nodiscard]] const char* Name() const override { return "sdl"; }
    void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) override;

private:
    bool m_videoReady = false;
};

} // namespace platform::sdl
