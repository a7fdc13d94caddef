#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CGameConnection;
class CGump;

// The road from the account-login screen to the world: the login server, the server list, the relay to a
// game server, the character list, playing or creating a character, and leaving again.

// One game server of the last ServerList.
struct ServerListEntry
{
    uint16_t index = 0;
    std::string name; // at most 15 characters
    uint8_t loadPercent = 0;
    int8_t timeZone = 0;
    uint32_t address = 0; // first octet highest
    uint8_t timeZoneDistance = 0;
};

inline constexpr size_t kServerNameChars = 15;
inline constexpr size_t kCharacterSlotCount = 6;

// A character of the last CharacterList (or CharacterListUpdate).
struct CharacterSlot
{
    int32_t slot = -1; // the server's slot number, -1 while the slot is free
    std::string name;  // at most 29 characters
    std::string password;
};

struct StartCity
{
    uint8_t index = 0;
    std::string text; // "city: area"
};

// What the OK step of the account-login screen reads from it.
struct AccountLoginFields
{
    std::string_view account;
    std::string_view password;
    bool hasRememberBox = false; // the screen shows its remember-password check box
    bool rememberChecked = false;
};

// What the login road knows between its steps.
extern std::string g_accountName;
extern std::string g_accountPassword; // in memory only; wiped when the flow returns to the main menu
extern std::string g_currentShardName;
extern std::string g_currentCharacterName;
extern bool g_gameLoginSent; // GameServerLogin went out; cleared when the flow returns to the main menu
extern bool g_doNotRememberPassword;
extern uint8_t g_nextLoginKey;
extern std::vector<ServerListEntry> g_serverList;
extern std::array<CharacterSlot, kCharacterSlotCount> g_characterSlots;
extern int32_t g_announcedCharacterCount;
extern std::vector<StartCity> g_startCities;

// The screens of the login road, which the flow opens, hides and updates. The screens install theirs at
// start-up; tests install a recording one. With none installed the flow opens nothing but message boxes.
class ILoginScreens
{
public:
    virtual ~ILoginScreens() = default;
    // The owners of the flow's message boxes (null when the screen is not open).
    [[nodiscard]] virtual CGump* AccountLoginScreen() = 0;
    [[nodiscard]] virtual CGump* CharacterSelectionScreen() = 0;
    [[nodiscard]] virtual CGump* CharacterCreationScreen() = 0;
    virtual void HideAccountLoginScreen() = 0;
    // Opens the server list over the main menu (the list is g_serverList) with the main-menu buttons.
    virtual void OpenServerListScreen() = 0;
    // Creates the selection screen with every named character of g_characterSlots; with none at all it
    // goes straight to character creation.
    virtual void OpenCharacterSelectionScreen() = 0;
    virtual void DeleteCharacterSelectionScreen() = 0;
    // CharacterListUpdate: the screen's rows are refilled from g_characterSlots and it shows again.
    virtual void RefreshCharacterSelectionScreen() = 0;
    // A new main menu (the old one goes first).
    virtual void OpenMainMenu() = 0;
    // The logout box of a logout that waits for the server's settings upload answer.
    virtual void OpenLogoutSaveBox(std::u16string_view text) = 0;
};
void SetLoginScreens(ILoginScreens* screens); // null: none
[[nodiscard]] ILoginScreens* GetLoginScreens();

// The account-login screen's OK step.
void OnAccountLoginOk(const AccountLoginFields& fields);
// 1 when connected (or already connected), 0 when every login server failed.
[[nodiscard]] int ConnectToLoginServer();
void ShowVerifyingAccount(std::string_view account, std::string_view password, uint8_t keyByte);
void SendAccountLogin(CGameConnection* connection, std::string_view account, std::string_view password,
                      uint8_t keyByte);
// The pump runs this for a pending relay of the session being processed.
void ConnectToGameServer(uint32_t ipv4, uint16_t port);

// The character-selection and creation screens.
void StartPlayCharacter(std::string_view name, int32_t slot);
void StartCreateCharacter();

// Leaving the world or the login road.
void LogoutToMainMenu();
void OnLogoutConfirmed(CGump* button);
[[noreturn]] void QuitGame();

// The packet handlers of the login road.
void HandleLoginRefusedPacket(std::span<const uint8_t> packet);           // 0x82
void HandleServerListPacket(std::span<const uint8_t> packet);             // 0xA8
void HandleServerRelayPacket(std::span<const uint8_t> packet);            // 0x8C
void HandleCharacterListPacket(std::span<const uint8_t> packet);          // 0xA9
void HandleDeleteCharacterRefusedPacket(std::span<const uint8_t> packet); // 0x85
void HandleCharacterListUpdatePacket(std::span<const uint8_t> packet);    // 0x86
// ErrorMessage: a box for each error code of the login and play road; some end the session.
void HandleErrorMessagePacket(std::span<const uint8_t> packet); // 0x53

// The current connection was lost while a login is under way or done: "Connection lost" (its OK logs out to
// the main menu), unless a message box of the flow other than a progress box is open already.
void ShowConnectionLostBox();

// The server list's time-zone distance of a server in zone z for a client at t hours (UTC minus local).
[[nodiscard]] uint8_t TimeZoneDistance(int32_t serverZone, int32_t localHours);
