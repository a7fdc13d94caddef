/*
 * Builds a complete set of sample data files in memory and writes such a set to a directory.
 * BuildSampleData runs the Add functions, which encode generated tiles, maps, sounds, fonts and
 * texts and store the bytes under relative file names in one shared map, then turns that map into
 * a list. WriteSampleData takes the list, creates the directories it needs and replaces the files
 * one at a time. Building touches no output directory, and problems in writing are reported
 * through a bool and an error text.
 */
#include "sampledata/SampleData.h"

#include "platform/Files.h"
#include "sampledata/AnimDataWriter.h"
#include "sampledata/ArtWriter.h"
#include "sampledata/DefTablesWriter.h"
#include "sampledata/DigitalMusicWriter.h"
#include "sampledata/FontWriter.h"
#include "sampledata/GumpArtWriter.h"
#include "sampledata/HueWriter.h"
#include "sampledata/LoginConfigWriter.h"
#include "sampledata/MidiWriter.h"
#include "sampledata/ProfessionsWriter.h"
#include "sampledata/SampleArt.h"
#include "sampledata/SampleBodies.h"
#include "sampledata/SampleCursors.h"
#include "sampledata/SampleEdgeStrips.h"
#include "sampledata/SampleGumps.h"
#include "sampledata/SampleLights.h"
#include "sampledata/SamplePaths.h"
#include "sampledata/SampleTexts.h"
#include "sampledata/SampleWorld.h"
#include "sampledata/SkillsWriter.h"
#include "sampledata/SoundWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace sampledata
{

namespace
{

using FileSet = std::map<std::string, Bytes>;

// An index is useless without the data file it points into, so both are stored from the same
// writer in one step.
void AddPair(FileSet& files, const std::string& index, const std::string& data,
             const CIndexedFileWriter& writer)
{
    files[index] = writer.IndexBytes();
    files[data] = writer.DataBytes();
}

void AddArt(FileSet& files)
{
    CIndexedFileWriter art;
    for (const LandTile& tile : SampleLandTiles())
        art.Put(tile.graphic, EncodeLandArt(tile.picture));
    // A static tile may have no picture. It is skipped here, but AddTileData still writes its
    // record.
    for (const StaticTile& tile : SampleStaticTiles())
        if (tile.picture)
            art.Put(0x4000u + tile.graphic, EncodeStaticArt(*tile.picture));
    // Cursors live among the static art, whose ids start at 0x4000: graphic 0x2053 is stored as
    // 0x6053.
    for (const CursorPicture& cursor : SampleCursorPictures())
        art.Put(0x4000u + cursor.graphic, EncodeStaticArt(cursor.picture));
    AddPair(files, "artidx.mul", "art.mul", art);

    CIndexedFileWriter textures;
    for (const auto& [id, picture] : SampleTextures())
    {
        const TextureRecord record = EncodeTexture(picture);
        textures.Put(id, record.bytes, record.extra);
    }
    AddPair(files, "texidx.mul", "texmaps.mul", textures);

    CIndexedFileWriter gumps;
    for (const auto& [id, picture] : SampleGumpArts())
    {
        const GumpArtRecord record = EncodeGumpArt(picture);
        gumps.Put(id, record.bytes, record.extra);
    }
    // Edge strips go through the same writer as the other gumps, so the two sources must not use
    // the same ids.
    for (const auto& [id, picture] : SampleEdgeStripArts())
    {
        const GumpArtRecord record = EncodeGumpArt(picture);
        gumps.Put(id, record.bytes, record.extra);
    }
    AddPair(files, "gumpidx.mul", "gumpart.mul", gumps);
}

// Takes the land and static records from the same tile lists that AddArt takes the pictures from,
// so both files agree on the graphic numbers. Outfit tiles get a record here, while AddArt adds no
// picture for them.
void AddTileData(FileSet& files)
{
    CTileDataWriter tiles;
    for (LandTile& tile : SampleLandTiles())
        tiles.SetLand(tile.graphic, std::move(tile.record));
    for (StaticTile& tile : SampleStaticTiles())
        tiles.SetStatic(tile.graphic, std::move(tile.record));
    for (auto& [graphic, record] : SampleOutfitTiles())
        tiles.SetStatic(graphic, std::move(record));
    files["tiledata.mul"] = tiles.Encode();

    std::map<uint16_t, AnimDataEntry> cycles;
    AnimDataEntry fire;
    // Offsets count up from 0, one per frame. They are stored as int8_t, so a cycle built this way
    // can have at most 128 frames, with offsets 0 to 127.
    for (int i = 0; i < item::kFireFrames; ++i)
        fire.frameOffsets.push_back(static_cast<int8_t>(i));
    fire.interval = 2;
    cycles[item::kFire] = fire;
    AnimDataEntry explosion;
    for (int i = 0; i < item::kExplosionFrames; ++i)
        explosion.frameOffsets.push_back(static_cast<int8_t>(i));
    explosion.interval = 1;
    // Both explosion graphics get a copy of one cycle, so they run through the same frames at the
    // same interval.
    cycles[item::kExplosionAtTile] = explosion;
    cycles[item::kExplosionAtMobile] = explosion;
    files["animdata.mul"] = EncodeAnimData(cycles);

    std::map<uint16_t, AnimInfoEntry> steps;
    steps[body::kAnimal] = {3, 2};
    files["animinfo.mul"] = EncodeAnimInfo(steps);
}

void AddFacets(FileSet& files)
{
    // Facet 1 is left out because it uses the files of facet 0; what sets it apart is written with
    // the difference files below.
    for (const int facet : {0, 2, 3, 4})
    {
        const CFacetWriter writer = BuildFacet(facet);
        const std::string n = std::to_string(facet);
        files["map" + n + ".mul"] = writer.MapBytes();
        AddPair(files, "staidx" + n + ".mul", "statics" + n + ".mul", writer.StaticsFiles());
        if (facet != 0)
            continue;
        // Facets 0 and 1 share these files; each has its own difference files.
        for (const int patched : {0, 1})
        {
            // Both sets of differences are worked out against facet 0's map, so this has to happen
            // while its writer is at hand.
            const FacetDifferences differences = BuildDifferences(patched, writer);
            const std::string p = std::to_string(patched);
            Bytes mapDifferences;
            Bytes mapList;
            CByteWriter mapListWriter(mapList);
            // Keeps two files in step: the record at position i in mapdif belongs to the block
            // number at position i in mapdifl. The two input lists must therefore be equally long
            // and in the same order.
            for (size_t i = 0; i < differences.mapBlocks.size(); ++i)
            {
                const Bytes block = EncodeMapBlock(differences.mapRecords[i]);
                mapDifferences.insert(mapDifferences.end(), block.begin(), block.end());
                mapListWriter.Put32(static_cast<uint32_t>(differences.mapBlocks[i]));
            }
            // Stored after the loop, because the writer fills mapList as the blocks go by and the
            // map takes a copy.
            files["mapdif" + p + ".mul"] = mapDifferences;
            files["mapdifl" + p + ".mul"] = mapList;
            CIndexedFileWriter statics;
            Bytes staticsList;
            CByteWriter staticsListWriter(staticsList);
            // Here the index entry is the position in the list, not the block number, which goes
            // to stadifl. For three blocks with an empty second one the calls are Put(0),
            // Reserve(2), Put(2), so index and list keep the same length even when the last block
            // is empty.
            for (size_t i = 0; i < differences.staticsBlocks.size(); ++i)
            {
                // An entry without statics empties its block: "no record".
                if (differences.staticsRecords[i].empty())
                    statics.Reserve(static_cast<uint32_t>(i + 1));
                else
                    statics.Put(static_cast<uint32_t>(i), EncodeStaticsBlock(differences.staticsRecords[i]));
                staticsListWriter.Put32(static_cast<uint32_t>(differences.staticsBlocks[i]));
            }
            AddPair(files, "stadifi" + p + ".mul", "stadif" + p + ".mul", statics);
            files["stadifl" + p + ".mul"] = staticsList;
        }
    }
}

// Short generated tones for the sound ids the client plays by itself (footsteps, buttons, hurt sounds).
void AddSounds(FileSet& files)
{
    struct SoundEntry
    {
        uint32_t id;
        ToneSound tone;
    };
    // The first value is the sound's entry in the index, and the rows need not be sorted: 50
    // follows 344. Give each id once.
    const SoundEntry sounds[] = {
        {16, {"hum.wav", 220, 220, 1000, ToneShape::Hum}}, // a loop sound
        {18, {"step1.wav", 90, 90, 60, ToneShape::Knock}},
        {20, {"step2.wav", 110, 110, 60, ToneShape::Knock}},
        {21, {"thunder1.wav", 60, 40, 600, ToneShape::Knock}},
        {22, {"thunder2.wav", 70, 45, 500, ToneShape::Knock}},
        {40, {"rain1.wav", 900, 700, 400, ToneShape::Chirp}},
        {41, {"rain2.wav", 800, 600, 400, ToneShape::Chirp}},
        {81, {"click1.wav", 1200, 1200, 40, ToneShape::Beep}},
        {85, {"click2.wav", 1500, 1500, 40, ToneShape::Beep}},
        {299, {"page.wav", 600, 900, 120, ToneShape::Chirp}},
        {331, {"hurt1.wav", 500, 300, 200, ToneShape::Chirp}},
        {332, {"hurt2.wav", 520, 320, 200, ToneShape::Chirp}},
        {333, {"hurt3.wav", 540, 340, 200, ToneShape::Chirp}},
        {334, {"hurt4.wav", 560, 360, 200, ToneShape::Chirp}},
        {335, {"hurt5.wav", 580, 380, 200, ToneShape::Chirp}},
        {340, {"ouch1.wav", 300, 180, 200, ToneShape::Chirp}},
        {341, {"ouch2.wav", 320, 190, 200, ToneShape::Chirp}},
        {342, {"ouch3.wav", 340, 200, 200, ToneShape::Chirp}},
        {343, {"ouch4.wav", 360, 210, 200, ToneShape::Chirp}},
        {344, {"ouch5.wav", 380, 220, 200, ToneShape::Chirp}},
        {50, {"splash.wav", 0, 0, 300, ToneShape::Noise}},
        {581, {"bell.wav", 880, 880, 300, ToneShape::Beep}},
        {1487, {"chime.wav", 1320, 1320, 250, ToneShape::Beep}}, // the highest id that plays
    };
    CIndexedFileWriter writer;
    for (const SoundEntry& sound : sounds)
        writer.Put(sound.id, EncodeToneSound(sound.tone));
    AddPair(files, "soundidx.mul", "sound.mul", writer);
}

// Two short melodies of our own and the music configuration that names them; the digital music
// configuration (its MP3 files are made by lame when the directory is written).
void AddMusic(FileSet& files)
{
    // The names used here become file names, and the configuration text below refers to them.
    // Renaming a melody means changing that text as well.
    for (const SampleMelody& sample : SampleMelodies())
        files[std::string("music/") + sample.name + ".mid"] = EncodeMidiMelody(sample.melody);
    const std::string digital = DigitalMusicConfigText();
    files["music/digital/CONFIG.TXT"] = Bytes(digital.begin(), digital.end());
    // Two melodies serve all the listed numbers, so many numbers share a file. Numbers without a
    // line, such as 9 to 37, have no music.
    const std::string config =
        "# music number, then its MIDI file in this folder\n"
        "0 morning.mid\n1 evening.mid\n2 morning.mid\n3 evening.mid\n4 morning.mid\n"
        "5 evening.mid\n6 morning.mid\n7 evening.mid\n8 morning.mid\n"
        "38 evening.mid # combat\n39 evening.mid\n40 evening.mid\n42 evening.mid # death\n"
        "51 evening.mid\n";
    files["music/music.cfg"] = Bytes(config.begin(), config.end());
}

void AddMultis(FileSet& files)
{
    CIndexedFileWriter writer;
    writer.Put(kHouseMultiId, EncodeMulti(SampleHouse()));
    writer.Put(kBoatMultiId, EncodeMulti(SampleBoat()));
    AddPair(files, "multi.idx", "multi.mul", writer);
}

// The fonts are rasterised from GNU Unifont when it is installed, else from the built-in 5x7 font.
void AddFonts(FileSet& files)
{
    // One source feeds the first two fonts, so both are drawn from the same glyphs. Their bytes
    // can differ between machines, depending on whether Unifont is found; the small font does not
    // take the source.
    const CGlyphSource source;
    files["fonts.mul"] = EncodeAsciiFonts(source);
    files["unifont.mul"] = EncodeUnicodeFont(source);
    files["unifont2.mul"] = EncodeSmallUnicodeFont();
}

void AddLanguageFiles(FileSet& files)
{
    for (auto& [name, bytes] : BuildLanguageFiles())
        files[name] = std::move(bytes);
}

void AddTextFiles(FileSet& files)
{
    // Copies the characters alone, without a terminating zero, as the other text files here do.
    for (const TextFile& file : BuildDefTables())
        files[file.name] = Bytes(file.text.begin(), file.text.end());
}

bool EnsureDirectory(const std::string& directory, std::string& error)
{
    // Each missing component in turn, like mkdir -p.
    for (size_t end = 1; end <= directory.size(); ++end)
    {
        if (end != directory.size() && directory[end] != '/')
            continue;
        const std::string part = directory.substr(0, end);
        const std::optional<platform::FileStatus> status = platform::StatPath(part);
        if (status)
        {
            // Something other than a directory stands in the way. Stopping here gives a clearer
            // message than a failed creation further down.
            if (!status->isDirectory)
            {
                error = "'" + part + "' is not a directory";
                return false;
            }
            continue;
        }
        // Components made before a failure stay on disk; nothing is undone.
        int errorCode = 0;
        if (!platform::MakeDirectory(part, &errorCode))
        {
            error = "cannot create '" + part + "': " + std::strerror(errorCode);
            return false;
        }
    }
    return true;
}

} // namespace

// The order of the Add calls does not affect the order of the result, since the map sorts by name.
// It would matter if two of them used the same name: the later one would silently replace the
// earlier.
std::vector<SampleFile> BuildSampleData()
{
    FileSet files;
    AddArt(files);
    AddTileData(files);
    AddFacets(files);
    AddSounds(files);
    AddMultis(files);
    AddPair(files, "anim.idx", "anim.mul", BuildAnimationFiles());
    AddPair(files, "anim2.idx", "anim2.mul", BuildSecondAnimationFiles());
    AddPair(files, "anim3.idx", "anim3.mul", BuildThirdAnimationFiles());
    AddPair(files, "anim4.idx", "anim4.mul", BuildFourthAnimationFiles());
    AddPair(files, "anim5.idx", "anim5.mul", BuildFifthAnimationFiles());
    AddPair(files, "skills.idx", "skills.mul", BuildSkillFiles());
    files["hues.mul"] = EncodeHues();
    files["palette.mul"] = EncodePalette();
    AddTextFiles(files);
    AddFonts(files);
    AddLanguageFiles(files);
    AddMusic(files);
    LightFiles lights = BuildLightFiles();
    files["lightidx.mul"] = std::move(lights.index);
    files["light.mul"] = std::move(lights.shapes);
    const std::string loginConfig = BuildLoginConfig();
    files["login.cfg"] = Bytes(loginConfig.begin(), loginConfig.end());
    files["prof.txt"] = BuildProfessionsFile();
    // The remaining text files (professions, help index) are added here by their own writers.

    std::vector<SampleFile> result;
    // The bytes are moved out because the map is about to be destroyed. The names are keys of the
    // map, hence const, and are copied.
    result.reserve(files.size());
    for (auto& [name, bytes] : files)
        result.push_back({name, std::move(bytes)});
    return result;
}

// Each name listed must match one that BuildSampleData stores, letter for letter. The list is a
// selection: tiledata.mul and hues.mul, for example, are built but not named here.
const std::vector<std::string>& RequiredSampleFiles()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> kRequired = {
        "map0.mul",    "staidx0.mul",  "statics0.mul", "artidx.mul", "art.mul",     "anim.idx",
        "anim.mul",    "soundidx.mul", "sound.mul",    "texidx.mul", "texmaps.mul", "gumpidx.mul",
        "gumpart.mul", "multi.idx",    "multi.mul",    "skills.idx", "skills.mul",  "fonts.mul",
    };
    return kRequired;
}

// Returns false at the first problem, with the reason in error; on success error is left as it
// was. Files written before the failure stay in place, so a failed run can leave a mix of new and
// old files.
bool WriteSampleData(const std::string& directory, const std::vector<SampleFile>& files, std::string& error)
{
    // Without this check an empty name would pass EnsureDirectory, and the paths would begin at
    // the root, such as "/art.mul".
    if (directory.empty())
    {
        error = "no directory given";
        return false;
    }
    if (!EnsureDirectory(directory, error))
        return false;
    for (const SampleFile& file : files)
    {
        const std::string path = directory + "/" + file.name;
        // A slash beyond the directory's own length means that the file name has a folder in it.
        // With "out" and "music/music.cfg" the last slash is at 9, past 3, so "out/music" is
        // created first. For "art.mul" it is at 3 and nothing more is needed.
        if (const size_t slash = path.rfind('/');
            slash > directory.size() && !EnsureDirectory(path.substr(0, slash), error))
            return false;
        int errorCode = 0;
        // Replacement is atomic for a single file, not for the set.
        if (!platform::ReplaceFileAtomically(path, file.bytes, &errorCode))
        {
            error = "cannot write '" + path + "': " + std::strerror(errorCode);
            return false;
        }
    }
    return true;
}

} // namespace sampledata
