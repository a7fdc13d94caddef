#pragma once

#include "media/mpeg/MpegAudioDecoder.h"
#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A source of decoded sound for the music player: 16-bit PCM, interleaved by channel.
class CAudioStream
{
public:
    CAudioStream() = default;
    CAudioStream(const CAudioStream&) = delete;
    CAudioStream& operator=(const CAudioStream&) = delete;
    virtual ~CAudioStream() = default;

    [[nodiscard]] virtual bool Open(const std::string& path) = 0;
    // The bytes written; 0 at the end.
    [[nodiscard]] virtual int32_t Read(uint8_t* buffer, int32_t bytes) = 0;
    // Back to the start.
    virtual void Reset() = 0;
    [[nodiscard]] virtual int32_t Channels() const = 0;

    // Option 0 sets the loop flag; other options are ignored.
    void SetOption(int32_t option, int32_t value);

    [[nodiscard]] int32_t SampleRate() const { return m_sampleRate; }
    [[nodiscard]] bool Loops() const { return m_loop != 0; }

protected:
    int32_t m_sampleRate = -1;
    uint8_t m_loop = 0;
};

// An MP3 file: the whole file mapped, decoded frame by frame on demand.
class CMp3Stream : public CAudioStream
{
public:
    ~CMp3Stream() override;

    // True when the file was mapped and its first frame header accepted.
    [[nodiscard]] bool Open(const std::string& path) override;
    // The same over bytes that the caller keeps alive (tests, the fuzz target).
    [[nodiscard]] bool OpenMemory(std::span<const uint8_t> bytes);
    [[nodiscard]] int32_t Read(uint8_t* buffer, int32_t bytes) override;
    void Reset() override;
    [[nodiscard]] int32_t Channels() const override { return m_decoder.Channels(); }

    [[nodiscard]] const CMpegAudioDecoder& Decoder() const { return m_decoder; }
    // Bytes before the first frame (an ID3v2 tag, then anything up to the first 0xFF byte).
    [[nodiscard]] size_t SkippedBytes() const { return m_skipped; }
    [[nodiscard]] size_t DataSize() const { return m_dataSize; }

private:
    platform::MappedView m_view;
    CMpegAudioDecoder m_decoder;
    size_t m_dataSize = 0;
    size_t m_skipped = 0;
};

// Where the audio of a file begins: after an ID3v2 tag (skipped by its own size), at the first 0xFF byte.
// The size when there is none.
[[nodiscard]] size_t FindMpegAudioStart(std::span<const uint8_t> bytes);
