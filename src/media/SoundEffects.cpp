/*
 * Plays sound effects by choosing a slot, pointing it at the sound's bytes and topping up its ring
 * behind the play cursor. PlaySoundEffect checks the id and calls CSoundSlot::Start, which makes
 * the first fill. From then on ServiceSound refills the rings, frees finished slots and fades the
 * loop sounds, so it has to run more often than a ring takes to play round. The functions share
 * g_sound, where hasPrimary says that the device and its slots exist. InitSoundDefaults comes
 * before InitSoundOn, since it clears both.
 */
#include "media/SoundEffects.h"

#include "app/ClientState.h"
#include "app/OptionTables.h"
#include "core/BusyLock.h"
#include "core/Log.h"
#include "data/DataFiles.h"
#include "data/DefTable.h"
#include "platform/AudioDevice.h"
#include "platform/MessageBox.h"
#include "platform/SoundBuffer.h"
#include "world/Mobile.h"
#include "world/Terrain.h"

#include <algorithm>
#include <cstring>
#include <string>

SoundState g_sound;

namespace
{

// One 16-bit channel, so 44096 bytes a second: a ring of 65536 bytes lasts about 1.49 s at its own
// rate.
const platform::WaveFormat kSlotFormat{1, kSoundSampleRate, 16};

void ShowSoundError(const char* message)
{
    platform::ShowMessageBox(kSoundErrorCaption, std::string(message) + " ", platform::MessageBoxIcon::Error);
}

float MasterFactor()
{
    return static_cast<float>(g_sound.masterVolume) / 255.0f;
}

// Every slot takes the master factor, applied once to the level its sound asked for.
void ApplyMasterFactor()
{
    for (const auto& slot : g_sound.slots)
        if (slot)
        {
            slot->SetVolumeFactor(MasterFactor());
            slot->ApplyVolume(slot->RequestedVolume());
        }
}

// Needs a device; the callers run it only once hasPrimary is set.
void PlayPrimary()
{
    g_sound.device->Mixer().PlayPrimary();
}

// Null for an index out of range, so the -1 of a loop record without a slot can be passed in
// unchecked.
CSoundSlot* Slot(int32_t index)
{
    return index >= 0 && index < kSoundSlotCount ? g_sound.slots[static_cast<size_t>(index)].get() : nullptr;
}

void StopSlotBuffer(int32_t index)
{
    if (CSoundSlot* slot = Slot(index); slot != nullptr && slot->Buffer() != nullptr)
        slot->Buffer()->Stop();
}

// A slot for a new sound: the first free one, else the quietest (ties to the later slot), never the incoming
// loop sound's. Slots without a buffer are never chosen.
int32_t ChooseSlot()
{
    for (int32_t i = 0; i < kSoundSlotCount; ++i)
        if (CSoundSlot* slot = Slot(i); slot != nullptr && slot->Buffer() != nullptr && slot->IsFree())
            return i;
    int32_t chosen = -1;
    // Starting at full volume and comparing with <= lets a slot at full volume be chosen too.
    int32_t lowest = platform::kVolumeFull;
    for (int32_t i = 0; i < kSoundSlotCount; ++i)
    {
        const CSoundSlot* slot = Slot(i);
        if (i == g_sound.incoming.slot || slot == nullptr || slot->Buffer() == nullptr)
            continue;
        const int32_t volume = slot->Buffer()->Volume();
        if (volume <= lowest)
        {
            lowest = volume;
            chosen = i;
        }
    }
    return chosen;
}

uint32_t PitchFrequency(int32_t randomPitchPercent)
{
    if (randomPitchPercent <= 0)
        return platform::kFrequencyOwnRate;
    // For example r = 5 gives d = 1102, so the rate becomes 23150 or 20946. The percentage has to
    // stay small enough that d never exceeds the sample rate, as the subtraction is unsigned.
    const uint32_t r = RandomBelow(static_cast<uint32_t>(randomPitchPercent));
    const auto d = static_cast<uint32_t>(r * 0.01 * kSoundSampleRate);
    return RandomBelow(2) == 1 ? kSoundSampleRate + d : kSoundSampleRate - d;
}

} // namespace

CSoundSlot::CSoundSlot(platform::CAudioMixer& mixer)
    : m_buffer(mixer.CreateBuffer(kSoundSlotBytes, kSlotFormat))
{
    if (!m_buffer)
    {
        ShowSoundError("Failed to create sound buffer");
        return;
    }
    platform::CBufferLock whole = m_buffer->LockWhole();
    std::fill(whole.First().begin(), whole.First().end(), uint8_t{0});
    whole.Unlock();
    (void)m_buffer->Play(true);
}

// Defaulted here because the header only forward-declares CSoundBuffer, and unique_ptr needs the
// whole type to delete it.
CSoundSlot::~CSoundSlot() = default;

// Forgets the sample only. The ring's contents, the loop flag and the frequency are left for the
// callers to reset.
void CSoundSlot::MarkFree()
{
    m_soundId = kFreeSoundId;
    m_sample = nullptr;
    m_size = 0;
    m_position = 0;
    m_silenceCount = 0;
}

void CSoundSlot::SetVolumeFactor(float factor)
{
    m_volumeFactor = factor;
}

// The requested level is kept unscaled, so a later change of the master factor starts from it and
// does not scale twice.
void CSoundSlot::ApplyVolume(int32_t requested)
{
    m_requestedVolume = requested;
    if (m_buffer)
        (void)m_buffer->SetVolume(SoundVolumeToDb(requested, m_volumeFactor));
}

void CSoundSlot::Start(int32_t id, int32_t pan, int32_t volume, bool loop, uint32_t frequency)
{
    // 0xFFFF is refused because a slot with that id would count as free. Up to the size check
    // nothing has been changed, so a refused sound leaves the slot's present one playing.
    if (id < 0 || static_cast<uint32_t>(id) == kFreeSoundId || !m_buffer)
        return;
    int32_t length = 0;
    const uint8_t* record = GetIndexedRecord(datarow::kSoundIndex, datarow::kSound, id, &length, nullptr);
    if (record == nullptr || length <= kSoundRecordHeaderBytes)
        return;
    uint32_t size = static_cast<uint32_t>(length - kSoundRecordHeaderBytes);
    if (size % 2 != 0)
    {
        // A half sample would shift every later sample of the ring by a byte.
        LogError("sound %d: odd sample length %u; its last byte is dropped", id, size);
        --size;
    }
    m_sample = record + kSoundRecordHeaderBytes;
    m_size = size;
    m_soundId = static_cast<uint32_t>(id);
    m_position = 0;
    m_silenceCount = 0;

    // Every way out below has to leave the busy lock; the failure paths do so before they show the
    // box.
    EnterBusyLock();
    platform::BufferStatus status = m_buffer->Status();
    if (status.lost)
    {
        m_buffer->Restore();
        // Read again because the playing flag decides further down whether the buffer must be
        // started.
        status = m_buffer->Status();
    }
    m_loop = loop;
    if (!m_buffer->SetPan(pan))
    {
        LeaveBusyLock();
        ShowSoundError("DirectSound SetPan failed.");
        return;
    }
    m_requestedVolume = volume;
    if (!m_buffer->SetVolume(SoundVolumeToDb(volume, m_volumeFactor)))
    {
        LeaveBusyLock();
        ShowSoundError("DirectSound SetVolume failed.");
        return;
    }
    if (!m_buffer->SetFrequency(frequency))
    {
        LeaveBusyLock();
        ShowSoundError("DirectSound SetFrequency failed.");
        return;
    }
    // The fill begins at the write cursor, the first place where new data can still be heard in
    // time. Refill then goes round the ring to the play cursor, overwriting what the slot's
    // previous sound left there.
    m_fillPosition = m_buffer->Cursors().write;
    Refill();
    if (!status.playing)
        (void)m_buffer->Play(true);
    LeaveBusyLock();
}

// m_position carries over between calls, so the two parts of a wrapped lock receive one unbroken
// run of the sample. Without a sample the destination is left as it is.
void CSoundSlot::Fill(std::span<uint8_t> destination)
{
    if (m_sample == nullptr || m_size == 0)
        return;
    while (!destination.empty())
    {
        if (m_position >= m_size)
        {
            if (!m_loop)
            {
                std::fill(destination.begin(), destination.end(), uint8_t{0});
                // Counted so that Service can tell when silence has gone all the way round the
                // ring.
                m_silenceCount += static_cast<uint32_t>(destination.size());
                return;
            }
            // A looping sample of 1000 bytes fills 2500 as 1000, 1000 and 500, leaving the
            // position at 500.
            m_position = 0;
        }
        const size_t count = std::min<size_t>(m_size - m_position, destination.size());
        std::memcpy(destination.data(), m_sample + m_position, count);
        m_position += static_cast<uint32_t>(count);
        destination = destination.subspan(count);
    }
}

void CSoundSlot::Refill()
{
    const uint32_t play = m_buffer->Cursors().play;
    // Unsigned arithmetic wraps, and adding the ring size puts it right: from 60000 to a play
    // cursor at 2000 gives 7536 bytes, 5536 up to the ring's end and 2000 from its start.
    uint32_t bytes = play - m_fillPosition;
    if (m_fillPosition > play)
        bytes += kSoundSlotBytes;
    // The cursor has not moved. A whole lap since the last fill would look the same, which is why
    // the passes must come more often than that.
    if (bytes == 0)
        return;
    std::optional<platform::CBufferLock> lock = m_buffer->Lock(m_fillPosition, bytes);
    // The fill position stays put, so the next pass tries the same stretch again.
    if (!lock)
        return;
    Fill(lock->First());
    Fill(lock->Second());
    m_fillPosition = play;
    lock->Unlock();
}

void CSoundSlot::Service()
{
    // A free slot is skipped: its ring holds silence and can go on looping unattended.
    if (IsFree() || !m_buffer)
        return;
    EnterBusyLock();
    const platform::BufferStatus status = m_buffer->Status();
    if (status.lost)
    {
        m_buffer->Restore();
        // The sound is given up here, not resumed; with the slot free, the check after Refill also
        // resets the loop flag and the frequency.
        MarkFree();
        platform::CBufferLock whole = m_buffer->LockWhole();
        std::fill(whole.First().begin(), whole.First().end(), uint8_t{0});
        whole.Unlock();
        (void)m_buffer->Play(true);
    }
    else if (!status.playing)
    {
        (void)m_buffer->Play(true);
    }
    Refill();
    // A full ring of silence means every byte of the sample has been overwritten, and only played
    // bytes are overwritten. A 4000-byte sound whose first fill is 63536 bytes starts with 59536
    // of silence and is freed after 6000 more. A looping sound adds no silence, so it does not end
    // this way.
    if (m_silenceCount >= kSoundSlotBytes || m_sample == nullptr || m_size == 0 || IsFree())
    {
        MarkFree();
        m_loop = false;
        (void)m_buffer->SetFrequency(platform::kFrequencyOwnRate);
    }
    LeaveBusyLock();
}

void CSoundSlot::Release()
{
    MarkFree();
    m_loop = false;
    if (!m_buffer)
        return;
    // Without this the part already written would repeat endlessly, since Service passes over free
    // slots.
    platform::CBufferLock whole = m_buffer->LockWhole();
    std::fill(whole.First().begin(), whole.First().end(), uint8_t{0});
    whole.Unlock();
    (void)m_buffer->SetFrequency(platform::kFrequencyOwnRate);
}

int32_t SoundVolumeToDb(int32_t volume, float factor)
{
    // The factor scales the height above -5000: a volume of -2500 stays -2500 at factor 1, becomes
    // -3750 at 0.5 and -5000 at 0.
    const float result = (1.0f - (1.0f + 0.0002f * static_cast<float>(volume)) * factor) * -5000.0f;
    return static_cast<int32_t>(result);
}

void InitSoundDefaults()
{
    g_sound.slots = {};
    g_sound.device.reset();
    g_sound.hasPrimary = false;
    g_sound.enabled = GetToggleOption(u"Sound") != 0;
    // The clamp keeps the master factor within 0 to 1.
    g_sound.masterVolume = std::clamp(GetNumberOption(u"SoundVol"), 0, 255);
    g_sound.incoming = {0, -1, 0};
    g_sound.outgoing = {0, -1, 0};
    g_sound.primaryFormat = {2, kSoundSampleRate, 16};
}

void InitSound()
{
    std::string failure;
    std::unique_ptr<platform::IAudioDevice> device = platform::OpenAudioDevice(failure);
    if (!device)
    {
        LogMessage("sound: no audio device (%s); the client goes on without sound", failure.c_str());
        return;
    }
    InitSoundOn(std::move(device));
}

void InitSoundOn(std::unique_ptr<platform::IAudioDevice> device)
{
    // A second device is not taken over while one is open; it is destroyed with the parameter.
    if (!device || g_sound.device)
        return;
    g_sound.device = std::move(device);
    platform::CAudioMixer& mixer = g_sound.device->Mixer();
    g_sound.hasPrimary = true;
    mixer.SetPrimaryFormat(g_sound.primaryFormat);
    for (auto& slot : g_sound.slots)
        slot = std::make_unique<CSoundSlot>(mixer);
    // With sound off the slots keep factor 1 and the primary stays stopped until SetSoundEnabled
    // turns it on.
    if (g_sound.enabled)
    {
        ApplyMasterFactor();
        PlayPrimary();
    }
}

void ShutdownSound()
{
    if (g_sound.hasPrimary)
    {
        // The slots go before the device, because their buffers were made by its mixer.
        for (auto& slot : g_sound.slots)
            slot.reset();
        g_sound.device->Mixer().StopPrimary();
    }
    g_sound.hasPrimary = false;
    g_sound.device.reset();
    g_sound.incoming = {0, -1, 0};
    g_sound.outgoing = {0, -1, 0};
}

platform::IAudioDevice* GetSoundDevice()
{
    return g_sound.device.get();
}

int32_t PlaySoundEffect(int32_t id, int32_t pan, int32_t volume, bool loop, int32_t randomPitchPercent,
                        bool allowDuplicate)
{
    // Replaced first, so that the checks below apply to the id that will really play.
    if (g_defTables.sound && g_defTables.sound->Has(id))
        id = g_defTables.sound->PickReplacement(id, 0);
    if (!g_sound.enabled || id < 0 || id >= kSoundIdLimit || !g_sound.hasPrimary)
        return -1;
    // A sound already in a slot is neither restarted nor given the new pan and volume; the caller
    // gets its slot.
    if (!allowDuplicate)
        for (int32_t i = 0; i < kSoundSlotCount; ++i)
            if (const CSoundSlot* slot = Slot(i);
                slot != nullptr && slot->SoundId() == static_cast<uint32_t>(id))
                return i;
    const int32_t chosen = ChooseSlot();
    if (chosen < 0)
        return -1;

    // The record is checked before the chosen slot is touched, so a bad id does not cut off the
    // sound playing there.
    if (GetFixedRecord(datarow::kSoundIndex, id) == nullptr)
    {
        LogError("sound %d lies past the end of the sound index", id);
        return -1;
    }
    IndexEntry entry{};
    if (!ReadIndexEntry(datarow::kSoundIndex, id, entry) || entry.offset < 0 ||
        entry.length <= kSoundRecordHeaderBytes)
        return -1;
    // A record past the end of sound.mul is refused (and logged) by the lookup.
    if (GetIndexedRecord(datarow::kSoundIndex, datarow::kSound, id, nullptr, nullptr) == nullptr)
        return -1;

    const uint32_t frequency = PitchFrequency(randomPitchPercent);
    // A loop record that still names this slot must let go of it, or its fade would drive the new
    // sound's volume.
    if (chosen == g_sound.outgoing.slot)
        g_sound.outgoing.slot = -1;
    if (chosen == g_sound.incoming.slot)
        g_sound.incoming.slot = -1;
    g_sound.slots[static_cast<size_t>(chosen)]->Start(id, pan, volume, loop, frequency);
    return chosen;
}

int32_t PlayWorldSoundEffect(int32_t id, int32_t x, int32_t y, float volumeScale, bool loop,
                             int32_t randomPitchPercent, bool allowDuplicate)
{
    // Before the player has a place the sound plays as if at the player.
    const int32_t px = g_playerMobile != nullptr ? g_playerMobile->GetX() : x;
    const int32_t py = g_playerMobile != nullptr ? g_playerMobile->GetY() : y;
    const int32_t distance = WrapDistance(x, y, px, py);
    // Despite the name this grows with distance: 0 at the player, 0.5 at 9 tiles (volume -1250 at
    // scale 1), and 1 from 18 tiles on.
    const float nearness = std::min(static_cast<float>(distance) / kSoundFullDistance, 1.0f);
    const auto volume = static_cast<int32_t>(nearness * volumeScale * kSoundDistanceVolume);
    // Equal offsets in x and y cancel out and stay centred. Nine tiles along +x and nine along -y
    // give 0.5, hence a pan of 1250.
    const float direction =
        std::clamp(static_cast<float>((x - px) - (y - py)) * 0.5f / kSoundFullDistance, -1.0f, 1.0f);
    auto pan = static_cast<int32_t>(direction * -kSoundDistanceVolume);
    if (GetToggleOptionInEffect(u"ReverseSpeakers$") != 0)
        pan = -pan;
    return PlaySoundEffect(id, pan, volume, loop, randomPitchPercent, allowDuplicate);
}

void PlaySoundEffectIfEnabled(int32_t id, int32_t pan, int32_t volume)
{
    if (g_sound.enabled)
        PlaySoundEffect(id, pan, volume, false, 0, false);
}

int32_t SwitchLoopSound(int32_t id)
{
    LoopSoundRecord& incoming = g_sound.incoming;
    LoopSoundRecord& outgoing = g_sound.outgoing;
    // Cut to 16 bits, so -1 becomes 0xFFFF and means no sound.
    const auto soundId = static_cast<uint16_t>(id);
    if (soundId == incoming.soundId)
        return soundId;
    const bool isSound = soundId != 0 && soundId != kFreeSoundId;
    if (soundId == outgoing.soundId && isSound && outgoing.slot != -1)
    {
        // The sound fading out is wanted again: each record keeps its slot and volume, so both
        // fades turn round from where they stand.
        std::swap(incoming, outgoing);
        return soundId;
    }
    // A sound still fading out loses its record: it is dropped rather than left looping where it was.
    if (outgoing.slot != -1 && outgoing.slot != incoming.slot)
        if (CSoundSlot* slot = Slot(outgoing.slot))
            slot->Release();
    // The old sound fades from its present level, while the new one starts at the floor and rises
    // in ServiceSound.
    outgoing = incoming;
    incoming = {soundId, -1, kSoundFloorVolume};
    if (!isSound)
        return soundId;
    incoming.slot = PlaySoundEffect(soundId, 0, kSoundFloorVolume, true, 0, false);
    // Two ids can be replaced by the same sound, and the duplicate check then returns the old
    // one's slot. The outgoing record is cleared so that one slot is not faded both ways.
    if (incoming.slot != -1 && incoming.slot == outgoing.slot)
        outgoing = {0, -1, platform::kVolumeSilent};
    return incoming.slot;
}

void ServiceSound()
{
    if (!g_sound.enabled || !g_sound.hasPrimary)
        return;
    for (const auto& slot : g_sound.slots)
        if (slot)
            slot->Service();
    LoopSoundRecord& outgoing = g_sound.outgoing;
    if (CSoundSlot* slot = Slot(outgoing.slot))
    {
        // From -2200 to the floor takes 140 passes of 20; the last one reaches -5000 and frees the
        // slot.
        const int32_t volume = outgoing.volume - kLoopSoundFadeStep;
        if (volume > kSoundFloorVolume)
        {
            outgoing.volume = volume;
            slot->ApplyVolume(volume);
        }
        else
        {
            // Faded out: the slot is freed, not left holding a looping sound that the next pass restarts.
            StopSlotBuffer(outgoing.slot);
            slot->Release();
            outgoing = {0, -1, platform::kVolumeSilent};
        }
    }
    LoopSoundRecord& incoming = g_sound.incoming;
    if (CSoundSlot* slot = Slot(incoming.slot))
    {
        incoming.volume = std::min(incoming.volume + kLoopSoundFadeStep, kLoopSoundTopVolume);
        slot->ApplyVolume(incoming.volume);
    }
}

void SetSoundVolume(int32_t volume)
{
    g_sound.masterVolume = std::clamp(volume, 0, 255);
    // Applied even while sound is off, so the slots already have the new level when it comes back.
    if (g_sound.hasPrimary)
        ApplyMasterFactor();
}

void SetSoundEnabled(bool on)
{
    g_sound.enabled = on;
    if (on)
    {
        if (g_sound.hasPrimary)
        {
            ApplyMasterFactor();
            PlayPrimary();
        }
        LoopSoundRecord& incoming = g_sound.incoming;
        // A loop sound chosen while sound was off has a record but no slot, because
        // PlaySoundEffect refused it; it is started now.
        if (incoming.soundId != 0 && incoming.soundId != kFreeSoundId && incoming.slot == -1)
            incoming.slot = PlaySoundEffect(incoming.soundId, 0, incoming.volume, true, 0, false);
        return;
    }
    g_sound.outgoing.soundId = 0;
    g_sound.outgoing.volume = platform::kVolumeSilent;
    if (g_sound.hasPrimary && g_sound.outgoing.slot != -1)
    {
        // Dropped, not held: re-enabling would otherwise restart it with no record to fade it out.
        StopSlotBuffer(g_sound.outgoing.slot);
        if (CSoundSlot* slot = Slot(g_sound.outgoing.slot))
            slot->Release();
        g_sound.outgoing.slot = -1;
    }
    // After sound is turned on again the loop sound fades in from the floor.
    g_sound.incoming.volume = kSoundFloorVolume;
    if (g_sound.hasPrimary)
    {
        // Stopped but not freed: once sound is on again, Service restarts the slots that still
        // hold a sound.
        for (int32_t i = 0; i < kSoundSlotCount; ++i)
            StopSlotBuffer(i);
        g_sound.device->Mixer().StopPrimary();
    }
}

bool IsSoundEnabled()
{
    return g_sound.enabled;
}
