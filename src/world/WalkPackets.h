#pragma once

#include <cstdint>
#include <span>

// The walking packets, built by the network builders into the caller's buffer (empty when it is too small).
[[nodiscard]] std::span<const uint8_t> BuildWalkRequestPacket(std::span<uint8_t> buffer, uint8_t direction,
                                                              uint8_t sequence, uint32_t walkKey);
[[nodiscard]] std::span<const uint8_t> BuildWalkResyncPacket(std::span<uint8_t> buffer);
