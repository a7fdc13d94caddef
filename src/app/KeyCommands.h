#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CWorldObject;

// The player commands between the window procedure and the rest of the client: the path of every typed
// character, the war-mode request and the server's answer to it, the client-side target cursor and the text
// command requests.

// A typed character (UTF-16 unit or 8-bit code), or a walking code -1 to -8 of the speech entry line's
// navigation keys.
void HandleKeyCommand(int32_t code);

// mode 0 peace, 1 war, -1 the other one than the player's.
void RequestWarMode(int32_t mode);
// The server's war-mode message.
void SetWarModeFromServer(int32_t mode);
// -1 none, 0 peace asked, 1 war asked: set when a request is sent, cleared when the server confirms it.
[[nodiscard]] int32_t GetPendingWarMode();
// The player's war flag (peace without a player).
[[nodiscard]] bool IsWarMode();

// Target mode: the cursor type 19 while the player picks a target; the completion function gets the pick.
using TargetCompletion = std::function<void(CWorldObject* target)>;
void BeginTargetCursor();
void EndTargetCursor();
[[nodiscard]] bool IsTargetMode();
void SetTargetCompletion(TargetCompletion completion);
// Answers the server's target request with "nothing picked".
void SendTargetCancel();
// Hands the picked object (null: none) to the completion function, when one is set.
void CompleteTarget(CWorldObject* target);

// The scroll request of targeted items: kind 0 immediate, 1 a location, 2 a creature; number 0 when the name
// is used instead.
void StartScrollRequest(std::string_view name, int32_t kind, int32_t number);
void FinishScrollRequest(CWorldObject* target);

// Packet 0x12 with the type byte and the 8-bit text.
void SendTextCommand(uint8_t type, std::string_view text);

// Tests: no request pending, no completion, target mode off.
void ResetKeyCommandsForTests();
