#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <span>

// A picture that never takes the mouse: its own pixels (given, or a gump art drawn into them), or with
// m_drawArt a static art graphic. The weather's particles are small ones.
class CDumbGump : public CGump
{
public:
    // pixels, when given, hold width x height values; artId -1 draws no gump art into the picture.
    CDumbGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height, int32_t artGraphic,
              std::span<const uint16_t> pixels, int32_t artId);

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t, int32_t) override { return false; }
    [[nodiscard]] bool IsDisposable() const override { return false; }

    int32_t m_drawArt = 0;
    // Drawn three parts picture to one part what lies under it.
    int32_t m_translucent = 0;
    int32_t m_artGraphic = 0;
};

// A weather particle: 3 x 3 pixels placed in the game area.
class CWeatherParticleGump : public CDumbGump
{
public:
    static constexpr int32_t kSide = 3;
    CWeatherParticleGump(int32_t x, int32_t y, std::span<const uint16_t> pixels);
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
};
