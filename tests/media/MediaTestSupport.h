#pragma once

#include "app/OptionTables.h"
#include "data/DataTestSupport.h"
#include "media/SoundEffects.h"
#include "platform/Clock.h"
#include "platform/Midi.h"
#include "platform/SoundBuffer.h"
#include "platform/headless/HeadlessAudio.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mediatest
{

// Hand-made sound records: a 40-byte header, then the given payload.
struct SoundRecord
{
    int32_t id;
    std::vector<uint8_t> payload;
    bool pastTheFile = false; // the index entry points beyond sound.mul
};

inline std::vector<uint8_t> Constant(int16_t value, size_t samples)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < samples; ++i)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
    }
    return bytes;
}

inline std::vector<uint8_t> Ramp(size_t samples)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < samples; ++i)
    {
        const auto value = static_cast<uint16_t>(10 * i + 1);
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    return bytes;
}

inline constexpr int16_t kLevel = 12000;

// The sounds every sound test has: ids 0 and 1 are steady tones (0.5 s and 2 s), 2 a ramp of 1000
// samples, 3 only a header, 4 an odd length, 5 past the end of sound.mul, 6 a short loop, 7 absent, 1487
// the last id that plays.
inline std::vector<SoundRecord> StandardSounds()
{
    std::vector<uint8_t> odd = Constant(kLevel, 1000);
    odd.push_back(0x7F);
    return {
        {0, Constant(kLevel, 11024)},
        {1, Constant(kLevel, 44096)},
        {2, Ramp(1000)},
        {3, {}},
        {4, odd},
        {5, Constant(kLevel, 100), true},
        {6, Constant(8000, 2204)},
        {1487, Constant(kLevel, 2000)},
    };
}

// A data directory whose sound files hold only the given records, opened, and the sound device
// on a headless mixer at 22048 frames a second.
class SoundTest : public testing::Test
{
protected:
    void SetUp() override { Open(StandardSounds(), kSoundIdLimit); }

    void TearDown() override
    {
        ShutdownSound();
        m_files.reset();
        m_directory.reset();
        // Left as a fresh start has them, not as the defaults the sounds were opened with.
        ResetOptionTables();
    }

    void Open(const std::vector<SoundRecord>& records, int32_t indexEntries)
    {
        ResetOptionsToDefaults();
        // Every other required file holds one absent index entry: the sounds are all these tests read.
        m_directory = std::make_unique<datatest::DataDirectory>(false);
        const std::vector<uint8_t> absent = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
        for (const DataFileEntry& row : g_dataFiles)
            if (row.required)
                m_directory->Write(row.name, absent);
        std::vector<uint8_t> index;
        std::vector<uint8_t> data;
        for (int32_t id = 0; id < indexEntries; ++id)
        {
            int32_t offset = -1;
            int32_t length = 0;
            for (const SoundRecord& record : records)
                if (record.id == id)
                {
                    offset = static_cast<int32_t>(data.size());
                    length = static_cast<int32_t>(record.payload.size()) + kSoundRecordHeaderBytes;
                    if (record.pastTheFile)
                        offset += 1 << 20;
                    else
                    {
                        data.resize(data.size() + kSoundRecordHeaderBytes, 'h');
                        data.insert(data.end(), record.payload.begin(), record.payload.end());
                    }
                }
            datatest::Put32(index, static_cast<uint32_t>(offset));
            datatest::Put32(index, static_cast<uint32_t>(length));
            datatest::Put32(index, 0);
        }
        m_directory->Write("soundidx.mul", index);
        m_directory->Write("sound.mul", data);
        m_files = std::make_unique<datatest::OpenedDataFiles>(m_directory->Path());
        ResetSound();
    }

    // A new device and fresh slots over the same files.
    void ResetSound()
    {
        ShutdownSound();
        InitSoundDefaults();
        auto device = std::make_unique<platform::headless::CHeadlessAudioDevice>();
        m_device = device.get();
        InitSoundOn(std::move(device));
    }

    [[nodiscard]] CSoundSlot& Slot(int32_t index) const
    {
        return *g_sound.slots.at(static_cast<size_t>(index));
    }
    [[nodiscard]] int32_t SlotVolume(int32_t index) const { return Slot(index).Buffer()->Volume(); }
    // How many slots hold the sound.
    [[nodiscard]] int32_t SlotsHolding(uint32_t id) const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < kSoundSlotCount; ++i)
            count += Slot(i).SoundId() == id ? 1 : 0;
        return count;
    }

    // Mixes in steps of `step` milliseconds with a service pass after each, as the main loop does.
    void Run(uint32_t milliseconds, uint32_t step = 20)
    {
        for (uint32_t done = 0; done < milliseconds; done += step)
        {
            m_device->Advance(step);
            ServiceSound();
        }
    }

    // The mean of one channel (0 left, 1 right) over captured frames [from, from + count).
    [[nodiscard]] double Mean(int channel, size_t from, size_t count) const
    {
        const auto captured = m_device->Captured();
        double sum = 0;
        for (size_t frame = from; frame < from + count; ++frame)
            sum += captured[frame * 2 + static_cast<size_t>(channel)];
        return sum / static_cast<double>(count);
    }

    [[nodiscard]] bool SilentFrom(size_t from) const
    {
        const auto captured = m_device->Captured();
        for (size_t i = from * 2; i < captured.size(); ++i)
            if (captured[i] != 0)
                return false;
        return true;
    }

    std::unique_ptr<datatest::DataDirectory> m_directory;
    std::unique_ptr<datatest::OpenedDataFiles> m_files;
    platform::headless::CHeadlessAudioDevice* m_device = nullptr;
};

// A level in hundredths of a decibel as an amplitude factor, worked independently of the mixer.
inline double Gain(int32_t hundredths)
{
    return std::pow(10.0, hundredths / 2000.0);
}

// A standard MIDI file with one track: events are given as raw bytes (delta times included).
inline std::vector<uint8_t> MidiFile(uint16_t format, uint16_t division,
                                     std::vector<std::vector<uint8_t>> tracks)
{
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    const auto put16 = [&file](uint32_t v)
    {
        file.push_back(static_cast<uint8_t>(v >> 8));
        file.push_back(static_cast<uint8_t>(v));
    };
    put16(format);
    put16(static_cast<uint32_t>(tracks.size()));
    put16(division);
    for (const auto& track : tracks)
    {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        const auto size = static_cast<uint32_t>(track.size());
        file.insert(file.end(), {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                                 static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)});
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

// One note of `ticks` at the default tempo (96 ticks a quarter: 96 ticks are 500 ms).
inline std::vector<uint8_t> OneNoteTrack(uint8_t ticks)
{
    return {0x00, 0x90, 60, 100, ticks, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
}

// A tick source the test sets by hand.
class ManualClock
{
public:
    ManualClock() { platform::SetTickSource(&Now); }
    ~ManualClock() { platform::SetTickSource(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    static void Set(uint32_t ms) { s_now = ms; }
    static void Add(uint32_t ms) { s_now += ms; }

private:
    static uint32_t Now() { return s_now; }
    static inline uint32_t s_now = 100000;
};

} // namespace mediatest
