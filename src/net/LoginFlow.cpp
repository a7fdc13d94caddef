#include "net/LoginFlow.h"

#include "app/GameServices.h"
#include "gump/GumpManager.h"
#include "net/MainMenuGump.h"
#include "platform/Exit.h"
#include "world/DataRepository.h"

std::string g_accountName;
std::string g_accountPassword;
std::string g_currentShardName;
std::string g_currentCharacterName;
bool g_gameLoginSent = false;
bool g_doNotRememberPassword = false;
uint8_t g_nextLoginKey = 0;
std::vector<ServerListEntry> g_serverList;
std::array<CharacterSlot, kCharacterSlotCount> g_characterSlots;
int32_t g_announcedCharacterCount = 0;
std::vector<StartCity> g_startCities;

namespace
{
ILoginScreens* g_loginScreens = nullptr;
}

void SetLoginScreens(ILoginScreens* screens)
{
    g_loginScreens = screens;
}
ILoginScreens* GetLoginScreens()
{
    return g_loginScreens;
}

void OnAccountLoginOk(const AccountLoginFields&) {}
int ConnectToLoginServer()
{
    return 0;
}
void ShowVerifyingAccount(std::string_view, std::string_view, uint8_t) {}
void SendAccountLogin(CGameConnection*, std::string_view, std::string_view, uint8_t) {}
void ConnectToGameServer(uint32_t, uint16_t) {}
void StartPlayCharacter(std::string_view, int32_t) {}
void StartCreateCharacter() {}

void QuitGame()
{
    CallService(Services().saveDesktop);
    g_dataRepository.Clear();
    platform::ExitProgram(0);
}

void LogoutToMainMenu()
{
    CloseAllGumpsExceptGameArea();
    ShowMainMenu();
}

void OnLogoutConfirmed(CGump*)
{
    LogoutToMainMenu();
}

void HandleLoginRefusedPacket(std::span<const uint8_t>) {}
void HandleServerListPacket(std::span<const uint8_t>) {}
void HandleServerRelayPacket(std::span<const uint8_t>) {}
void HandleCharacterListPacket(std::span<const uint8_t>) {}
void HandleDeleteCharacterRefusedPacket(std::span<const uint8_t>) {}
void HandleCharacterListUpdatePacket(std::span<const uint8_t>) {}

uint8_t TimeZoneDistance(int32_t serverZone, int32_t localHours)
{
    const int32_t direct = serverZone > localHours ? serverZone - localHours : localHours - serverZone;
    const int32_t around = serverZone > 0 ? localHours + 24 - serverZone : serverZone + 24 - localHours;
    const int32_t distance = direct < around ? direct : around;
    return static_cast<uint8_t>(distance < 0 ? 0 : distance);
}
