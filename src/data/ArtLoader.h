#pragma once

#include <array>
#include <cstdint>

// One record served by an art accessor; overwritten by that accessor's next call.
struct RecordHolder
{
    const uint8_t* data = nullptr;
    int32_t length = 0;
    uint32_t extra = 0;
};

// One animation frame; overwritten by the next frame load.
struct AnimationFrame
{
    const uint8_t* pixelData = nullptr; // the frame's runs, after its header
    int32_t groupLength = 0;
    uint32_t groupExtra = 0;
    std::array<uint16_t, 256> palette{};
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t width = 0;
    int32_t height = 0;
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

    // Frame frameNumber of the animation group (honouring the alternate file selector). The group's frame
    // count goes to frameCount; a frame number at or above it becomes 0. Null when the group or the frame
    // is missing or does not decode.
    [[nodiscard]] const AnimationFrame* LoadAnimationGroupFrame(int32_t groupIndex, int32_t& frameNumber,
                                                                uint32_t& frameCount);

private:
    RecordHolder m_land;
    RecordHolder m_static;
    RecordHolder m_gump;
    AnimationFrame m_frame;
};

[[nodiscard]] CArtLoader& GetArtLoader();

// The action a body falls back to when its group is missing: by mob type, 1 for monsters, 2 for sea
// monsters and animals, none (-1) for equipment, 4 for people and anything else.
[[nodiscard]] int32_t GetSubstituteAction(int32_t body);

// Art data of an art id: land below 0x4000, static art from 0x4000. Null when there is none.
[[nodiscard]] const uint8_t* GetArtImage(int32_t artId);
// GetArtImage(id & 0x7FFF), or the picture of art 0 when that has none.
[[nodiscard]] const uint8_t* GetArtImageOrDefault(int32_t artId);
