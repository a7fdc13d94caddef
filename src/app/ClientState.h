#pragma once

#include <cstdint>

// The part of the client state that start-up and the game step need: the player's serial and the step
// interval, and the configuration read at start-up.

// Serial of the player's mobile; 0 until the server names it.
extern uint32_t g_playerSerial;
// Milliseconds between two game steps.
extern uint32_t g_stepInterval;
constexpr uint32_t kDefaultStepIntervalMs = 50;

// Defaults, then "zq.cfg" and the step interval.
void InitClientState();
// Exit handler: frees what the client state holds.
void DestroyClientState();

// A number below n from the runtime's generator (0 when n is 0); std::srand seeds it.
[[nodiscard]] uint32_t RandomBelow(uint32_t n);
