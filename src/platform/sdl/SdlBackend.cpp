#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <cstdio>

namespace platform
{

std::unique_ptr<IBackend> CreateSdlBackend()
{
    return std::make_unique<sdl::CSdlBackend>();
}

namespace sdl
{

CSdlBackend::CSdlBackend()
{
    m_videoReady = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
    if (!m_videoReady)
        std::fprintf(stderr, "error: SDL video could not start: %s\n", SDL_GetError());
}

CSdlBackend::~CSdlBackend()
{
    if (m_videoReady)
        SDL_Quit();
}

void CSdlBackend::ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon)
{
    // Diagnostics belong on stderr too, where a box cannot be shown.
    std::fprintf(stderr, "[message box] %s%s\n", caption.c_str(), text.c_str());
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (icon == MessageBoxIcon::Error)
        flags = SDL_MESSAGEBOX_ERROR;
    else if (icon == MessageBoxIcon::Warning)
        flags = SDL_MESSAGEBOX_WARNING;
    if (m_videoReady)
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

} // namespace sdl
} // namespace platform
