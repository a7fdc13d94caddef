#pragma once

#include <cstdint>

// The intro movie as the shell uses it. Until the movie player is built it plays nothing; every call is
// safe at any time.

// A full-screen movie; false when it cannot be played (then the caller goes on as after the movie).
[[nodiscard]] bool PlayMovie(const char* fileName, int32_t mode, bool skippable);
[[nodiscard]] bool IsMoviePlaying();
void CloseMovie();
