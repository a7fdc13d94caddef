/*
 * Fades world art around a movable circle so that the player stays visible behind it. The setters
 * store a radius and a centre, and UpdateCircleTrans derives the remaining values that the
 * occlusion test and the blending read. Drawing passes each clipped run through the circle, mixing
 * drawn and existing pixels by squared distance from the centre.
 */
#include "render/CircleOfTransparency.h"

#include "app/OptionTables.h"
#include "render/ArtDrawing.h"
#include "render/BackBuffer.h"
#include "render/DrawTarget.h"
#include "render/Projection.h"
#include "render/WorldObject.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"

#include <algorithm>
#include <bit>

namespace
{

constexpr int32_t kMinRadius = 2;
constexpr int32_t kMaxRadius = 256;
// Never faded (the graphics of this range stay as they are).
constexpr uint16_t kFirstKeptGraphic = 6038;
constexpr uint16_t kLastKeptGraphic = 6066;
// Tops up to this far above the player do not hide it.
constexpr int32_t kLowTop = 5;

// A changed radius or centre takes effect after UpdateCircleTrans, which refreshes the derived
// fields.
CircleOfTransparency g_circle;

// Runs the circle's rule over one clipped run on view row y at column x.
void CircleRun(SpanRoutine span, uint16_t* destination, const uint16_t* source, int32_t count, int32_t x,
               int32_t y)
{
    const CircleOfTransparency& c = g_circle;
    const int32_t dy = y - c.centreY;
    // The whole row misses the circle, so the run is drawn in one call.
    if (dy * dy > c.radiusSquared)
    {
        span(destination, source, count);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t dx = x + i - c.centreX;
        const int32_t q = dx * dx + dy * dy;
        if (q > c.radiusSquared)
        {
            span(destination + i, source + i, 1);
            continue;
        }
        // The routine draws on a copy, so the old screen pixel is still there to blend with. A
        // pixel it leaves alone blends with itself and stays the same.
        uint16_t drawn = destination[i];
        span(&drawn, source + i, 1);
        destination[i] = BlendThroughCircle(drawn, destination[i], q);
    }
}

} // namespace

const CircleOfTransparency& GetCircleTrans()
{
    return g_circle;
}

void ResetCircleTrans()
{
    g_circle.radius = 64;
    g_circle.centreX = GetGameAreaWidth() / 2;
    g_circle.centreY = GetGameAreaHeight() / 2;
    UpdateCircleTrans();
}

void SetCircleTransRadius(int32_t radius)
{
    // The lower limit also keeps the divisor in BlendThroughCircle above zero.
    g_circle.radius = std::clamp(radius, kMinRadius, kMaxRadius);
    UpdateCircleTrans();
}

void SetCircleTransCentre(int32_t x, int32_t y)
{
    // The outer max wins, so an area of width 0 gives 0 and not -1.
    g_circle.centreX = std::max(0, std::min(x, GetGameAreaWidth() - 1));
    g_circle.centreY = std::max(0, std::min(y, GetGameAreaHeight() - 1));
    UpdateCircleTrans();
}

void UpdateCircleTrans()
{
    CircleOfTransparency& c = g_circle;
    c.radiusSquared = c.radius * c.radius;
    const auto r = static_cast<uint32_t>(c.radiusSquared);
    // Radius 64 gives 4096 and shift 12; radius 50 gives 2500 and 0, which means divide.
    c.shift = std::has_single_bit(r) ? std::countr_zero(r) : 0;
    const int32_t reach = c.radius + 1;
    c.bounds = {c.centreX - reach, c.centreY - reach, c.centreX + reach, c.centreY + reach};
}

bool IsCircleTransOn()
{
    return GetToggleOption(u"UseCircleTrans") != 0;
}

bool OccludesPlayer(const CWorldObject& object)
{
    if (object.IsRemovedWithCell() || g_playerMobile == nullptr)
        return false;
    if (object.IsStaticKind())
    {
        // The unchecked cast requires that objects of static kind reaching this point are
        // CStaticObject.
        const uint16_t graphic = static_cast<const CStaticObject&>(object).GetGraphic();
        if (graphic >= kFirstKeptGraphic && graphic <= kLastKeptGraphic)
            return false;
    }
    // With equal z, a height of 5 does not hide the player, but 6 does.
    if (object.GetZ() + object.GetHeight() - g_playerMobile->GetZ() <= kLowTop)
        return false;
    const Rectangle& r = object.GetRect();
    const Rectangle view{r.left - GetViewScrollX(), r.top - GetViewScrollY(), r.right - GetViewScrollX(),
                         r.bottom - GetViewScrollY()};
    const Rectangle& b = g_circle.bounds;
    // Tests the circle's bounding box, so an object near its corner counts without touching the
    // circle.
    return view.left < b.right && b.left < view.right && view.top < b.bottom && b.top < view.bottom;
}

uint16_t BlendThroughCircle(uint16_t source, uint16_t destination, int32_t q)
{
    const int32_t big = g_circle.radiusSquared;
    const int32_t shift = g_circle.shift;
    const auto channel = [&](int32_t at)
    {
        const int32_t s = (source >> at) & 31;
        const int32_t d = (destination >> at) & 31;
        // Needs q between 0 and big: the centre shows just the destination, the rim just the
        // source. With radius 64 and q = 1024, source 31 over 0 gives 31744 >> 12 = 7.
        const int32_t sum = q * s + (big - q) * d;
        return (shift != 0 ? sum >> shift : sum / big) << at;
    };
    return static_cast<uint16_t>(channel(10) | channel(5) | channel(0));
}

void DrawArtThroughCircle(SpanRoutine span, const StaticArtImage* image, const Rectangle& clip, int32_t x,
                          int32_t y)
{
    if (image == nullptr || span == nullptr)
        return;
    ForEachClippedArtRun(
        *image, clip, x, y,
        [span](uint16_t* destination, const uint16_t* source, int32_t count, int32_t screenX, int32_t screenY)
        { CircleRun(span, destination, source, count, screenX, screenY); });
}
