#pragma once

#include <cstddef>

// Sizes of the per-connection buffers. Nothing the server sends may make the client allocate beyond
// these: a packet that cannot fit is a broken stream.

// Raw bytes received and not yet framed (login phase) or not yet decoded (game phase).
inline constexpr std::size_t kRawReceiveBufferSize = 524288;

// Output of the game-phase decoder: one packet at a time. A packet's length field is 16 bits, so a
// packet that reaches this size without its end symbol cannot be a packet.
inline constexpr std::size_t kDecompressedBufferSize = 65536;

// Bytes queued for sending on one connection; exactly this many still fit.
inline constexpr std::size_t kSendBufferSize = 65536;

// The largest total length a variable-length packet can declare.
inline constexpr std::size_t kMaxPacketLength = 0xFFFF;
