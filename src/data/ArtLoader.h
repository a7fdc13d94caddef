#pragma once

#include "render/BodyAnimation.h"
#include "render/ImageFormats.h"

#include <array>
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

class CMobile;

// One record served by an art accessor; overwritten by that accessor's next call.
struct RecordHolder
{
    const uint8_t* data = nullptr;
    int32_t length = 0;
    uint32_t extra = 0;
};

// One animation frame; valid until the next frame load.
struct AnimationFrame
{
    std::array<uint16_t, 256> palette{};
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t width = 0;
    int32_t height = 0;
    AnimationFrameRuns runs; // the frame's runs, checked
    // Stands for this palette and these runs: no other bytes are ever given the same key, so what was
    // derived from them under it needs no comparison.
    uint64_t key = 0;
};

inline constexpr int32_t kLandArtCount = 0x4000;
inline constexpr int32_t kStaticArtCount = 0x10000 - 0x4000;

// The typed accessors the renderer uses. Pointers point into mapped views (see WriteIndexedRecord).
class CArtLoader
{
public:
    [[nodiscard]] const RecordHolder* GetLandArtEntry(int32_t id);
    [[nodiscard]] const RecordHolder* GetStaticArtEntry(int32_t id);
    [[nodiscard]] const RecordHolder* GetGumpArtEntry(int32_t id);

    // The frame of a mobile's body (or of its mount or a worn item): ResolveBodyAnimation chooses the group
    // and frame (the resolved body goes to resolvedBody when given), the group comes from the animation
    // files, its frame count is stored in the mobile and a frame at or past it becomes 0. With retry, a body
    // whose group is missing shows its type's substitute action (written into action) once, at frame 0;
    // equipment has none. Null when nothing can be shown.
    [[nodiscard]] const AnimationFrame* LoadAnimationFrame(const BodyAnimationRequest& request,
                                                           int16_t& action, int32_t& groupIndex,
                                                           int32_t& frame, CMobile* mobile,
                                                           int32_t* resolvedBody, bool retry);

    // Frame frameNumber of the animation group (honouring the alternate file selector). The group's frame
    // count goes to frameCount; a frame number at or above it becomes 0. Null when the group or the frame
    // is missing or does not decode.
    [[nodiscard]] const AnimationFrame* LoadAnimationGroupFrame(int32_t groupIndex, int32_t& frameNumber,
                                                                uint32_t& frameCount);
    // The same without the wrap: null also for a frame past the count. frameCount is 0 when there is no
    // group; body names the log line of a damaged group or frame, once per body.
    [[nodiscard]] const AnimationFrame* LoadBodyGroupFrame(int32_t groupIndex, int32_t frameNumber,
                                                           uint32_t& frameCount, int32_t body);

    // Tests: a body reported damaged in files since closed is reported again.
    void ForgetReportedBodiesForTests() { m_reportedBodies.clear(); }

private:
    static constexpr int32_t kAnimationGroupHeaderSize = 516; // the palette and the frame count
    // A frame read from a group record, kept while the data files' generation stands: until it moves, the
    // bytes at the record's address stay as they were, so the frame read from them would be the same.
    struct KeptFrame
    {
        const uint8_t* group = nullptr;
        size_t groupSize = 0;
        uint32_t frameNumber = 0;
        uint64_t generation = 0;
        uint64_t lastUse = 0;
        AnimationFrame frame;
    };
    // Two entries for each of kKeptSets buckets of record address and frame number.
    static constexpr size_t kKeptSets = 256;

    // The group record, empty when there is none or it is too short to hold its header.
    [[nodiscard]] std::span<const uint8_t> FetchAnimationGroup(int32_t groupIndex, int32_t body);
    [[nodiscard]] const AnimationFrame* DecodeAnimationFrame(std::span<const uint8_t> group,
                                                             int32_t frameNumber, int32_t groupIndex,
                                                             int32_t body);
    void ReportDamagedBody(int32_t body, int32_t groupIndex, const char* why);

    RecordHolder m_land;
    RecordHolder m_static;
    RecordHolder m_gump;
    std::vector<KeptFrame> m_kept = std::vector<KeptFrame>(2 * kKeptSets);
    uint64_t m_clock = 0;
    std::unordered_set<int32_t> m_reportedBodies;
};

[[nodiscard]] CArtLoader& GetArtLoader();

// The action a body falls back to when its group is missing: by mob type, 1 for monsters, 2 for sea
// monsters and animals, none (-1) for equipment, 4 for people and anything else.
[[nodiscard]] int32_t GetSubstituteAction(int32_t body);

// Art data of an art id: land below 0x4000, static art from 0x4000. Null when there is none.
[[nodiscard]] const uint8_t* GetArtImage(int32_t artId);
// GetArtImage(id & 0x7FFF), or the picture of art 0 when that has none.
[[nodiscard]] const uint8_t* GetArtImageOrDefault(int32_t artId);
