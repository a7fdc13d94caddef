#pragma once

#include "render/GraphicEffects.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMobile;

// Effect sequences: while the server records one (Sequence packet 0x7B with 0), the effect factories, the
// mobile actions and the PlaySound handler append their arguments here instead of acting; when it ends
// (0x7B with a repeat count) the records play one after the other, each effect or action waiting for the
// previous one to finish, the whole chain count times. Main thread only.

// A mobile named by a record: used only while that very mobile is still in the mobile list.
struct SequenceMobile
{
    CMobile* mobile = nullptr;
    uint32_t serial = 0;
};

// Record kinds beyond the effect kinds (GraphicEffects.h: plain 0-6, hued 9-15).
inline constexpr int32_t kSequenceActionKind = 7;
inline constexpr int32_t kSequenceSoundKind = 8;

struct SequenceAction
{
    SequenceMobile mobile;
    int32_t action = 0;
    int32_t frameCount = 0;
    int32_t frameDelay = 0;
    int32_t repeatTotal = 0;
    bool reverse = false;
    bool bounce = false;
};

struct SequenceSound
{
    uint16_t id = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

struct SequenceRecord
{
    int32_t kind = kSequenceSoundKind;
    // Effect kinds: the factory's arguments, with the serials of their mobiles when recorded.
    EffectArgs effect;
    uint32_t sourceSerial = 0;
    uint32_t targetSerial = 0;
    SequenceAction action;
    SequenceSound sound;
};

// More records than this in one sequence are dropped (one log line per sequence).
inline constexpr size_t kMaxSequenceRecords = 256;

class CEffectSequence
{
public:
    CEffectSequence() = default;
    virtual ~CEffectSequence() = default;
    CEffectSequence(const CEffectSequence&) = delete;
    CEffectSequence& operator=(const CEffectSequence&) = delete;

    // Copies the record to the end; false when the sequence is full.
    bool Append(const SequenceRecord& record);

    [[nodiscard]] const std::vector<SequenceRecord>& Records() const { return m_records; }
    // The record being played (its index), or -1 before the first.
    [[nodiscard]] int32_t CurrentIndex() const { return m_current; }
    [[nodiscard]] uint8_t RepeatCount() const { return m_repeatCount; }

private:
    friend void EndSequencing(uint8_t repeatCount);
    friend void AdvanceEffectSequence(CEffectSequence* sequence);
    friend void PlayEffectSequence(CEffectSequence* sequence, int32_t index);

    std::vector<SequenceRecord> m_records;
    int32_t m_current = -1;
    uint8_t m_repeatCount = 0;
    bool m_warnedFull = false;
    // Set while this sequence's player loop runs, so an item that ends at once only marks the advance.
    bool m_playing = false;
    bool m_advancePending = false;
};

// The sequencing flag and the sequence being recorded.
[[nodiscard]] bool IsSequencing();
[[nodiscard]] CEffectSequence* GetRecordingSequence();
// 0x7B with 0: a new sequence is recorded from now on.
void BeginSequencing();
// 0x7B with a count: recording stops and the sequence plays count times (an empty one is deleted).
void EndSequencing(uint8_t repeatCount);

// Appends to the sequence being recorded (the callers have tested IsSequencing).
void AppendEffectRecord(EffectRecordKind kind, const EffectArgs& effect);
void AppendActionRecord(const SequenceAction& action);
void AppendSoundRecord(const SequenceSound& sound);
[[nodiscard]] SequenceMobile NameSequenceMobile(CMobile* mobile);

// Plays record index (and the ones after it that need no waiting).
void PlayEffectSequence(CEffectSequence* sequence, int32_t index);
// The item the current record started has finished: the next record plays, or the chain again, or the
// sequence is deleted. A sequence that is no longer alive is ignored.
void AdvanceEffectSequence(CEffectSequence* sequence);

// True while the sequence has not been deleted.
[[nodiscard]] bool IsLiveSequence(const CEffectSequence* sequence);
// Sequences that are recording or playing (tests and the exit list).
[[nodiscard]] int32_t LiveSequenceCount();
// Exit list and tests: every sequence is deleted, sequencing is off.
void DestroyEffectSequences();
