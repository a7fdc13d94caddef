/*
 * Assembles resource files byte by byte in memory and, where a test needs real files, puts them in
 * a private directory on disk. The Put functions append to a vector the caller owns; Chunk and
 * Form wrap finished contents in a header, so nested blocks are built from the inside out. Block
 * sizes are big-endian, while the numbers inside the records are little-endian. DataDir restarts
 * the process-wide FileManager on its directory and shuts it down again, so only one should be
 * alive at a time.
 */
#pragma once

// Builders for the small text-resource files the tests read: IFF blocks, cliloc records, fonts.

#include "core/FileManager.h"
#include "core/WideString.h"
#include "platform/Settings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace texttest
{

using Bytes = std::vector<uint8_t>;

inline void PutBig32(Bytes& out, uint32_t v)
{
    // The shift has to be signed: the loop ends when it reaches -8, and an unsigned counter would
    // wrap round instead. 0x01020304 comes out as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
inline void PutLittle32(Bytes& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
// Copies exactly four characters without looking for a terminator, so the tag must have at least
// four.
inline void PutTag(Bytes& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}
inline void PutString(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A chunk with its pad byte when the size is odd.
inline Bytes Chunk(const char* tag, const Bytes& data)
{
    Bytes out;
    PutTag(out, tag);
    // The size field leaves out the pad byte: three data bytes are recorded as 3, though the chunk
    // takes 12 bytes in all.
    PutBig32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2 != 0)
        out.push_back(0);
    return out;
}
inline Bytes Form(const char* type, const Bytes& contents)
{
    Bytes out;
    PutTag(out, "FORM");
    // The size covers the four-byte type as well as the contents: 12 bytes of contents are
    // recorded as 16, and the form takes 24 bytes in all. No pad is added here, because contents
    // made of Chunk and Form results already have an even length.
    PutBig32(out, static_cast<uint32_t>(contents.size() + 4));
    PutTag(out, type);
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

inline Bytes CodeChunk(const std::string& code, uint32_t id, const std::string& name,
                       const std::string& country)
{
    Bytes data;
    PutString(data, code);
    PutLittle32(data, id);
    PutString(data, name);
    PutString(data, country);
    return Chunk("CODE", data);
}

// After six fixed header bytes, each record holds the number, a zero byte, a 16-bit little-endian
// length and the text without a terminator. A text of 300 bytes has the length bytes 2C 01. Texts
// must stay below 65536 bytes, since higher length bits are dropped. The map writes the records in
// ascending number order.
inline Bytes Cliloc(const std::map<int32_t, std::string>& texts)
{
    Bytes out = {2, 0, 0, 0, 1, 0};
    for (const auto& [number, text] : texts)
    {
        PutLittle32(out, static_cast<uint32_t>(number));
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(text.size()));
        out.push_back(static_cast<uint8_t>(text.size() >> 8));
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

// A string table of 8-bit strings and any further chunks.
inline Bytes StringTableFile(const std::vector<std::string>& strings, const Bytes& moreChunks = {},
                             const Bytes& beforeText = {})
{
    Bytes info;
    PutString(info, "info");
    PutLittle32(info, 1);
    PutLittle32(info, 0);
    PutString(info, "");
    PutLittle32(info, 0);
    // The count comes from the same vector that fills TEXT, so the two agree. Chunks passed as
    // beforeText land between INFO and TEXT, the others after TEXT.
    PutLittle32(info, static_cast<uint32_t>(strings.size()));
    Bytes text;
    for (const std::string& s : strings)
        PutString(text, s);
    return Form("DATA",
                Form("LANG", Concat({Chunk("INFO", info), beforeText, Chunk("TEXT", text), moreChunks})));
}

// A temporary data directory the file manager searches.
class DataDir
{
public:
    // The random name keeps test processes that run side by side apart. The settings file is
    // redirected into the directory too, so a test doesn't use the user's own.
    DataDir()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 ("zq-text-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        platform::SetSettingsFileForTests((m_path / "settings.txt").string());
        FileManager::Shutdown();
        // Held as a member because argv points into its characters; a temporary string would be
        // gone before SetCommandLine reads them.
        m_argument = m_path.string();
        const char* argv[] = {"client", "-r", m_argument.c_str()};
        FileManager::SetCommandLine(3, argv);
        FileManager::Init();
    }
    // The destructor deletes the directory, so a copy would remove it while the other object still
    // uses it.
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    ~DataDir()
    {
        // The file manager goes first, since some platforms refuse to delete files that are still
        // open. The error code overload of remove_all keeps a failed deletion from throwing out of
        // the destructor.
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        platform::SetSettingsFileForTests("");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    void Write(const std::string& relative, const Bytes& bytes) const
    {
        const auto path = m_path / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode stops newline translation, which would alter the bytes. The stream is a
        // temporary, so the file is flushed and closed when the statement ends and can be read
        // straight away.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& relative, const std::string& text) const
    {
        Write(relative, Bytes(text.begin(), text.end()));
    }
    [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::string m_argument;
};

inline std::u16string Text(const CWideString& s)
{
    // Building a std::u16string from a null pointer is undefined, so a string without text becomes
    // an empty one.
    return s.GetText() != nullptr ? std::u16string(s.GetText()) : std::u16string();
}

} // namespace texttest
