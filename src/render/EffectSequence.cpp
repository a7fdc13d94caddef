/*
 * Records effects, actions and sounds into a sequence and later plays them back one after another.
 * BeginSequencing opens a sequence, the Append functions add to it, and EndSequencing closes it
 * and starts playback. PlayEffectSequence then starts records until one has to be waited for, and
 * AdvanceEffectSequence resumes the chain when that item finishes. The global list owns the
 * sequences, while the rest of the code holds plain pointers that are checked against this list
 * before use.
 */
#include "render/EffectSequence.h"

#include "core/Log.h"
#include "media/SoundEffects.h"
#include "world/Mobile.h"

#include <algorithm>

namespace
{

bool g_sequencing = false;
CEffectSequence* g_recording = nullptr;
// Every sequence that is recorded or still playing; a sequence deletes itself from here at its end.
std::vector<std::unique_ptr<CEffectSequence>> g_sequences;

void DeleteSequence(CEffectSequence* sequence)
{
    // Cleared before the erase, which destroys the object, so that no later append reaches a
    // deleted sequence.
    if (g_recording == sequence)
        g_recording = nullptr;
    const auto found = std::find_if(g_sequences.begin(), g_sequences.end(),
                                    [sequence](const auto& owned) { return owned.get() == sequence; });
    if (found != g_sequences.end())
        g_sequences.erase(found);
}

// The mobile, when that very one is still in the mobile list and not on its way out.
CMobile* FindSequenceMobile(const SequenceMobile& named)
{
    if (named.mobile == nullptr)
        return nullptr;
    // The recorded pointer may be stale by playback, so it is only compared with list members and
    // not followed until it matches one. The serial then tells the recorded mobile from a later
    // one at the same address.
    for (CMobile* mobile = GetMobileListHead(); mobile != nullptr; mobile = mobile->GetMobileNext())
        if (mobile == named.mobile)
            return mobile->GetSerial() == named.serial && !mobile->m_leavingWorld ? mobile : nullptr;
    return nullptr;
}

SequenceMobile Named(CMobile* mobile, uint32_t serial)
{
    return {mobile, serial};
}

// True when every mobile the record names is still there.
bool MobilesPresent(const SequenceRecord& record)
{
    if (record.kind == kSequenceActionKind)
        return FindSequenceMobile(record.action.mobile) != nullptr;
    if (record.kind == kSequenceSoundKind)
        return true;
    // Hued kinds are brought back to their plain kind, as both need the same mobiles. The action
    // and sound kinds lie between the two ranges and have already been answered above.
    const int32_t kind = record.kind >= kHuedRecordOffset ? record.kind - kHuedRecordOffset : record.kind;
    const bool source = FindSequenceMobile(Named(record.effect.source, record.sourceSerial)) != nullptr;
    const bool target = FindSequenceMobile(Named(record.effect.target, record.targetSerial)) != nullptr;
    switch (static_cast<EffectRecordKind>(kind))
    {
    case EffectRecordKind::FixedOnObject:
    case EffectRecordKind::Lightning:
    case EffectRecordKind::ObjectToLocation:
        return source;
    case EffectRecordKind::LocationToObject:
        return target;
    case EffectRecordKind::ObjectToObject:
        return source && target;
    default:
        return true;
    }
}

// Starts one record; true when the sequence must wait for what it started.
bool StartRecord(CEffectSequence* sequence, const SequenceRecord& record)
{
    // A record whose mobile has gone is skipped, and the false answer lets the chain go on instead
    // of waiting for something that never started.
    if (!MobilesPresent(record))
        return false;
    if (record.kind == kSequenceSoundKind)
    {
        PlayWorldSoundEffect(record.sound.id, record.sound.x, record.sound.y, 1.0f, false, 0, true);
        return false;
    }
    if (record.kind == kSequenceActionKind)
        return FindSequenceMobile(record.action.mobile)
            ->StartSequencedAction(sequence, record.action.action, record.action.frameCount,
                                   record.action.frameDelay);
    return CreateEffectOfKind(static_cast<EffectRecordKind>(record.kind), record.effect, sequence) != nullptr;
}

void AppendRecord(const SequenceRecord& record)
{
    if (g_recording != nullptr)
        (void)g_recording->Append(record);
}

} // namespace

bool CEffectSequence::Append(const SequenceRecord& record)
{
    if (m_records.size() >= kMaxSequenceRecords)
    {
        if (!m_warnedFull)
            LogError("effect sequence: more than %zu records; the rest are dropped", kMaxSequenceRecords);
        m_warnedFull = true;
        return false;
    }
    m_records.push_back(record);
    return true;
}

bool IsSequencing()
{
    return g_sequencing;
}

CEffectSequence* GetRecordingSequence()
{
    return g_recording;
}

void BeginSequencing()
{
    g_sequences.push_back(std::make_unique<CEffectSequence>());
    // This pointer stays good when the vector grows, since only the owning pointers move and not
    // the sequences.
    g_recording = g_sequences.back().get();
    g_sequencing = true;
}

void EndSequencing(uint8_t repeatCount)
{
    g_sequencing = false;
    CEffectSequence* const sequence = g_recording;
    // Recording is closed before playback starts, because AdvanceEffectSequence ignores the
    // sequence being recorded and would leave the chain standing.
    g_recording = nullptr;
    if (sequence == nullptr)
        return;
    if (sequence->m_records.empty())
    {
        DeleteSequence(sequence);
        return;
    }
    sequence->m_repeatCount = repeatCount;
    PlayEffectSequence(sequence, 0);
}

SequenceMobile NameSequenceMobile(CMobile* mobile)
{
    // A null mobile gives an empty name, which FindSequenceMobile does not find, so an action
    // recorded with it is skipped at playback.
    return mobile != nullptr ? SequenceMobile{mobile, mobile->GetSerial()} : SequenceMobile{};
}

void AppendEffectRecord(EffectRecordKind kind, const EffectArgs& effect)
{
    SequenceRecord record;
    record.kind = static_cast<int32_t>(kind);
    record.effect = effect;
    // Serials are read now, while the pointers are good; at playback they show whether the same
    // mobiles are still there.
    record.sourceSerial = effect.source != nullptr ? effect.source->GetSerial() : 0;
    record.targetSerial = effect.target != nullptr ? effect.target->GetSerial() : 0;
    AppendRecord(record);
}

void AppendActionRecord(const SequenceAction& action)
{
    SequenceRecord record;
    record.kind = kSequenceActionKind;
    record.action = action;
    AppendRecord(record);
}

void AppendSoundRecord(const SequenceSound& sound)
{
    SequenceRecord record;
    record.kind = kSequenceSoundKind;
    record.sound = sound;
    AppendRecord(record);
}

void PlayEffectSequence(CEffectSequence* sequence, int32_t index)
{
    // The m_playing test keeps a nested call from starting a second loop over the same records.
    if (!IsLiveSequence(sequence) || sequence->m_playing)
        return;
    const auto count = static_cast<int32_t>(sequence->m_records.size());
    if (index < 0 || index >= count)
        return;
    // Records that need no waiting (sounds, skipped ones, effects that end at once) go on in this loop
    // rather than by recursion: a chain of 256 sounds repeated 255 times stays flat.
    sequence->m_playing = true;
    sequence->m_current = index;
    for (;;)
    {
        // Cleared before each start, so that a mark found afterwards can only come from the record
        // just started.
        sequence->m_advancePending = false;
        const SequenceRecord record = sequence->m_records[static_cast<size_t>(sequence->m_current)];
        // The loop stops only for an item that is still running. One that finished inside
        // StartRecord has already set m_advancePending, and no further call would come to wake the
        // chain.
        if (StartRecord(sequence, record) && !sequence->m_advancePending)
            break;
        // Going on: the next record, or the chain again, or the end.
        if (sequence->m_current + 1 < count)
            ++sequence->m_current;
        else if (--sequence->m_repeatCount > 0)
            sequence->m_current = 0;
        else
        {
            // The sequence no longer exists after this, so the function returns without touching
            // m_playing.
            DeleteSequence(sequence);
            return;
        }
    }
    sequence->m_playing = false;
}

void AdvanceEffectSequence(CEffectSequence* sequence)
{
    if (!IsLiveSequence(sequence) || sequence == g_recording)
        return;
    if (sequence->m_playing)
    {
        sequence->m_advancePending = true;
        return;
    }
    const auto count = static_cast<int32_t>(sequence->m_records.size());
    if (sequence->m_current + 1 < count)
        PlayEffectSequence(sequence, sequence->m_current + 1);
    else if (sequence->m_repeatCount > 1)
    {
        --sequence->m_repeatCount;
        PlayEffectSequence(sequence, 0);
    }
    else
        DeleteSequence(sequence);
}

bool IsLiveSequence(const CEffectSequence* sequence)
{
    // Compares addresses without following the pointer, so a caller may ask about a sequence that
    // is already deleted.
    return sequence != nullptr &&
           std::any_of(g_sequences.begin(), g_sequences.end(),
                       [sequence](const auto& owned) { return owned.get() == sequence; });
}

int32_t LiveSequenceCount()
{
    return static_cast<int32_t>(g_sequences.size());
}

void DestroyEffectSequences()
{
    g_sequencing = false;
    g_recording = nullptr;
    // Whatever still waits for one of them finds it gone.
    std::vector<std::unique_ptr<CEffectSequence>> doomed;
    // The global list is empty before the first destructor runs, as the sequences die with the
    // local vector on return.
    doomed.swap(g_sequences);
}
