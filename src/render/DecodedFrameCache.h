#pragma once

#include "render/ImageFormats.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Animation frames as the drivers draw them: the runs grouped by row and their colours looked up once, kept
// for the frames drawn again and again. An entry is found by the address of its runs and used only while
// its copy of the run bytes (and of the palette and hue ramp its colours came from) still equals what it is
// asked for, so new data at an old address is decoded afresh. A loaded frame's key (see AnimationFrame)
// stands for its bytes: an entry that holds them under that key needs no comparison. Main thread only.

struct DecodedRun
{
    int32_t column = 0;
    int32_t count = 0;
    uint32_t pixel = 0; // index of its first colour
};

// Consecutive runs on one frame row: runs [firstRun, endRun).
struct DecodedRow
{
    int32_t row = 0;
    uint32_t firstRun = 0;
    uint32_t endRun = 0;
};

// The runs of one picture (the frame itself, or its shadow) placed in their bounding box, for drawing when
// the whole box is inside the area: a run starts offset[m] columns right of the box's left edge on box row
// `row` (m = 1 mirrored, its pixels then going right to left). Runs that do not overlap may be drawn in any
// order, so they are sorted by length: each length's steps then repeat run after run.
struct PlacedRun
{
    int32_t row = 0;
    std::array<int32_t, 2> offset{};
    int32_t count = 0;
    uint32_t pixel = 0;
};

struct PlacedRuns
{
    // The box from the anchor: rows [top, bottom), columns [left[m], right[m]).
    int32_t top = 0;
    int32_t bottom = 0;
    std::array<int32_t, 2> left{};
    std::array<int32_t, 2> right{};
    std::vector<PlacedRun> runs;
    // Runs on a row overlap, so their order matters: drawn row by row instead.
    bool overlapping = false;
};

class CDecodedFrame
{
public:
    // Holds exactly these bytes: known by the key (0 for none) they were decoded or last compared under,
    // else by comparing them.
    [[nodiscard]] bool Holds(std::span<const uint8_t> runBytes, uint64_t key);
    void Decode(const AnimationFrameRuns& runs, uint64_t key);

    [[nodiscard]] std::span<const DecodedRow> Rows() const { return m_rows; }
    [[nodiscard]] std::span<const DecodedRun> Runs() const { return m_runs; }
    [[nodiscard]] const PlacedRuns& Body() const { return m_body; }
    [[nodiscard]] const PlacedRuns& Shadow() const { return m_shadow; }
    // The colour of every covered pixel, in run order, by the mode's colour rule (see DrawAnimationFrame);
    // the darkening modes keep the palette colour, as their rule needs the destination. The palette's key
    // (0 for none) spares comparing it with the one the colourings came from.
    [[nodiscard]] std::span<const uint16_t> Colours(uint32_t mode, const std::array<uint16_t, 256>& palette,
                                                    uint64_t paletteKey, std::span<const uint16_t, 32> ramp);

    // The runs tile their bytes exactly, with no end marker among them: what the reader would accept.
    [[nodiscard]] bool IsWholeRunList() const { return m_whole; }
    [[nodiscard]] const uint8_t* Address() const { return m_address; }
    [[nodiscard]] size_t Size() const { return m_source.size(); }
    // The heap memory the entry holds: its decoded runs, and with its colourings.
    [[nodiscard]] size_t DecodedBytes() const;
    [[nodiscard]] size_t HeldBytes() const;
    uint64_t lastUse = 0;

private:
    // The colourings share one palette (a frame's palette is its group's): another palette drops them all.
    struct Colouring
    {
        uint32_t key = 0; // the hue entry and grey-only bit, or 0 for the palette's own colours
        std::array<uint16_t, 32> ramp{};
        std::vector<uint16_t> colours;
        uint64_t lastUse = 0;
        bool used = false;
    };
    static constexpr size_t kColourings = 16;
    // The colourings kept of one frame hold at most this many bytes (one always fits, as a kept frame
    // has at most half as many pixels).
    static constexpr size_t kColouringBytes = 32 * 1024;
    [[nodiscard]] size_t KeptColourings() const;
    void DropColourings();

    const uint8_t* m_address = nullptr;
    uint64_t m_key = 0;
    std::vector<uint8_t> m_source;
    std::vector<uint8_t> m_indices;
    std::vector<DecodedRow> m_rows;
    std::vector<DecodedRun> m_runs;
    PlacedRuns m_body;
    PlacedRuns m_shadow;
    bool m_whole = false;
    std::array<uint16_t, 256> m_palette{};
    bool m_hasPalette = false;
    uint64_t m_paletteKey = 0;
    std::array<Colouring, kColourings> m_colourings;
    uint64_t m_uses = 0;
};

// The decoded form of the runs, decoded now unless a kept entry still holds exactly these bytes (key as for
// Holds). A frame too large to keep is decoded into `large`, which the caller frees when it is done.
[[nodiscard]] CDecodedFrame& DecodedFrameOf(const AnimationFrameRuns& runs, uint64_t key,
                                            std::unique_ptr<CDecodedFrame>& large);
// The heap memory the kept entries hold, all told.
[[nodiscard]] size_t DecodedFramesHeldBytes();
// The runs a kept entry checked at the start of data, if their bytes and the end marker after them are
// still there; the reader's answer without walking the runs again.
[[nodiscard]] std::optional<AnimationFrameRuns> FindCheckedFrameRuns(std::span<const uint8_t> data);
