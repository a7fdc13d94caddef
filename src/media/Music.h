#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class IMidiSequencer;
}

// Music: numbers 0..66 chosen by the server's requests, war mode and the end of each piece, played from the
// MP3 files that MUSIC/DIGITAL/CONFIG.TXT names (the digital player, with its own thread), else as MIDI
// files. Main thread only.

constexpr uint16_t kNoMusic = 0xFFFF;
constexpr uint32_t kMusicKeepMs = 10000; // a piece is not replaced sooner unless forced
constexpr int32_t kMusicCheckSteps = 36; // world steps between two music checks
constexpr uint16_t kCombatMusicFacetTrack = 51;
constexpr uint16_t kFirstCombatTrack = 38;

enum MusicKind : int32_t
{
    kMusicKindBase = 0,    // the server's kind-0 requests
    kMusicKindCombat = 1,  // while the player is in war mode
    kMusicKindOneShot = 2, // the server's kind-1 requests; removed when the piece ends
};

struct MusicRequest
{
    int32_t kind = kMusicKindBase;
    uint16_t track = kNoMusic;
};

class CMusicStack
{
public:
    // Plays the top record's track when it differs from the current one.
    void PlayTop();
    // The first record of the kind, or end().
    [[nodiscard]] std::vector<MusicRequest>::iterator FindKind(int32_t kind);
    [[nodiscard]] const MusicRequest* Top() const
    {
        return m_requests.empty() ? nullptr : &m_requests.back();
    }

    std::vector<MusicRequest> m_requests; // the last is the top
    int32_t m_currentKind = kMusicKindBase;
    uint16_t m_currentTrack = kNoMusic;
};

struct MusicState
{
    bool enabled = true;
    int32_t volume = 255;
    bool midiOpen = false;
    uint16_t currentNumber = kNoMusic;
    uint32_t lastStart = 0;
    uint16_t nextPieceCounter = 0;
    int32_t checkCountdown = 0;
    bool volumeApplied = false;
    int32_t savedMidiVolume = -1;
    std::unique_ptr<platform::IMidiSequencer> sequencer;
};

extern CMusicStack g_musicStack;
extern MusicState g_music;

// Start-up, after InitSound: the options, the synthesiser on the sound device (silent without one), then
// music number 0 when music is on.
void InitMusic();
void InitMusicOn(std::unique_ptr<platform::IMidiSequencer> sequencer);
// Exit list, before the sound device goes.
void ShutdownMusic();

// 1 when handled (played, already playing, kept by the ten-second rule, music off), 0 when it failed.
int32_t PlayMusicNumber(int32_t number, bool closeExisting, bool forced);
void StopMusic();
void SetMusicEnabled(bool on);
void SetMusicVolume(int32_t volume);
[[nodiscard]] bool IsMusicEnabled();

// The server's music request: kind 0 sets the base music, kind 1 plays a piece once.
void ApplyMusicRequest(uint16_t track, int32_t kind);
// Once per world step.
void MusicTick();
// The end of a piece (the sequencer's notification, through the window's message queue).
void OnMusicNotify();

void CheckMusicState();
int32_t PlayMidiFile(const std::string& name, bool closeExisting);
// "music/NAME" in the data directory, else in the installation directory; empty when neither has it.
[[nodiscard]] std::string BuildMidiPath(const std::string& name);
