/*
 * Decides which piece of music plays and starts it through the digital player or, failing that,
 * the MIDI sequencer. Server requests and war mode become records in g_musicStack; PlayTop
 * compares the last record with the current track and hands a change to PlayMusicNumber, which
 * applies the music option and the ten-second rule. MusicTick polls the sequencer and runs the
 * periodic check that drops finished or outdated records, while a posted message brings the end of
 * a MIDI piece to OnMusicNotify. These paths share g_music, which InitMusicOn must have filled
 * first.
 */
#include "media/Music.h"

#include "app/ClientState.h"
#include "app/MainWindow.h"
#include "app/OptionTables.h"
#include "core/BusyLock.h"
#include "core/ExitStarted.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "media/MusicConfig.h"
#include "media/MusicPlayer.h"
#include "media/SoundEffects.h"
#include "platform/AudioDevice.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Midi.h"
#include "world/Facets.h"
#include "world/Mobile.h"

#include <algorithm>
#include <cstdlib>

CMusicStack g_musicStack;
MusicState g_music;

namespace
{

// The forced argument of a start, by the current kind (row) and the new one (column).
constexpr bool kForcedStart[3][3] = {
    {false, true, true},
    {true, false, true},
    {true, true, true},
};

bool IsMidiPlaying()
{
    return g_music.midiOpen && g_music.sequencer && g_music.sequencer->IsPlaying();
}

void CloseMidi()
{
    if (g_music.midiOpen && g_music.sequencer)
        g_music.sequencer->Close();
    g_music.midiOpen = false;
}

bool IsDigitalPlaying()
{
    CMusicPlayer* player = GetMusicPlayer();
    return player != nullptr && player->IsPlaying();
}

// Digital tracks only begin their fade-out here, while MIDI closes at once. Clearing currentNumber
// lets the same number start again, since PlayMusicNumber skips a number that is already current.
void StopAllMusic()
{
    if (CMusicPlayer* player = GetMusicPlayer())
        player->StopAll();
    CloseMidi();
    g_music.currentNumber = kNoMusic;
}

// MusicTick repeats this each step, so a digital track that was passed over while still fading in
// takes a changed volume later.
void ApplyMusicVolume()
{
    const int32_t volume = std::clamp(g_music.volume, 0, 255);
    if (g_music.sequencer && g_music.sequencer->SupportsVolume())
        g_music.sequencer->SetVolume(static_cast<uint8_t>(volume));
    if (CMusicPlayer* player = GetMusicPlayer())
        player->SetVolume(volume);
}

bool CombatMusicOn()
{
    return GetToggleOption(u"CombatMusic") != 0;
}

// Two overlapping rectangles with inclusive edges. The point (270, 650) lies in both; (300, 600)
// lies in neither, because x is past 279 and y is short of 623.
bool InCombatMusicArea(int32_t x, int32_t y)
{
    return (x >= 0 && x <= 279 && y >= 0 && y <= 711) || (x >= 263 && x <= 459 && y >= 623 && y <= 1175);
}

// Posted from whichever thread the sequencer ends a piece on; the window procedure calls OnMusicNotify.
void PostMusicNotify()
{
    platform::Backend().Messages().Post(platform::Message::User(kMusicNotifyMessage));
}

} // namespace

std::vector<MusicRequest>::iterator CMusicStack::FindKind(int32_t kind)
{
    return std::find_if(m_requests.begin(), m_requests.end(),
                        [kind](const MusicRequest& request) { return request.kind == kind; });
}

void CMusicStack::PlayTop()
{
    if (m_requests.empty())
    {
        m_currentKind = kMusicKindBase;
        m_currentTrack = kNoMusic;
        StopAllMusic();
        return;
    }
    const MusicRequest top = m_requests.back();
    if (top.track != m_currentTrack)
    {
        // kNoMusic stops the music directly. Otherwise the table decides on force: from combat
        // (row 1) to base (column 0) it gives true, so the ten-second rule cannot hold the combat
        // piece, while base to base gives false.
        if (top.track == kNoMusic)
            StopAllMusic();
        else
            PlayMusicNumber(top.track, true,
                            kForcedStart[std::clamp(m_currentKind, 0, 2)][std::clamp(top.kind, 0, 2)]);
    }
    m_currentKind = top.kind;
    m_currentTrack = top.track;
}

void InitMusic()
{
    std::string note;
    std::unique_ptr<platform::IMidiSequencer> sequencer =
        platform::CreateMidiSequencer(GetSoundDevice(), note);
    // Without a device the sound code has said so already: one line is enough.
    if (!note.empty() && GetSoundDevice() != nullptr)
        LogMessage("music: %s; MIDI music plays silently", note.c_str());
    InitMusicOn(std::move(sequencer));
}

void InitMusicOn(std::unique_ptr<platform::IMidiSequencer> sequencer)
{
    // Both globals go back to their defaults. The options, the configuration and the player must
    // be in place before number 0 is started at the end, because PlayMusicNumber uses them.
    g_music = MusicState{};
    g_musicStack = CMusicStack{};
    g_music.enabled = GetToggleOption(u"Music") != 0;
    g_music.volume = std::clamp(GetNumberOption(u"MusicVol"), 0, 255);
    std::srand(static_cast<unsigned>(platform::CalendarSeconds()));
    g_music.sequencer = std::move(sequencer);
    if (g_music.sequencer && g_music.sequencer->SupportsVolume())
        g_music.savedMidiVolume = g_music.sequencer->Volume();
    LoadMusicConfig();
    platform::IAudioDevice* device = GetSoundDevice();
    CreateMusicPlayer(device != nullptr ? device->SharedMixer() : nullptr);
    if (g_music.enabled)
        PlayMusicNumber(0, true, false);
}

// The player goes first, which ends its worker thread; the saved volume has to be put back while
// the sequencer still exists.
void ShutdownMusic()
{
    DestroyMusicPlayer();
    CloseMidi();
    if (g_music.sequencer && g_music.sequencer->SupportsVolume() && g_music.savedMidiVolume >= 0)
        g_music.sequencer->SetVolume(static_cast<uint8_t>(g_music.savedMidiVolume));
    g_music.sequencer.reset();
    g_music.currentNumber = kNoMusic;
}

int32_t PlayMusicNumber(int32_t number, bool closeExisting, bool forced)
{
    if (g_exitStarted)
        return 0;
    const uint32_t now = platform::Ticks();
    // The unsigned difference also holds across a wrap of the tick counter. With lastStart 5000,
    // an unforced request at 12000 finds 7000 ms passed: the playing piece stays and the caller
    // still gets 1.
    if ((IsDigitalPlaying() || IsMidiPlaying()) && !forced && now - g_music.lastStart < kMusicKeepMs)
        return 1;
    auto music = static_cast<uint16_t>(number);
    // kNoMusic (0xFFFF) is outside 0..66 yet passes, as the request for silence.
    if (music >= kMusicNumberCount && music != kNoMusic)
        return 0;
    if (!g_music.enabled || music == g_music.currentNumber)
        return 1;

    EnterBusyLock();
    StopAllMusic();
    if (music == kNoMusic)
    {
        LeaveBusyLock();
        return 1;
    }
    int32_t result = 0;
    // The digital player returns null when it has no entry for the number or cannot start it; then
    // MIDI is tried.
    if (CMusicPlayer* player = GetMusicPlayer(); player != nullptr && player->Play(music) != nullptr)
    {
        g_music.volume = std::clamp(GetNumberOption(u"MusicVol"), 0, 255);
        ApplyMusicVolume();
        result = 1;
    }
    else
    {
        const MusicRequest* top = g_musicStack.Top();
        // Number 0 without a one-shot on top becomes one of 0..8 by the clock: at 100 seconds, 100
        // % 9 gives 1, and currentNumber then holds 1, not 0.
        if (music == 0 && (top == nullptr || top->kind != kMusicKindOneShot))
            music = static_cast<uint16_t>(platform::CalendarSeconds() % 9);
        const std::string& name = MidiFileName(music);
        if (name.empty())
            LogMessage("music %u has no MIDI file in the music configuration", music);
        else
            result = PlayMidiFile(name, closeExisting);
    }
    LeaveBusyLock();

    if (result != 0)
    {
        if (!g_music.volumeApplied)
        {
            g_music.volume = std::clamp(GetNumberOption(u"MusicVol"), 0, 255);
            ApplyMusicVolume();
            g_music.volumeApplied = true;
        }
        // Only a successful start is recorded, so a failed number can be tried again at once.
        g_music.currentNumber = music;
        g_music.lastStart = now;
    }
    return result;
}

// Music switched off counts as handled. midiOpen is set only after both Open and Play succeed, so
// a failed Play has to close the piece itself.
int32_t PlayMidiFile(const std::string& name, bool closeExisting)
{
    if (!g_music.enabled)
        return 1;
    if (name.empty() || !g_music.sequencer)
        return 0;
    if (g_music.midiOpen)
    {
        if (!closeExisting)
            return 0;
        CloseMidi();
    }
    const std::string path = BuildMidiPath(name);
    if (path.empty() || !g_music.sequencer->Open(path))
    {
        LogMessage("music: %s is missing or not a MIDI file the synthesiser takes", name.c_str());
        return 0;
    }
    if (!g_music.sequencer->Play(PostMusicNotify))
    {
        LogMessage("music: %s could not be played", name.c_str());
        g_music.sequencer->Close();
        return 0;
    }
    g_music.midiOpen = true;
    return 1;
}

std::string BuildMidiPath(const std::string& name)
{
    const std::string relative = "music/" + name;
    // The data directory comes first, so its file hides one of the same name in the installation
    // directory.
    for (const char* directory : {FileManager::GetBaseDir(), FileManager::GetInstallDir()})
    {
        const std::string path = FileManager::ResolvePath(std::string(directory) + relative);
        const std::optional<platform::FileStatus> status = platform::StatPath(path);
        if (status && !status->isDirectory)
            return path;
    }
    return {};
}

void StopMusic()
{
    StopAllMusic();
}

void SetMusicEnabled(bool on)
{
    g_music.enabled = on;
    if (!on)
    {
        CloseMidi();
        if (CMusicPlayer* player = GetMusicPlayer())
            player->StopAll();
    }
}

void SetMusicVolume(int32_t volume)
{
    g_music.volume = volume & 0xFF;
    ApplyMusicVolume();
}

bool IsMusicEnabled()
{
    return g_music.enabled;
}

void ApplyMusicRequest(uint16_t track, int32_t kind)
{
    std::vector<MusicRequest>& requests = g_musicStack.m_requests;
    const auto eraseOneShot = []
    {
        std::vector<MusicRequest>& all = g_musicStack.m_requests;
        if (const auto found = g_musicStack.FindKind(kMusicKindOneShot); found != all.end())
            all.erase(found);
    };
    const auto setBase = [](uint16_t baseTrack)
    {
        std::vector<MusicRequest>& all = g_musicStack.m_requests;
        if (const auto found = g_musicStack.FindKind(kMusicKindBase); found != all.end())
            found->track = baseTrack;
        else
            all.push_back({kMusicKindBase, baseTrack});
    };
    if (kind == kMusicKindBase)
    {
        setBase(track);
        g_musicStack.PlayTop();
        return;
    }
    // This 1 is the server's request kind, not kMusicKindCombat; its records carry
    // kMusicKindOneShot. Other kinds are ignored.
    if (kind != 1)
        return;
    // A request without a track drops the one-shot if there is one and plays the new top;
    // otherwise it silences the base.
    if (track == kNoMusic)
    {
        if (const auto found = g_musicStack.FindKind(kMusicKindOneShot); found != requests.end())
            requests.erase(found);
        else
            setBase(kNoMusic);
        g_musicStack.PlayTop();
        return;
    }
    const uint16_t topTrack = requests.empty() ? kNoMusic : requests.back().track;
    if (track == topTrack)
    {
        // The same piece again starts over: stop it, then play it as any other.
        eraseOneShot();
        // A silent one-shot makes PlayTop stop the music and set the current track to kNoMusic, so
        // the second PlayTop below sees a difference and starts the piece.
        requests.push_back({kMusicKindOneShot, kNoMusic});
        g_musicStack.PlayTop();
    }
    eraseOneShot();
    requests.push_back({kMusicKindOneShot, track});
    g_musicStack.PlayTop();
}

void MusicTick()
{
    if (g_music.sequencer)
        g_music.sequencer->Poll();
    CheckMusicState();
    ApplyMusicVolume();
}

void CheckMusicState()
{
    // The countdown starts at 0, so the first call checks at once and later checks come every 36
    // calls.
    if (--g_music.checkCountdown > 0)
        return;
    g_music.checkCountdown = kMusicCheckSteps;
    if (!g_music.enabled)
        return;
    std::vector<MusicRequest>& requests = g_musicStack.m_requests;
    // The end is found by silence rather than by a message, which covers digital pieces too.
    if (!IsDigitalPlaying() && !IsMidiPlaying() && !requests.empty() &&
        requests.back().kind == kMusicKindOneShot)
    {
        requests.pop_back(); // the piece has ended
        g_musicStack.PlayTop();
    }
    if (g_playerMobile == nullptr)
        return;
    if (const auto combat = g_musicStack.FindKind(kMusicKindCombat); combat != requests.end())
    {
        if (g_playerMobile->IsWarMode())
            return;
        requests.erase(combat);
        g_musicStack.PlayTop();
        return;
    }
    if (!g_playerMobile->IsWarMode() || !CombatMusicOn())
        return;
    // Gives 51 on facet 4 and in the marked area of facet 3, elsewhere 38, 39 or 40 at random.
    uint16_t track = 0;
    if (g_currentFacet == 4 ||
        (g_currentFacet == 3 && InCombatMusicArea(g_playerMobile->GetX(), g_playerMobile->GetY())))
        track = kCombatMusicFacetTrack;
    else
        track = static_cast<uint16_t>(kFirstCombatTrack + RandomBelow(3));
    requests.push_back({kMusicKindCombat, track});
    g_musicStack.PlayTop();
}

// A one-shot is left to CheckMusicState, which removes its record. Otherwise the next piece of a
// running sequence is asked for without force, and a failed start leaves the counter where it was.
void OnMusicNotify()
{
    const MusicRequest* top = g_musicStack.Top();
    if (top != nullptr && top->kind == kMusicKindOneShot)
        return;
    if (PlayMusicNumber(g_music.nextPieceCounter, false, false) == 0)
        return;
    // The counter wraps by situation: from 41 to 38 in war mode with combat music on, from 9 to 0
    // otherwise with a player, and from 67 to 0 without one.
    uint16_t& counter = g_music.nextPieceCounter;
    ++counter;
    if (g_playerMobile != nullptr && g_playerMobile->IsWarMode() && CombatMusicOn())
    {
        if (counter == 41)
            counter = 38;
    }
    else if (g_playerMobile != nullptr)
    {
        if (counter == 9)
            counter = 0;
    }
    else if (counter == kMusicNumberCount)
    {
        counter = 0;
    }
}
