#pragma once

#include <cstdint>

// Sound, music and movies as the shell uses them. Until the audio subsystem is built these keep the
// switches and volumes and play nothing; every call is safe at any time.

void InitSoundDefaults(); // reads the sound options
void InitSound();         // the sound device for the main window
void InitMusic();         // music from the options
void ShutdownSound();     // exit handlers
void ShutdownMusic();

// Refills the sound streams; after every dispatched message, once per loop pass and per world step.
void ServiceSound();

// Sound effects: pan and volume in hundredths of a decibel, the three further values passed on to the sound
// slot. Until the audio layer is built they play nothing.
void PlaySoundEffect(uint16_t sound, int32_t pan, int32_t volume, int32_t first, int32_t second,
                     int32_t third);
// When sound is on.
void PlaySoundEffectIfEnabled(uint16_t sound, int32_t pan, int32_t volume);
// At a map position: volume and pan from where it is relative to the player, scaled by the factor.
void PlayWorldSoundEffect(uint16_t sound, int32_t x, int32_t y, int32_t z, double volumeFactor, int32_t first,
                          int32_t second, int32_t third);

void SetSoundEnabled(bool on);
void SetSoundVolume(int32_t volume); // 0-255
void SetMusicEnabled(bool on);
void SetMusicVolume(int32_t volume);
[[nodiscard]] bool IsSoundEnabled();
[[nodiscard]] bool IsMusicEnabled();

void MusicTick();     // per world step
void OnMusicNotify(); // the music player's end-of-piece notification

// A full-screen movie; false when it cannot be played (then the caller goes on as after the movie).
[[nodiscard]] bool PlayMovie(const char* fileName, int32_t mode, bool skippable);
[[nodiscard]] bool IsMoviePlaying();
void CloseMovie();
