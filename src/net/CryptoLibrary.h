#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Initialises libgcrypt once per process before its first use; false (logged) when the library is
// older than the one the client was built against. Safe to call from anywhere, any number of times.
[[nodiscard]] bool EnsureCryptoLibrary();

inline constexpr std::size_t kMd5DigestSize = 16;

// The MD5 digest (RFC 1321) of the bytes; false, with an all-zero digest, when libgcrypt cannot be used.
[[nodiscard]] bool Md5Digest(std::span<const uint8_t> bytes, std::span<uint8_t, kMd5DigestSize> digest);
