#include "render/DeathScreen.h"

#include "app/Liveness.h"
#include "data/AsciiFont.h"
#include "gump/DumbGump.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "render/BackBuffer.h"
#include "render/DrawTarget.h"

#include <array>
#include <vector>

namespace
{

CLiveRef<CGump> g_deathMessage;

// The text drawn once into a picture of its own size (0 is transparent), shown over the game area's centre.
void ShowDeathMessage()
{
    RemoveDeathMessage();
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    if (!MeasureAsciiText(kDeathMessageFont, kDeathMessage, width, height, ascent) || width <= 0 ||
        height <= 0)
        return;
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const CDrawTarget target(pixels.data(), width, height);
    (void)DrawAsciiText(0, ascent, kDeathMessageFont, 0, kDeathMessage, target, {0, 0, width, height});
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    GetGameAreaOffset(offsetX, offsetY);
    const int32_t x = offsetX + GetGameAreaWidth() / 2 - width / 2;
    const int32_t y = offsetY + GetGameAreaHeight() / 2 - height / 2;
    auto* const gump = new CDumbGump(x, y, 0, width, height, 0, pixels, -1);
    AddGump(gump, nullptr);
    g_deathMessage = CLiveRef<CGump>(gump);
}

} // namespace

bool StepDeathScreen()
{
    if (g_backBuffer.GetDeathFadeStep() == 0)
        return false;
    switch (g_backBuffer.StepDeathFade(false))
    {
    case CBackBuffer::DeathFadeEvent::ShowMessage:
        ShowDeathMessage();
        break;
    case CBackBuffer::DeathFadeEvent::Finished:
        if (HasOpenConnection())
        {
            std::array<uint8_t, 8> buffer{};
            const auto packet = BuildDeathStatusPacket(buffer, 2);
            if (!packet.empty())
                (void)SendPacket(packet);
        }
        break;
    case CBackBuffer::DeathFadeEvent::None:
        break;
    }
    return true;
}

void RemoveDeathMessage()
{
    if (CGump* const gump = g_deathMessage.Get())
        gump->Destroy(1);
    g_deathMessage = CLiveRef<CGump>();
}

bool IsDeathMessageShown()
{
    return g_deathMessage.Get() != nullptr;
}
