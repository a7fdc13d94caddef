#pragma once

#include "media/mpeg/BitReader.h"
#include "media/mpeg/Layer3.h"
#include "media/mpeg/MpegHeader.h"
#include "media/mpeg/Synthesis.h"

#include <cstddef>
#include <cstdint>

// The MPEG audio decoder over a block of memory (the mapped file): frame by frame and on demand, into
// interleaved 16-bit little-endian PCM (channel 0 first when there are two). It never reads outside the
// block, and a damaged stream ends with one log line instead of noise. Not thread-safe: one thread at a time.
class CMpegAudioDecoder
{
public:
    // At most 2 channels x 1152 samples x 2 bytes.
    static constexpr int32_t kFrameBufferBytes = 4608;

    CMpegAudioDecoder() = default;
    CMpegAudioDecoder(const CMpegAudioDecoder&) = delete;
    CMpegAudioDecoder& operator=(const CMpegAudioDecoder&) = delete;

    // 0 when the block starts with an accepted frame header, -1 otherwise. The block must outlive the
    // decoder's use of it.
    [[nodiscard]] int32_t Open(const uint8_t* data, size_t size);
    // Fills the buffer with PCM; the bytes written, fewer than asked when a frame could not be decoded.
    [[nodiscard]] int32_t Read(uint8_t* buffer, int32_t bytes);
    // Back to the first frame. The filter history and the main data reservoir stay, so a looping stream
    // flows on smoothly, and the initial skip is not repeated.
    void Rewind();
    void Close();

    // One frame into pcm (the frame buffer's size); 0, or -1 when its header is refused.
    [[nodiscard]] int32_t DecodeFrame(int16_t* pcm);
    // The next n bits (n at most 24) of the frame data.
    [[nodiscard]] uint32_t GetBits(int32_t n) { return m_bits.Get(n); }

    [[nodiscard]] bool IsOpen() const { return m_open; }
    [[nodiscard]] const MpegFrameHeader& Header() const { return m_header; }
    [[nodiscard]] int32_t SampleRate() const { return m_first.sampleRate; }
    [[nodiscard]] int32_t Channels() const { return m_first.channels; }
    [[nodiscard]] int32_t Layer() const { return m_first.layer; }
    [[nodiscard]] int32_t OutputBytesPerFrame() const { return m_outputBytesPerFrame; }
    [[nodiscard]] uint64_t BitPosition() const { return m_bits.Position(); }
    [[nodiscard]] uint64_t DataBits() const { return m_bits.SizeInBits(); }
    // The side information of the last Layer III frame.
    [[nodiscard]] const Layer3SideInfo& Layer3Side() const { return m_layer3.SideInfo(); }
    // Samples per channel that the first read skips (the filter bank's delay).
    [[nodiscard]] int32_t InitialSkipSamples() const;

private:
    [[nodiscard]] int32_t ReadHeaderAtBitPosition();
    [[nodiscard]] int32_t ReadHeaderAtStart();
    void DecodeLayer1(int16_t* pcm);
    void DecodeLayer2(int16_t* pcm);
    void DecodeLayer3(int16_t* pcm);
    // The first line about a damaged stream; later ones would only repeat it.
    void ReportOnce(const char* what);

    CBitReader m_bits;
    bool m_open = false;
    uint64_t m_nextFrame = 0; // bit position of the next frame's header
    MpegFrameHeader m_header; // the current frame's
    MpegFrameHeader m_first;  // the first frame's: the stream's layer, rate and channels
    int32_t m_outputBytesPerFrame = 0;
    alignas(16) int16_t m_frame[kFrameBufferBytes / 2] = {};
    int32_t m_readPosition = 0; // bytes
    bool m_firstReadDone = false;
    bool m_ended = false; // a refused frame ends the stream until it is rewound
    bool m_reported = false;
    CSynthesisFilterBank m_synthesis;
    CLayer3Decoder m_layer3;
};
