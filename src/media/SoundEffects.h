#pragma once

#include "platform/AudioFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace platform
{
class CAudioMixer;
class CSoundBuffer;
class IAudioDevice;
} // namespace platform

// Sound effects: eight slots that loop for the whole run, each streaming one sample from the mapped
// sound.mul into its ring; one looping ambient sound cross-faded against the one before. Main thread only.

constexpr int32_t kSoundSlotCount = 8;
constexpr int32_t kSoundIdLimit = 1488;      // ids 0..1487 play
constexpr uint32_t kFreeSoundId = 0xFFFF;    // a slot holding no sound; also "no loop sound"
constexpr int32_t kSoundFloorVolume = -5000; // the quietest level the sound code uses
constexpr int32_t kLoopSoundTopVolume = -2200;
constexpr int32_t kLoopSoundFadeStep = 20; // per service pass
constexpr uint32_t kSoundSlotBytes = 65536;
constexpr uint32_t kSoundSampleRate = 22048; // not 22050
constexpr int32_t kSoundRecordHeaderBytes = 40;
constexpr int32_t kSoundFullDistance = 18; // tiles at which a world sound is at its quietest
constexpr int32_t kSoundDistanceVolume = -2500;

// Caption of the device and buffer failure boxes.
inline constexpr char kSoundErrorCaption[] = "DirectSound Error";

class CSoundSlot
{
public:
    // Makes the slot's buffer and starts it looping over silence; a failure shows a box and leaves the slot
    // without a buffer, which is never chosen.
    explicit CSoundSlot(platform::CAudioMixer& mixer);
    CSoundSlot(const CSoundSlot&) = delete;
    CSoundSlot& operator=(const CSoundSlot&) = delete;
    ~CSoundSlot();

    // Points the slot at the sound's sample and starts it at the write cursor.
    void Start(int32_t id, int32_t pan, int32_t volume, bool loop, uint32_t frequency);
    // Copies the next bytes of the sample (silence after its end, unless it loops).
    void Fill(std::span<uint8_t> destination);
    // Fills the ring from the last fill position up to the play cursor.
    void Refill();
    // The streaming pass: refills, restores a lost buffer, frees the slot once its ring is silent.
    void Service();
    // Drops the sound at once: the ring is silenced and the slot is free.
    void Release();

    // The level the sound was asked for, set on the buffer through the slot's factor.
    void ApplyVolume(int32_t requested);
    void SetVolumeFactor(float factor);
    [[nodiscard]] float VolumeFactor() const { return m_volumeFactor; }
    [[nodiscard]] int32_t RequestedVolume() const { return m_requestedVolume; }

    [[nodiscard]] uint32_t SoundId() const { return m_soundId; }
    [[nodiscard]] bool IsFree() const { return m_soundId == kFreeSoundId; }
    [[nodiscard]] bool IsLooping() const { return m_loop; }
    [[nodiscard]] uint32_t SilenceCount() const { return m_silenceCount; }
    [[nodiscard]] platform::CSoundBuffer* Buffer() const { return m_buffer.get(); }

private:
    void MarkFree();

    std::unique_ptr<platform::CSoundBuffer> m_buffer;
    const uint8_t* m_sample = nullptr; // inside the mapped sound.mul
    uint32_t m_position = 0;
    uint32_t m_size = 0;
    uint32_t m_soundId = kFreeSoundId; // a new slot is free
    uint32_t m_silenceCount = 0;
    uint32_t m_fillPosition = 0;
    bool m_loop = false;
    float m_volumeFactor = 1.0f;
    int32_t m_requestedVolume = platform::kVolumeFull;
};

struct LoopSoundRecord
{
    uint16_t soundId = 0;
    int32_t slot = -1;
    int32_t volume = 0; // hundredths of a decibel
};

struct SoundState
{
    std::unique_ptr<platform::IAudioDevice> device;
    bool hasPrimary = false;
    bool enabled = true;
    int32_t masterVolume = 255;
    platform::WaveFormat primaryFormat{2, kSoundSampleRate, 16};
    std::array<std::unique_ptr<CSoundSlot>, kSoundSlotCount> slots;
    LoopSoundRecord incoming;
    LoopSoundRecord outgoing;
};

extern SoundState g_sound;

// Copies "Sound" and "SoundVol" and clears the device state.
void InitSoundDefaults();
// Opens the audio device and the slots; with no device the client goes on silent (one log line).
void InitSound();
// The same on a given device (tests hand in the headless one).
void InitSoundOn(std::unique_ptr<platform::IAudioDevice> device);
// Exit list: the slots, then the device.
void ShutdownSound();
// The device the slots play on, shared with music; null when there is none.
[[nodiscard]] platform::IAudioDevice* GetSoundDevice();

// Volume in hundredths of a decibel scaled by the master factor: f x (v + 5000) - 5000, truncated.
[[nodiscard]] int32_t SoundVolumeToDb(int32_t volume, float factor);

// The slot that plays the sound (0..7), or -1. Pan -10000..10000, volume 0 (full) down to -5000.
int32_t PlaySoundEffect(int32_t id, int32_t pan, int32_t volume, bool loop, int32_t randomPitchPercent,
                        bool allowDuplicate);
// A sound at a tile: quieter with distance from the player (-25 dB at 18 tiles), panned by direction.
int32_t PlayWorldSoundEffect(int32_t id, int32_t x, int32_t y, float volumeScale, bool loop,
                             int32_t randomPitchPercent, bool allowDuplicate);
void PlaySoundEffectIfEnabled(int32_t id, int32_t pan, int32_t volume);
// Makes the sound the looping ambient sound (0 or 0xFFFF: none); the one before fades out.
int32_t SwitchLoopSound(int32_t id);

// The streaming and fading pass: after every window message, once per loop pass and per world step.
void ServiceSound();

void SetSoundVolume(int32_t volume); // 0..255
void SetSoundEnabled(bool on);
[[nodiscard]] bool IsSoundEnabled();
