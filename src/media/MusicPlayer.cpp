/*
 * Plays MP3 music through looping ring buffers of the mixer, one ring per track. Play picks an
 * entry at random and builds a track, Insert makes it current and sets the previous one fading
 * out, and StreamingPass refills the rings and drops tracks that have finished. The pass normally
 * runs on the worker thread, so m_lock guards the track list and the states and stamps of the
 * tracks in it. Until Insert, a track is known to the calling thread alone.
 */
#include "media/MusicPlayer.h"

#include "app/ClientState.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "media/mpeg/AudioStream.h"
#include "platform/AudioMixer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/SoundBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{

std::unique_ptr<CMusicPlayer> g_musicPlayer;

// The declared format of a track's ring; its frequency becomes the file's sampling frequency.
constexpr platform::WaveFormat kTrackFormat{2, 44100, 16};

} // namespace

// Maps 0..255 onto -2500..-10: 0 gives -2500, 128 gives 1250 - 2500 = -1250, and 255 gives 2490 -
// 2500 = -10.
int32_t MusicTrackBaseVolume(int32_t volume)
{
    return ((std::clamp(volume, 0, 255) * 2500) >> 8) - 2500;
}

// The ring starts looping on silence at once and Stream fills it later. If it cannot play, the
// buffer is released, and StartTrack sees that through HasBuffer and gives up.
CMusicTrack::CMusicTrack(platform::CAudioMixer& mixer)
    : m_buffer(mixer.CreateBuffer(kMusicTrackBytes, kTrackFormat)), m_scratch(new uint8_t[kChunkBytes])
{
    if (!m_buffer)
        return;
    platform::CBufferLock lock = m_buffer->LockWhole();
    std::fill(lock.First().begin(), lock.First().end(), uint8_t{0});
    std::fill(lock.Second().begin(), lock.Second().end(), uint8_t{0});
    lock.Unlock();
    if (!m_buffer->Play(true))
        m_buffer.reset();
}

CMusicTrack::~CMusicTrack()
{
    if (m_buffer)
        m_buffer->Stop();
}

bool CMusicTrack::Open(const std::string& entry)
{
    const DigitalMusicEntry parts = SplitDigitalMusicEntry(entry);
    if (!IsNameInsideFolder(parts.name))
        return false;
    const std::string file = DigitalMusicFileName(parts.name);
    if (!IsMp3Name(file))
        return false;
    const std::string path =
        FileManager::ResolvePath(std::string(FileManager::GetBaseDir()) + kDigitalMusicFolder + file);
    auto stream = std::make_unique<CMp3Stream>();
    if (!stream->Open(path))
        return false;
    OpenStream(std::move(stream), IsLoopOption(parts.option));
    return true;
}

void CMusicTrack::OpenStream(std::unique_ptr<CAudioStream> stream, bool loop)
{
    m_stream = std::move(stream);
    // The ring was created for 44100 Hz; the file's own rate is set here. A starting track stays
    // silent until Stream begins the fade-in, which is why StartTrack sets the state before Open.
    if (m_buffer)
    {
        (void)m_buffer->SetFrequency(static_cast<uint32_t>(std::max(m_stream->SampleRate(), 0)));
        (void)m_buffer->SetVolume(m_state == kStarting ? platform::kVolumeSilent : m_baseVolume);
    }
    if (loop)
        m_stream->SetOption(0, 1);
}

int32_t CMusicTrack::ReadStereo(uint8_t* destination, int32_t bytes)
{
    if (m_stream->Channels() != 1)
        return m_stream->Read(destination, bytes & ~3);
    // One channel: each sample goes to both channels of the ring, so the file plays at its own speed. Read
    // into the second half of the destination and spread it forward from the start.
    const int32_t monoBytes = (bytes / 4) * 2;
    // For 16 bytes, 8 mono bytes are read into places 8..15. The first sample goes from 8..9 to
    // 0..3 and the last from 14..15 to 12..15; each is read before its place is overwritten.
    uint8_t* mono = destination + monoBytes;
    const int32_t got = m_stream->Read(mono, monoBytes) & ~1;
    for (int32_t i = 0; i < got; i += 2)
    {
        const uint8_t low = mono[i];
        const uint8_t high = mono[i + 1];
        destination[2 * i] = low;
        destination[2 * i + 1] = high;
        destination[2 * i + 2] = low;
        destination[2 * i + 3] = high;
    }
    return 2 * got;
}

// Fills the scratch buffer with exactly the given number of bytes, with silence after the end, and
// returns how many are audio. A negative read ends even a looping stream.
uint32_t CMusicTrack::Produce(uint32_t bytes)
{
    uint8_t* out = m_scratch.get();
    uint32_t written = 0;
    bool justRewound = false;
    while (!m_ended && written < bytes)
    {
        const int32_t got = ReadStereo(out + written, static_cast<int32_t>(bytes - written));
        if (got > 0)
        {
            written += static_cast<uint32_t>(got);
            justRewound = false;
            continue;
        }
        // A looping stream starts over, unless it has nothing to give even right after its start.
        if (got == 0 && m_stream->Loops() && !justRewound)
        {
            m_stream->Reset();
            justRewound = true;
            continue;
        }
        m_ended = true;
    }
    std::memset(out + written, 0, bytes - written);
    return written;
}

bool CMusicTrack::Stream()
{
    if (!m_stream || !m_buffer)
        return false;
    const platform::BufferCursors cursors = m_buffer->Cursors();
    const int64_t size = m_buffer->Size();
    if (m_ringPosition < 0)
        m_ringPosition = cursors.write;
    // Free space runs from the next place to write round to the play cursor: in a ring of 1000
    // bytes, play 200 and position 900 give -700 + 1000 = 300. Equal places count as full.
    int64_t room = static_cast<int64_t>(cursors.play) - m_ringPosition;
    if (room < 0)
        room += size;
    if (m_ended)
        m_unplayedAtEnd -= room; // the play cursor has moved on by that much
    while (room > 0)
    {
        const auto chunk = static_cast<uint32_t>(std::min<int64_t>(room, kChunkBytes));
        const bool wasEnded = m_ended;
        const uint32_t audio = Produce(chunk);
        if (m_ended && !wasEnded)
        {
            // What is written and not yet played: from the play cursor on to the end of the audio.
            const int64_t end = (m_ringPosition + audio) % size;
            // With play at 200 and the audio ending at 950 in a ring of 1000, 750 bytes remain;
            // later passes subtract the cursor's movement from this.
            m_unplayedAtEnd = (end - cursors.play + size) % size;
        }
        std::optional<platform::CBufferLock> lock =
            m_buffer->Lock(static_cast<uint32_t>(m_ringPosition), chunk);
        if (!lock)
            break;
        const uint8_t* from = m_scratch.get();
        // The locked range may wrap at the end of the ring and so comes in two pieces.
        std::memcpy(lock->First().data(), from, lock->First().size());
        std::memcpy(lock->Second().data(), from + lock->First().size(), lock->Second().size());
        lock->Unlock();
        m_ringPosition = (m_ringPosition + chunk) % size;
        room -= chunk;
    }
    // A file that does not loop ends when its last written byte has been played.
    if (m_ended && m_unplayedAtEnd <= 0)
        return true;
    const uint32_t now = platform::Ticks();
    int32_t volume = m_baseVolume;
    if (m_state == kStopping)
    {
        // Each unit is 2 ms and takes 10 off, so 100 units put the volume 1000 below the base.
        // Passing the limit reports the track as finished.
        const uint32_t elapsed = (now - m_stamp) / 2;
        if (elapsed > kMusicFadeUnits)
            return true;
        volume = m_baseVolume - 10 * static_cast<int32_t>(elapsed);
    }
    else if (m_state == kStarting)
    {
        // The fade-in clock starts at the first pass, so the time spent opening the file does not
        // shorten it.
        if (m_stamp == kNoStamp)
            m_stamp = now;
        const uint32_t elapsed = (now - m_stamp) / 2;
        if (elapsed > kMusicFadeUnits)
            m_state = kPlaying;
        else
            volume = m_baseVolume + static_cast<int32_t>(elapsed) - kMusicFadeInDepth;
    }
    (void)m_buffer->SetVolume(std::max(volume, platform::kVolumeSilent));
    return false;
}

CMusicPlayer::CMusicPlayer(std::shared_ptr<platform::CAudioMixer> mixer, DigitalMusicConfig config,
                           bool withWorker)
    : m_mixer(std::move(mixer)), m_config(std::move(config))
{
    if (!withWorker)
        return;
    // Set before the thread starts, or RunWorker could find it false and leave at once.
    m_running = true;
    if (!m_worker.Start([this] { RunWorker(); }))
    {
        m_running = false;
        LogError("music: the digital music thread could not be started; music plays as MIDI");
    }
}

// The flag is cleared before the wake-up so that the worker leaves its loop; the tracks are
// destroyed only after the join.
CMusicPlayer::~CMusicPlayer()
{
    m_running = false;
    m_wake.Set();
    m_worker.Join();
    platform::CCriticalSectionLock hold(m_lock);
    m_tracks.clear();
    m_current = nullptr;
}

void CMusicPlayer::RunWorker()
{
    while (m_running)
    {
        StreamingPass();
        (void)m_wake.Wait(kMusicPassMs);
    }
}

void CMusicPlayer::StreamingPass()
{
    platform::CCriticalSectionLock hold(m_lock);
    for (size_t i = 0; i < m_tracks.size();)
    {
        if (!m_tracks[i]->Stream())
        {
            ++i;
            continue;
        }
        // m_current does not own its track, so it has to be cleared before that track is
        // destroyed.
        if (m_current == m_tracks[i].get())
            m_current = nullptr;
        m_tracks.erase(m_tracks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The returned track belongs to the player and a pass on the worker may destroy it, so callers
// should only test the pointer for null.
CMusicTrack* CMusicPlayer::Play(int32_t number)
{
    const auto found = m_config.find(number);
    if (found == m_config.end() || found->second.empty())
        return nullptr;
    const std::vector<std::string>& entries = found->second;
    return StartTrack(entries[RandomBelow(static_cast<uint32_t>(entries.size()))]);
}

CMusicTrack* CMusicPlayer::StartTrack(const std::string& entry)
{
    if (!m_mixer)
        return nullptr;
    auto track = std::make_unique<CMusicTrack>(*m_mixer);
    if (!track->HasBuffer())
        return nullptr;
    track->SetBaseVolume(MusicTrackBaseVolume(m_volume));
    track->SetStamp(CMusicTrack::kNoStamp);
    track->SetState(CMusicTrack::kStarting);
    if (!track->Open(entry))
        return nullptr;
    return Insert(std::move(track));
}

CMusicTrack* CMusicPlayer::Insert(std::unique_ptr<CMusicTrack> track)
{
    platform::CCriticalSectionLock hold(m_lock);
    if (m_current != nullptr)
    {
        // The old track fades out while the new one fades in; it stays in m_tracks until a pass
        // finds it finished.
        m_current->SetState(CMusicTrack::kStopping);
        m_current->SetStamp(platform::Ticks());
    }
    m_current = track.get();
    m_tracks.push_back(std::move(track));
    return m_current;
}

void CMusicPlayer::StopAll()
{
    platform::CCriticalSectionLock hold(m_lock);
    const uint32_t now = platform::Ticks();
    for (const auto& track : m_tracks)
    {
        track->SetState(CMusicTrack::kStopping);
        track->SetStamp(now);
    }
    m_current = nullptr;
}

// Tracks that are fading out do not count, so music reads as stopped right after StopAll.
bool CMusicPlayer::IsPlaying()
{
    platform::CCriticalSectionLock hold(m_lock);
    return std::any_of(m_tracks.begin(), m_tracks.end(),
                       [](const auto& track) { return track->GetState() != CMusicTrack::kStopping; });
}

// Only tracks past their fade-in take the new base; m_volume keeps the value for tracks started
// later.
void CMusicPlayer::SetVolume(int32_t volume)
{
    platform::CCriticalSectionLock hold(m_lock);
    for (const auto& track : m_tracks)
        if (track->HasBuffer() && track->GetState() == CMusicTrack::kPlaying)
            track->SetBaseVolume(MusicTrackBaseVolume(volume));
    m_volume = volume;
}

size_t CMusicPlayer::TrackCount()
{
    platform::CCriticalSectionLock hold(m_lock);
    return m_tracks.size();
}

CMusicTrack* CMusicPlayer::CurrentTrack()
{
    platform::CCriticalSectionLock hold(m_lock);
    return m_current;
}

// Without a readable file the map is empty, so Play returns null for every number and
// PlayMusicNumber falls back to MIDI.
DigitalMusicConfig LoadDigitalMusicConfig()
{
    const std::string path =
        FileManager::ResolvePath(std::string(FileManager::GetBaseDir()) + kDigitalMusicConfigName);
    std::vector<uint8_t> bytes;
    if (!platform::StatPath(path) || !platform::ReadWholeFile(path, bytes))
        return {};
    return ParseDigitalMusicConfig(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CreateMusicPlayer(std::shared_ptr<platform::CAudioMixer> mixer)
{
    // The old player goes first, joining its worker before a new one starts; without a mixer none
    // is left and GetMusicPlayer returns null.
    g_musicPlayer.reset();
    if (!mixer)
        return false;
    g_musicPlayer = std::make_unique<CMusicPlayer>(std::move(mixer), LoadDigitalMusicConfig(), true);
    return true;
}

CMusicPlayer* GetMusicPlayer()
{
    return g_musicPlayer.get();
}

void DestroyMusicPlayer()
{
    g_musicPlayer.reset();
}

void SetMusicPlayerForTests(std::unique_ptr<CMusicPlayer> player)
{
    g_musicPlayer = std::move(player);
}
