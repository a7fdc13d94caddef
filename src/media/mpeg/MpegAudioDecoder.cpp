/*
 * Turns a block of MPEG audio into a byte stream of 16-bit PCM. Open checks the first header,
 * keeps it as the stream's reference and derives the PCM size of a frame; Read then pulls frames
 * through DecodeFrame into m_frame and copies out what the caller asks for. m_nextFrame carries
 * the position from header to header, so a layer decoder may leave the bit reader anywhere. A
 * refused header or a change of stream sets m_ended, which holds until Rewind.
 */
#include "media/mpeg/MpegAudioDecoder.h"

#include "core/Log.h"

#include <algorithm>
#include <cstring>

namespace
{

// Samples per channel of the filter bank's delay, by layer.
constexpr int32_t kSkipSamples[4] = {0, 545, 481, 1105};

// Bitrate, padding and mode extension may differ from frame to frame; the compared fields may not,
// because m_outputBytesPerFrame and the reported format are fixed once from the first frame.
bool SameStream(const MpegFrameHeader& a, const MpegFrameHeader& b)
{
    return a.layer == b.layer && a.lowSamplingFrequency == b.lowSamplingFrequency &&
           a.samplingIndex == b.samplingIndex && a.channels == b.channels;
}

} // namespace

int32_t CMpegAudioDecoder::Open(const uint8_t* data, size_t size)
{
    if (m_open)
        Close();
    m_open = true;
    m_bits = CBitReader(data, size);
    m_reported = false;
    if (ReadHeaderAtStart() != 0)
    {
        m_open = false;
        return -1;
    }
    m_first = m_header;
    m_synthesis.Reset();
    m_firstReadDone = false;
    const int32_t channels = m_header.channels;
    if (m_header.layer == 1)
        m_outputBytesPerFrame = channels * 768;
    else
    {
        // 1152 samples of 2 bytes per channel; a low-sampling-frequency Layer III frame has one
        // granule of 576, hence the halving below.
        m_outputBytesPerFrame = channels * 2304;
        if (m_header.layer == 3 && m_header.lowSamplingFrequency != 0)
            m_outputBytesPerFrame /= 2;
    }
    if (m_header.layer == 3)
        m_layer3.Reset();
    // Needs m_outputBytesPerFrame: Rewind puts the read position at the frame's end, which makes
    // the next Read decode instead of copying old PCM.
    Rewind();
    return 0;
}

int32_t CMpegAudioDecoder::ReadHeaderAtStart()
{
    m_bits.SetPosition(0);
    const uint32_t word = m_bits.Get(32);
    return ParseMpegHeader(word, m_header) == MpegHeaderResult::Accepted ? 0 : -1;
}

int32_t CMpegAudioDecoder::ReadHeaderAtBitPosition()
{
    m_bits.SetPosition(m_nextFrame);
    const uint32_t word = m_bits.Get(32);
    const MpegHeaderResult result = ParseMpegHeader(word, m_header);
    // frameSize leaves out the four header bytes just read, so 128 kbit/s at 44100 Hz without
    // padding gives 32 + 8 x 413 = 3336 bits, or 417 bytes per frame.
    m_nextFrame = m_bits.Position() + 8 * static_cast<uint64_t>(std::max(m_header.frameSize, 0));
    return result == MpegHeaderResult::Accepted ? 0 : -1;
}

void CMpegAudioDecoder::Rewind()
{
    m_readPosition = m_outputBytesPerFrame;
    m_bits.SetPosition(0);
    m_nextFrame = 0;
    m_ended = false;
}

void CMpegAudioDecoder::Close()
{
    m_open = false;
}

int32_t CMpegAudioDecoder::InitialSkipSamples() const
{
    return kSkipSamples[std::clamp(m_first.layer, 0, 3)];
}

void CMpegAudioDecoder::ReportOnce(const char* what)
{
    if (m_reported)
        return;
    // Cleared by Open but not by Rewind, so a damaged stream that loops is still logged once.
    m_reported = true;
    LogError("MPEG audio: %s (byte %llu)", what, static_cast<unsigned long long>(m_bits.Position() / 8));
}

int32_t CMpegAudioDecoder::DecodeFrame(int16_t* pcm)
{
    if (!m_open)
        return -1;
    const uint64_t start = m_nextFrame;
    if (m_ended || start >= m_bits.SizeInBits())
        return -1; // the end of the data: no message
    if (ReadHeaderAtBitPosition() != 0)
    {
        m_ended = true;
        // A closing ID3v1 tag ends the audio as the data's end does.
        const uint64_t at = start / 8;
        const uint8_t* data = m_bits.Data();
        const bool tag =
            at + 3 <= m_bits.Size() && data[at] == 'T' && data[at + 1] == 'A' && data[at + 2] == 'G';
        if (!tag)
            ReportOnce("no valid frame header; the stream ends here");
        return -1;
    }
    if (!SameStream(m_header, m_first))
    {
        m_ended = true;
        ReportOnce("a frame of another layer, rate or channel count; the stream ends here");
        return -1;
    }
    // A protection bit of 0 means a 16-bit CRC follows the header; it is stepped over, not
    // checked.
    if (m_header.protection == 0)
        m_bits.Skip(16);
    switch (m_header.layer)
    {
    case 1:
        DecodeLayer1(pcm);
        break;
    case 2:
        DecodeLayer2(pcm);
        break;
    default:
        DecodeLayer3(pcm);
        break;
    }
    return 0;
}

int32_t CMpegAudioDecoder::Read(uint8_t* buffer, int32_t bytes)
{
    if (!m_open || buffer == nullptr || bytes <= 0)
        return 0;
    int32_t written = 0;
    while (written < bytes)
    {
        if (m_readPosition >= m_outputBytesPerFrame)
        {
            if (DecodeFrame(m_frame) != 0)
                break;
            if (m_firstReadDone)
                m_readPosition = 0;
            else
            {
                m_firstReadDone = true;
                // The skip may span frames. Stereo Layer III skips 1105 x 2 x 2 = 4420 bytes:
                // within one 4608-byte frame, but with 2304-byte frames a second is decoded and
                // reading starts at its byte 2116.
                m_readPosition = InitialSkipSamples() * m_first.channels * 2;
                bool failed = false;
                while (m_readPosition > m_outputBytesPerFrame && !failed)
                {
                    m_readPosition -= m_outputBytesPerFrame;
                    failed = DecodeFrame(m_frame) != 0;
                }
                if (failed)
                {
                    // Marks the frame as used up, so a later Read does not hand out the skipped
                    // samples.
                    m_readPosition = m_outputBytesPerFrame;
                    break;
                }
            }
        }
        const int32_t count = std::min(bytes - written, m_outputBytesPerFrame - m_readPosition);
        std::memcpy(buffer + written, reinterpret_cast<const uint8_t*>(m_frame) + m_readPosition,
                    static_cast<size_t>(count));
        written += count;
        m_readPosition += count;
    }
    return written;
}

void CMpegAudioDecoder::DecodeLayer3(int16_t* pcm)
{
    const int32_t body = m_header.frameSize - (m_header.protection == 0 ? 2 : 0);
    // Only logged: DecodeFrame still returns 0 and the stream goes on.
    if (!m_layer3.Decode(m_header, m_bits, body, m_synthesis, pcm))
        ReportOnce("a Layer III frame refers to main data before the stream's start; it stays silent");
}
