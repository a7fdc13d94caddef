#include "render/DeathScreen.h"

#include "core/Liveness.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "render/BackBuffer.h"
#include "windows/character/BarkGump.h"

#include <array>

namespace
{

CLiveRef<CGump> g_deathMessage;

// An overhead text without an owner, moved from the system column to the game area's centre; it goes when
// its time is up, as every overhead text does.
void ShowDeathMessage()
{
    RemoveDeathMessage();
    CBarkGump* const bark = ShowBark(nullptr, kDeathMessage, 0, kDeathMessageFont, nullptr, false);
    if (bark == nullptr)
        return;
    bark->m_x = GetGameAreaWidth() / 2 - bark->m_width / 2;
    bark->m_y = GetGameAreaHeight() / 2 - bark->m_height / 2;
    g_deathMessage = CLiveRef<CGump>(bark);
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
