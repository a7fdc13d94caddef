// Writes a seed corpus for every fuzz target into DIR/fuzz_<Target>/, in the layout that target reads, from
// the generated sample data and from the client's own tables (config keys, packet lengths). Each seed is
// kept small so that the fuzzers' length limit stays low.

#include "core/ConfigKeys.h"
#include "core/UserWordLists.h"
#include "media/mpeg/MpegHeader.h"
#include "net/PacketTable.h"
#include "platform/Process.h"
#include "sampledata/DigitalMusicWriter.h"
#include "sampledata/SampleData.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The sample files by name. main fills this map before the first seed function runs and nothing
// changes it afterwards, so the references that File hands out stay valid for the whole run.
std::map<std::string, Bytes> g_files;
fs::path g_root;

// A name that is not in the sample data gives one shared empty vector instead of an error. Callers
// therefore test sizes before they slice, and a seed made from a whole absent file comes out empty
// or holds only its header bytes.
const Bytes& File(const std::string& name)
{
    static const Bytes none;
    const auto found = g_files.find(name);
    return found != g_files.end() ? found->second : none;
}

// Makes the target's directory on demand and writes one file into it. A second seed with the same
// target and name replaces the first, so names must be unique within a target.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path directory = g_root / ("fuzz_" + target);
    fs::create_directories(directory);
    std::ofstream(directory / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Only the low 16 bits are kept, so a length written here must be below 65536 for a reader to cut
// the input at the right place.
void AppendLe16(Bytes& out, size_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendLe32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t Le32(const Bytes& bytes, size_t at)
{
    // A read past the end yields the same value that marks an empty index entry, so callers that
    // test for 0xFFFFFFFF skip it without a bounds check of their own.
    if (at + 4 > bytes.size())
        return 0xFFFFFFFF;
    return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
           (uint32_t{bytes[at + 3]} << 24);
}

struct Record
{
    Bytes bytes;
    // The third word of the 12-byte index entry, carried along unchanged; for gumps it packs the
    // width in the high half and the height in the low half.
    uint32_t extra = 0;
};

// The records of an index/data pair whose size fits the limit, the first `count` of them.
std::vector<Record> Records(const std::string& index, const std::string& data, size_t count, size_t limit)
{
    std::vector<Record> out;
    const Bytes& entries = File(index);
    const Bytes& records = File(data);
    // The division counts whole 12-byte entries only, so a partial one at the end of the index is
    // ignored.
    for (size_t n = 0; n + 1 <= entries.size() / 12 && out.size() < count; ++n)
    {
        const uint32_t offset = Le32(entries, n * 12);
        const uint32_t length = Le32(entries, n * 12 + 4);
        // Skipped entries do not count towards `count`. The sum is made in size_t because two
        // 32-bit values could wrap around and pass the test against the file's size.
        if (offset == 0xFFFFFFFF || length == 0 || length > limit || size_t{offset} + length > records.size())
            continue;
        out.push_back(
            {Bytes(records.begin() + offset, records.begin() + offset + length), Le32(entries, n * 12 + 8)});
    }
    return out;
}

// A two-part input of the support's SplitInput: the first part's length, then both parts.
Bytes TwoParts(const Bytes& first, const Bytes& second)
{
    Bytes out;
    // Only the first length is stored; the second part is whatever follows. An index of four
    // entries is 48 bytes, so the input starts with 0x30 0x00.
    AppendLe16(out, first.size());
    Append(out, first);
    Append(out, second);
    return out;
}

// A small index/data pair of the records, offsets counted from the new data file's start.
Bytes SmallPair(const std::vector<Record>& records)
{
    Bytes index;
    Bytes data;
    for (const Record& record : records)
    {
        // The offset is the data size before this record is appended, so the append has to come
        // last. Records of 100 and 60 bytes give the entries (0, 100) and (100, 60).
        AppendLe32(index, static_cast<uint32_t>(data.size()));
        AppendLe32(index, static_cast<uint32_t>(record.bytes.size()));
        AppendLe32(index, record.extra);
        Append(data, record.bytes);
    }
    return TwoParts(index, data);
}

void ImageSeeds()
{
    // One counter serves all the groups below, so the names run on as record-0, record-1 and so
    // forth and no group overwrites another's seeds.
    int n = 0;
    auto seed = [&](const Record& record, uint8_t frame)
    {
        // Six header bytes go before the record. The first two are the low bytes of the halves of
        // `extra`: 0x002C0016 gives 44 and 22.
        Bytes input = {
            static_cast<uint8_t>(record.extra >> 16), static_cast<uint8_t>(record.extra), frame, 32, 1, 1};
        Append(input, record.bytes);
        Seed("ImagesFuzz", "record-" + std::to_string(n++), input);
    };
    for (const Record& record : Records("artidx.mul", "art.mul", 3, 4096))
        seed(record, 0);
    std::vector<Record> statics;
    const Bytes& index = File("artidx.mul");
    // Records scans from entry 0 and stops after a few hits, so it would not get as far as the
    // statics, which start at entry 0x4000 of the art index. This loop starts there and takes up
    // to four, with `extra` set to 0 so that their two size bytes are zero.
    for (size_t n = 0x4000; n < index.size() / 12 && statics.size() < 4; ++n)
    {
        const uint32_t offset = Le32(index, n * 12);
        const uint32_t length = Le32(index, n * 12 + 4);
        if (offset != 0xFFFFFFFF && length > 0 && length < 4096 && offset + length <= File("art.mul").size())
            statics.push_back(
                {Bytes(File("art.mul").begin() + offset, File("art.mul").begin() + offset + length), 0});
    }
    for (const Record& record : statics)
        seed(record, 0);
    for (const Record& record : Records("gumpidx.mul", "gumpart.mul", 4, 4096))
    {
        // The target's gump size comes from the first two bytes.
        Record sized = record;
        // The seed keeps one byte of each dimension, so a width of 300 would arrive as 44 and no
        // longer match the record's data. Gumps that are too wide are left out for that reason,
        // and the height is held below 64.
        const uint32_t width = record.extra >> 16;
        const uint32_t height = record.extra & 0xFFFF;
        if (width < 256 && height < 64)
            seed(sized, 0);
    }
    // Animation records get a larger size limit than the art and gumps, and are the only ones
    // seeded with a frame byte of 1.
    for (const Record& record : Records("anim.idx", "anim.mul", 3, 8192))
        seed(record, 1);
}

void IndexedRecordSeeds()
{
    // The number in front of each pair becomes the first byte of its seed, so it is part of the
    // input layout and must not be renumbered when rows are moved.
    const struct
    {
        uint8_t pair;
        const char* index;
        const char* data;
    } pairs[] = {{0, "artidx.mul", "art.mul"},      {1, "anim.idx", "anim.mul"},
                 {2, "soundidx.mul", "sound.mul"},  {3, "texidx.mul", "texmaps.mul"},
                 {4, "gumpidx.mul", "gumpart.mul"}, {5, "multi.idx", "multi.mul"},
                 {6, "skills.idx", "skills.mul"},   {7, "staidx0.mul", "statics0.mul"},
                 {8, "anim2.idx", "anim2.mul"},     {9, "stadifi0.mul", "stadif0.mul"}};
    for (const auto& pair : pairs)
    {
        const std::vector<Record> records = Records(pair.index, pair.data, 4, 6000);
        // A pair that is absent from the sample data, or has no record within the limit, gets no
        // seed.
        if (records.empty())
            continue;
        Bytes input = {pair.pair};
        Append(input, SmallPair(records));
        Seed("IndexedRecordsFuzz", pair.index, input);
    }
}

void TerrainSeeds()
{
    const Bytes& map = File("map0.mul");
    const Bytes& index = File("staidx0.mul");
    const Bytes& statics = File("statics0.mul");
    // The window's blocks, column by column, and their statics with offsets into a new data file.
    Bytes blocks;
    Bytes entries;
    Bytes records;
    for (size_t column = 0; column < 6; ++column)
        for (size_t row = 0; row < 6; ++row)
        {
            // Blocks are stored column after column, 512 to a column: column 2, row 3 is block
            // 1027, which starts at byte 201292 of the map.
            const size_t block = column * 512 + row;
            if ((block + 1) * 196 <= map.size())
                blocks.insert(blocks.end(), map.begin() + block * 196, map.begin() + (block + 1) * 196);
            // For a block past the end of the index both reads give 0xFFFFFFFF, which leads to the
            // empty entry below.
            const uint32_t offset = Le32(index, block * 12);
            const uint32_t length = Le32(index, block * 12 + 4);
            // Blocks without statics, or with 400 bytes of them or more, get an entry with offset
            // 0xFFFFFFFF and zeros after it. Each block of the window thus has exactly one 12-byte
            // entry, and an entry's position still tells its block.
            if (offset != 0xFFFFFFFF && length > 0 && size_t{offset} + length <= statics.size() &&
                length < 400)
            {
                // The entry must be written before the statics are copied, because the size of
                // `records` at this point is their offset in the new file.
                AppendLe32(entries, static_cast<uint32_t>(records.size()));
                AppendLe32(entries, length);
                AppendLe32(entries, 0);
                records.insert(records.end(), statics.begin() + offset, statics.begin() + offset + length);
            }
            else
                for (int i = 0; i < 12; ++i)
                    entries.push_back(i < 4 ? 0xFF : 0);
        }
    const Bytes parts[8] = {blocks,
                            entries,
                            records,
                            File("mapdifl0.mul"),
                            File("mapdif0.mul"),
                            File("stadifl0.mul"),
                            File("stadifi0.mul"),
                            File("stadif0.mul")};
    // The three seeds differ only in the third and fourth header bytes; the eight parts are the
    // same in each.
    for (const uint8_t counts : {0, 1, 2})
    {
        Bytes input = {4, 4, counts, counts};
        // Seven lengths for eight parts: the last part takes the rest of the input. With the four
        // bytes before them the header is 18 bytes long.
        for (int i = 0; i < 7; ++i)
            AppendLe16(input, parts[i].size());
        for (const Bytes& part : parts)
            Append(input, part);
        Seed("TerrainFuzz", "window-" + std::to_string(counts), input);
    }
}

void DataTableSeeds()
{
    // An overlay: selector, pick, offset, whether to cut, then the sample's own bytes at that offset. Most
    // seeds cut the file where the overlay ends: a short file is read as far as it goes, many times faster
    // than a whole one.
    auto overlay = [](uint8_t selector, const std::string& file, uint32_t offset, size_t length,
                      const std::string& name, bool cut = true)
    {
        const Bytes& bytes = File(file);
        // No seed is written unless the whole range lies inside the sample file, which also covers
        // a file that is absent.
        if (offset + length > bytes.size())
            return;
        // After the three selecting bytes come a four-byte offset, a cut flag and the overlay, the
        // layout that OverlaySample takes apart.
        Bytes input = {selector, 7, 0};
        AppendLe32(input, offset);
        input.push_back(cut ? 1 : 0);
        input.insert(input.end(), bytes.begin() + offset, bytes.begin() + offset + length);
        Seed("DataTablesFuzz", name, input);
    };
    overlay(0, "tiledata.mul", 0, 836, "tiledata-land");
    overlay(0, "tiledata.mul", 0, 836, "tiledata-whole", false);
    // 428032 is 512 times 836, so this overlay begins right behind 512 land groups of 836 bytes
    // each.
    overlay(0, "tiledata.mul", 428032, 1188, "tiledata-statics");
    overlay(2, "hues.mul", 0, 708, "hues");
    overlay(4, "animdata.mul", 0, 548, "animdata");
    // These two files are small enough to be passed whole behind the three header bytes, with no
    // offset or cut flag.
    for (const auto& [selector, pick, file] :
         {std::tuple{3, 1, "palette.mul"}, std::tuple{3, 0, "animinfo.mul"}})
    {
        Bytes input = {static_cast<uint8_t>(selector), static_cast<uint8_t>(pick), 0};
        Append(input, File(file));
        Seed("DataTablesFuzz", file, input);
    }
    // A server's tile-data group: land group 3.
    const Bytes& tiles = File("tiledata.mul");
    // Group 3 is bytes 2508 to 3343, so the file must hold at least four groups before it is
    // sliced.
    if (tiles.size() >= 4 * 836)
    {
        Bytes input = {1, 6, 0};
        input.insert(input.end(), tiles.begin() + 3 * 836, tiles.begin() + 4 * 836);
        Seed("DataTablesFuzz", "tiledata-group", input);
    }
}

void DefTableSeeds()
{
    const char* files[] = {"sound.def",    "gump.def",      "anim1.def",   "anim2.def", "anim3.def",
                           "anim4.def",    "art.def",       "texterr.def", "body.def",  "corpse.def",
                           "bodyconv.def", "Equipconv.def", "mobtypes.txt"};
    // The position in the array becomes the first byte of the seed, so the order of the names is
    // part of the input layout: a name inserted in the middle would shift the number of each one
    // after it.
    for (uint8_t i = 0; i < sizeof files / sizeof files[0]; ++i)
    {
        Bytes input = {i, 0x90, 0x01};
        Append(input, File(files[i]));
        Seed("DefTablesFuzz", files[i], input);
    }
}

void ConfigSeeds()
{
    // Every key once with a plausible value, in the main, login and per-character files.
    std::string lines;
    for (const ConfigKeyRow& row : kConfigKeyTable)
        lines += std::string(row.key) + "=1\r\n";
    const std::string login = "LoginServer=127.0.0.1,2593\r\nLoginServer=shard.example,2594\r\n";
    // Modes 0 and 2 get the full list of keys, mode 1 only the login server lines.
    for (const uint8_t mode : {0, 1, 2})
    {
        Bytes input = {mode, 3};
        Append(input, Text(mode == 1 ? login : lines));
        Seed("ConfigFilesFuzz", "config-" + std::to_string(mode), input);
    }
    // The first byte chooses the kind of input: the config seeds use 0 to 2, this settings text
    // 0x80 and the word lists below 0xC0.
    Bytes input = {0x80, 0};
    Append(input, Text("SOFTWARE\\Fuzz\\1.0\\|Fuzzed=old\nSOFTWARE\\Other\\|Name=x\n"));
    Seed("ConfigFilesFuzz", "settings", input);
    // The word lists in the client's own forms.
    const std::u16string words[] = {u"grumbleweed", u"snarkle", u"\u00FCber"};
    IgnoreEntry entry;
    // Exactly the ten characters of the name are copied, without the literal's terminating zero.
    std::copy_n("Pest Oddly", 10, entry.name.begin());
    entry.serial = 0x1234;
    const IgnoreEntry entries[] = {entry};
    Bytes lists = {0xC0, 0};
    // The word list goes first with its length in front; the ignore list is the remainder.
    Append(lists, TwoParts(Text(BuildUserObsceneWordsFile(words)), Text(BuildIgnoreListFile(entries))));
    Seed("ConfigFilesFuzz", "word-lists", lists);
}

void TextSeeds()
{
    Bytes language = {1};
    Append(language, File("langcode.iff"));
    Seed("LanguageFuzz", "langcode", language);
    // This target takes its raw input as the file, so the samples are written without any header
    // byte.
    for (const char* name : {"cliloc.enu", "cliloc.deu", "intro.enu", "chat.enu", "gt_2000.enu"})
        Seed("TextResourcesFuzz", name, File(name));
    const Bytes& fonts = File("fonts.mul");
    // The font file is cut to 4096 bytes to keep the seed small; the minimum keeps the end
    // iterator valid when the file is shorter or absent.
    Seed("TextResourcesFuzz", "fonts-start",
         Bytes(fonts.begin(), fonts.begin() + std::min<size_t>(fonts.size(), 4096)));
    for (const std::string& markup :
         {"<basefont color=#FF0000>red</basefont> <a href=\"x\">link</a><br>",
          "<center><b>bold</b> <i>slanted</i></center><p>para<div align=right>r</div>",
          "plain text that wraps across the width of the gump several times over"})
    {
        Bytes input = {0, 0};
        Append(input, Text(markup));
        // The name is taken from the length of the markup, so the texts must differ in length.
        // These are 63, 74 and 69 characters long; another of 69 would overwrite the last one.
        Seed("HtmlFuzz", "markup-" + std::to_string(markup.size()), input);
    }
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. The seed's name drops the directory, and files of 16384 bytes or more are left
    // out.
    for (const auto& entry : g_files)
        if (entry.first.rfind("music/", 0) == 0 && entry.second.size() < 16384)
            Seed("MusicFilesFuzz", fs::path(entry.first).filename().string(), entry.second);
}

// Every packet of the table once at its length (variable ones with a short body), in the login phase:
// one seed each for the dispatcher, and all of them in one stream for both targets.
void PacketSeeds()
{
    // The leading zero selects the login phase. It stands once at the head of the combined stream,
    // while each single-packet seed below gets its own.
    Bytes all = {0};
    for (const PacketLengthRow& row : kPacketLengthTable)
    {
        Bytes packet = {row.id};
        if ((row.lengthWord & kVariableLengthBit) != 0)
        {
            // The length field is big-endian and counts the whole packet: the id, these two bytes
            // and five zero bytes of body make 8.
            packet.push_back(0);
            packet.push_back(8);
            packet.resize(8, 0);
        }
        else
            packet.resize(std::max<size_t>(row.lengthWord, 1), 0);
        Append(all, packet);
        Bytes one = {0};
        Append(one, packet);
        // Named by the id in decimal, so the packet with id 0x1B becomes packet-27.
        Seed("DispatchFuzz", "packet-" + std::to_string(row.id), one);
    }
    Seed("FramingFuzz", "all-packets", all);
    Seed("DispatchFuzz", "all-packets", all);
}

Bytes ReadBytes(const fs::path& path)
{
    // A file that cannot be opened reads as empty, so an absent encoder output ends as an empty
    // vector and not as an error.
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// The first frames of an MPEG audio file, at most `limit` bytes (the first frame whatever its size).
Bytes FirstFrames(const Bytes& bytes, size_t limit)
{
    // A frame ends where the next one starts, and the last one ends with the file. With frames at
    // 0, 417, 835 and 1253 and a limit of 1000, the third would end at 1253, so the result is the
    // first 835 bytes. When no frame is found the result is empty.
    const std::vector<size_t> offsets = MpegFrameOffsets(bytes);
    size_t end = 0;
    for (size_t i = 1; i <= offsets.size(); ++i)
    {
        const size_t frameEnd = i < offsets.size() ? offsets[i] : bytes.size();
        if (frameEnd > limit && i > 1)
            break;
        end = frameEnd;
    }
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

// The sample melodies as MP3 files (lame) and as Layer II (twolame), cut to a few frames; nothing when the
// encoders are missing.
void MpegSeeds()
{
    // The encoders work on real files, so this scratch tree holds them for the duration of the
    // function; both ways out of it remove the tree again.
    const fs::path work = g_root / "mpeg-work";
    fs::create_directories(work / "music" / "digital");
    std::string note;
    if (!sampledata::WriteDigitalMusic(work.string(), note))
    {
        // Missing encoders are not an error: the seeds of the other functions are unaffected and
        // the program still returns 0.
        std::fprintf(stderr, "make-fuzz-seeds: %s; no MPEG audio seeds\n", note.c_str());
        fs::remove_all(work);
        return;
    }
    for (const sampledata::SampleMelody& melody : sampledata::SampleMelodies())
    {
        const Bytes mp3 = ReadBytes(work / "music" / "digital" / (std::string(melody.name) + ".mp3"));
        // Past lame's opening tag frame: the first frames of sound.
        Seed("MpegAudioFuzz", std::string(melody.name) + "-layer3", FirstFrames(mp3, 3000));
        const fs::path wave = work / (std::string(melody.name) + ".wav");
        const Bytes rendered =
            sampledata::RenderMelodyWave(melody.melody, melody.channels, melody.sampleRate);
        // The stream is a temporary that closes at the end of this statement, so the wave file is
        // complete on disk before twolame is started on it.
        std::ofstream(wave, std::ios::binary)
            .write(reinterpret_cast<const char*>(rendered.data()),
                   static_cast<std::streamsize>(rendered.size()));
        const fs::path layer2 = work / (std::string(melody.name) + ".mp2");
        platform::CChildProcess twolame;
        // The Layer II seed is written only when twolame starts and exits with status 0 within the
        // wait. Otherwise the melody keeps just its Layer III seed.
        if (twolame.Start("twolame", {"--quiet", "-b", "64", wave.string(), layer2.string()}) &&
            twolame.WaitForExit(60000) == std::optional<int>(0))
            Seed("MpegAudioFuzz", std::string(melody.name) + "-layer2", FirstFrames(ReadBytes(layer2), 3000));
    }
    // An ID3v2 tag before the audio.
    Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    // The tag header is 10 bytes and declares 20 more, so the tag has to be exactly 30 bytes long.
    // The 0xFF filler resembles a frame sync, so a reader that searches for frames without
    // skipping the tag by its size would stop inside it.
    tagged.resize(30, 0xFF);
    Append(tagged, FirstFrames(ReadBytes(work / "music" / "digital" / "evening.mp3"), 1500));
    Seed("MpegAudioFuzz", "id3-tagged", tagged);
    Seed("MpegAudioFuzz", "config", Text(sampledata::DigitalMusicConfigText()));
    // This has to stay last, since the tagged seed above still reads an MP3 from the work
    // directory.
    fs::remove_all(work);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-fuzz-seeds DIR\n");
        return 2;
    }
    // The root and the sample files must be in place before the calls below, which read them
    // through the globals. The seed functions do not depend on each other, so their order is free.
    g_root = argv[1];
    for (sampledata::SampleFile& file : sampledata::BuildSampleData())
        g_files[file.name] = Bytes(file.bytes.begin(), file.bytes.end());
    ImageSeeds();
    IndexedRecordSeeds();
    TerrainSeeds();
    DataTableSeeds();
    DefTableSeeds();
    ConfigSeeds();
    TextSeeds();
    PacketSeeds();
    MpegSeeds();
    return 0;
}
