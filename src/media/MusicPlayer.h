#pragma once

#include "media/DigitalMusicConfig.h"
#include "platform/Threads.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class CAudioMixer;
class CSoundBuffer;
} // namespace platform

class CAudioStream;
class CMusicPlayer;

constexpr uint32_t kMusicTrackBytes = 0x20000; // about 0.74 s of 44100 Hz stereo
constexpr uint32_t kMusicPassMs = 15;
constexpr uint32_t kMusicFadeUnits = 1000;  // a fade is over when (elapsed ms) / 2 passes this
constexpr int32_t kMusicFadeInDepth = 1000; // hundredths of a decibel below the base at the start

// One playing MP3 file: its stream decoded on demand into a looping ring of its own, faded in when it
// starts and out when it is replaced or stopped.
class CMusicTrack
{
public:
    enum State : int32_t
    {
        kPlaying = 0,
        kStarting = 1, // fading in
        kStopping = 2, // fading out, removed at the end of the fade
    };

    // Makes the ring, silent and playing looped; without a buffer the track cannot play.
    explicit CMusicTrack(platform::CAudioMixer& mixer);
    CMusicTrack(const CMusicTrack&) = delete;
    CMusicTrack& operator=(const CMusicTrack&) = delete;
    ~CMusicTrack();

    [[nodiscard]] bool HasBuffer() const { return m_buffer != nullptr; }
    // Opens "name" or "name,option" in the music folder of the data directory; true when the file is an
    // MP3 whose first frame the decoder takes.
    [[nodiscard]] bool Open(const std::string& entry);
    // The same with a stream made elsewhere (tests).
    void OpenStream(std::unique_ptr<CAudioStream> stream, bool loop);
    // The worker's pass: decodes into the part of the ring already played and sets the fade's volume.
    // True when the track is over and must be removed.
    [[nodiscard]] bool Stream();

    [[nodiscard]] State GetState() const { return m_state; }
    void SetState(State state) { m_state = state; }
    [[nodiscard]] uint32_t Stamp() const { return m_stamp; }
    void SetStamp(uint32_t stamp) { m_stamp = stamp; }
    [[nodiscard]] int32_t BaseVolume() const { return m_baseVolume; }
    void SetBaseVolume(int32_t volume) { m_baseVolume = volume; }
    [[nodiscard]] platform::CSoundBuffer* Buffer() const { return m_buffer.get(); }
    [[nodiscard]] const CAudioStream* StreamSource() const { return m_stream.get(); }

    static constexpr uint32_t kNoStamp = 0xFFFFFFFF;

private:
    // Decoded stereo bytes into the destination (a single-channel stream is doubled into both channels);
    // 0 at the end.
    [[nodiscard]] int32_t ReadStereo(uint8_t* destination, int32_t bytes);
    // Decodes up to `bytes` into the scratch; the bytes of audio, fewer when the stream ended (then the rest
    // is silence and the track is marked as ended).
    uint32_t Produce(uint32_t bytes);
    void ApplyVolume();

    std::unique_ptr<platform::CSoundBuffer> m_buffer;
    std::unique_ptr<CAudioStream> m_stream;
    // Decoded outside the ring's lock, which the mixer waits on; copied in afterwards.
    static constexpr uint32_t kChunkBytes = 16384;
    std::unique_ptr<uint8_t[]> m_scratch;
    State m_state = kStarting;
    int64_t m_ringPosition = -1; // written up to here; -1 before the first pass
    uint32_t m_stamp = kNoStamp;
    int32_t m_baseVolume = 0;
    // After the end of a file that does not loop: the written audio still to be played; the track goes
    // when the play cursor has passed it.
    bool m_ended = false;
    int64_t m_unplayedAtEnd = 0;
};

// The digital music player: the tracks, CONFIG.TXT's entries per music number, and the worker thread that
// streams every track every 15 ms. The main thread starts, stops and re-volumes tracks; each side holds
// the player's lock while it walks or changes the tracks.
class CMusicPlayer
{
public:
    // withWorker false: no thread; tests run the streaming passes themselves.
    CMusicPlayer(std::shared_ptr<platform::CAudioMixer> mixer, DigitalMusicConfig config, bool withWorker);
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;
    ~CMusicPlayer();

    // The started track, or null when the number has no entry or its file cannot be played.
    CMusicTrack* Play(int32_t number);
    CMusicTrack* StartTrack(const std::string& entry);
    void StopAll();
    // True while some track is not fading out.
    [[nodiscard]] bool IsPlaying();
    void SetVolume(int32_t volume);

    // One pass of the worker.
    void StreamingPass();

    [[nodiscard]] const DigitalMusicConfig& Config() const { return m_config; }
    [[nodiscard]] int32_t Volume() const { return m_volume; }
    [[nodiscard]] size_t TrackCount();
    [[nodiscard]] CMusicTrack* CurrentTrack();
    [[nodiscard]] bool HasWorker() const { return m_worker.IsStarted(); }

private:
    // Inserts a track made and opened outside the lock; the one before fades out.
    CMusicTrack* Insert(std::unique_ptr<CMusicTrack> track);
    void RunWorker();

    std::shared_ptr<platform::CAudioMixer> m_mixer;
    DigitalMusicConfig m_config;
    platform::CCriticalSection m_lock;
    std::vector<std::unique_ptr<CMusicTrack>> m_tracks; // in the order they started
    CMusicTrack* m_current = nullptr;
    int32_t m_volume = 0;
    std::atomic<bool> m_running{false};
    platform::CEvent m_wake{platform::CEvent::ResetMode::Manual};
    platform::CThread m_worker;
};

// The base volume of tracks at player volume 0..255, in hundredths of a decibel: -2500 at 0, -10 at 255.
[[nodiscard]] int32_t MusicTrackBaseVolume(int32_t volume);

// Reads CONFIG.TXT from the data directory and starts the player with its worker on the mixer; false
// (no player) without one.
bool CreateMusicPlayer(std::shared_ptr<platform::CAudioMixer> mixer);
[[nodiscard]] CMusicPlayer* GetMusicPlayer();
void DestroyMusicPlayer();
// Tests: a player of their own (or none) as the instance.
void SetMusicPlayerForTests(std::unique_ptr<CMusicPlayer> player);

// The configuration file's entries, read from the data directory; empty when it is missing.
[[nodiscard]] DigitalMusicConfig LoadDigitalMusicConfig();
