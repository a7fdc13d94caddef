/*
 * Finds where the audio of an MP3 begins and passes the decoder everything from there on. The
 * decoder works on the mapped bytes themselves, so the view has to stay open as long as the
 * decoder does. Read gives 0 until an Open has succeeded.
 */
#include "media/mpeg/AudioStream.h"

#include <algorithm>

namespace
{

// "ID3", version, flags, then the tag's size in four bytes of seven bits each; a footer adds 10 bytes.
size_t Id3TagSize(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 10 || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3' || bytes[3] == 0xFF ||
        bytes[4] == 0xFF)
        return 0;
    uint32_t size = 0;
    for (size_t i = 6; i < 10; ++i)
    {
        if ((bytes[i] & 0x80) != 0)
            return 0;
        // Size bytes 0, 0, 2, 1 give 2 x 128 + 1 = 257, so the tag takes 267 bytes with its
        // header.
        size = (size << 7) | bytes[i];
    }
    const size_t footer = (bytes[5] & 0x10) != 0 ? 10 : 0;
    // Capped at the data's end, so a tag claiming more leaves no audio to find.
    return std::min(bytes.size(), size_t{10} + size + footer);
}

} // namespace

void CAudioStream::SetOption(int32_t option, int32_t value)
{
    if (option == 0)
        m_loop = static_cast<uint8_t>(value);
}

size_t FindMpegAudioStart(std::span<const uint8_t> bytes)
{
    size_t at = Id3TagSize(bytes);
    while (at < bytes.size() && bytes[at] != 0xFF)
        ++at;
    return at;
}

CMp3Stream::~CMp3Stream()
{
    // The decoder closes before the view it reads from.
    m_decoder.Close();
    m_view.Close();
}

bool CMp3Stream::Open(const std::string& path)
{
    int errorCode = 0;
    if (m_view.Open(path, errorCode) != platform::MappedView::Failure::None)
        return false;
    return OpenMemory(m_view.Bytes());
}

bool CMp3Stream::OpenMemory(std::span<const uint8_t> bytes)
{
    m_skipped = FindMpegAudioStart(bytes);
    m_dataSize = bytes.size() - m_skipped;
    // An MPEG frame header alone takes four bytes.
    if (m_dataSize < 4 || m_decoder.Open(bytes.data() + m_skipped, m_dataSize) != 0)
        return false;
    m_sampleRate = m_decoder.SampleRate();
    return true;
}

int32_t CMp3Stream::Read(uint8_t* buffer, int32_t bytes)
{
    // The decoder ends by itself where the data ends, after the PCM it holds.
    if (!m_decoder.IsOpen())
        return 0;
    return m_decoder.Read(buffer, bytes);
}

void CMp3Stream::Reset()
{
    m_decoder.Rewind();
}
