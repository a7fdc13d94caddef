#pragma once

// Initialises libgcrypt once per process before its first use; false (logged) when the library is
// older than the one the client was built against. Safe to call from anywhere, any number of times.
[[nodiscard]] bool EnsureCryptoLibrary();
