#pragma once

#include "sampledata/ByteWriter.h"

#include <initializer_list>
#include <string_view>

namespace sampledata
{

// Forms and chunks with big-endian tags and sizes; a chunk of odd size gets one pad byte.
class CIffWriter
{
public:
    [[nodiscard]] static Bytes Chunk(std::string_view tag, const Bytes& data)
    {
        Bytes out;
        PutTag(out, tag);
        PutBigEndian32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
        if (data.size() % 2 != 0)
            out.push_back(0);
        return out;
    }
    // The size counts the form type and the contents.
    [[nodiscard]] static Bytes Form(std::string_view type, std::initializer_list<Bytes> contents)
    {
        Bytes body;
        for (const Bytes& part : contents)
            body.insert(body.end(), part.begin(), part.end());
        Bytes out;
        PutTag(out, "FORM");
        PutBigEndian32(out, static_cast<uint32_t>(body.size() + 4));
        PutTag(out, type);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

private:
    static void PutTag(Bytes& out, std::string_view tag)
    {
        for (size_t i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(i < tag.size() ? tag[i] : ' '));
    }
    static void PutBigEndian32(Bytes& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    }
};

} // namespace sampledata
