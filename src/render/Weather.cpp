/*
 * Keeps rain and snow as a fixed table of small gumps, with a second table holding the life and
 * speed of each slot. SetWeather turns a packet into a kind, a wanted count and a first batch of
 * particles; StepWeather then brings the particle count towards the wanted one, ages the weather,
 * rolls thunder in rain and moves the particles. The gump list may lose a particle without notice
 * here, so a stored pointer is looked up in that list before it is used. Random values come from
 * RandomBelow in a fixed order, and reordering the draws changes what a given seed produces.
 */
#include "render/Weather.h"

#include "app/ClientState.h"
#include "comm/SystemMessages.h"
#include "core/ClientConfig.h"
#include "gump/DumbGump.h"
#include "gump/GumpArt.h"
#include "gump/GumpManager.h"
#include "media/SoundEffects.h"
#include "render/BackBuffer.h"
#include "render/GraphicEffects.h"

#include <algorithm>

WeatherState g_weather;

namespace
{

// Both patterns run row after row: pixel (x, y) is element y * kSide + x.
constexpr std::array<uint16_t, 9> kRainPixels = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E,
                                                 0x01A5, 0x001E, 0x001E, 0x01A5};
constexpr std::array<uint16_t, 9> kSnowPixels = {0x001E, 0x7FFF, 0x001E, 0x7FFF, 0x7FFF,
                                                 0x7FFF, 0x001E, 0x7FFF, 0x001E};
constexpr int32_t kSnowPictureArt = 6000;
// Only tested for existence: without this art no snow particle is made.
constexpr int32_t kSnowNeedsArt = 6001;
constexpr int32_t kSnowStartSound = 22;
constexpr int32_t kLightningSound = 41;
// Storm sounds and bolts come from this map row (absolute, not around the player).
constexpr int32_t kStormY = 103;
constexpr int32_t kStormZ = 4;
constexpr int32_t kThunderSound = 40;
// Wind picks this sound or one of the next two, so 20, 21 or 22.
constexpr int32_t kFirstWindSound = 20;

// The particle's own fields beside its gump.
struct ParticleMotion
{
    // Moves left before the particle is put somewhere new.
    int32_t life = 0;
    // Pixels to the left per move, before wind is added.
    int32_t speedX = 0;
    int32_t speedY = 0;
};
// Shares its slot numbers with g_weather.particles; an entry means something only while that slot
// holds a gump.
std::array<ParticleMotion, kMaxWeatherParticles> g_motion{};
// Shared by all snow: the built-in pattern until a respawning flake replaces it with art pixels.
std::array<uint16_t, 9> g_snowPicture = kSnowPixels;

bool IsInGumpList(const CGump* gump)
{
    // Compares addresses and never reads through the argument, so it can be asked about a gump
    // that may already be gone.
    for (const CGump* g = g_topGump; g != nullptr; g = g->m_next)
        if (g == gump)
            return true;
    return false;
}

int32_t RandomInt(int32_t n)
{
    // A negative bound would wrap to a huge unsigned one (-1 to 4294967295), so it is raised to 0
    // first.
    return static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(std::max(n, 0))));
}

// x is drawn before y: as two arguments of one call their order would be the compiler's choice, and the
// same seed would scatter the particles differently from one build to the next.
void MoveToRandomPlace(CWeatherParticleGump& particle, int32_t width, int32_t height)
{
    const int32_t x = RandomInt(width);
    const int32_t y = RandomInt(height);
    particle.MoveTo(x, y, false);
}

void EmptySlot(int32_t slot)
{
    // The pointer, the motion and the count change together; this test keeps an already empty slot
    // from lowering the count twice.
    if (g_weather.particles[slot] == nullptr)
        return;
    g_weather.particles[slot] = nullptr;
    g_motion[slot] = {};
    --g_weather.particleCount;
}

void DeleteSlot(int32_t slot)
{
    CWeatherParticleGump* particle = g_weather.particles[slot];
    if (particle == nullptr)
        return;
    // A gump that has left the list is only forgotten, since deleting one that is already gone
    // would be undefined behaviour.
    if (IsInGumpList(particle))
        delete particle;
    EmptySlot(slot);
}

void DeleteAllParticles()
{
    for (int32_t slot = 0; slot < kMaxWeatherParticles; ++slot)
        DeleteSlot(slot);
    g_weather.particleCount = 0;
}

void RemoveFirstParticle()
{
    for (int32_t slot = 0; slot < kMaxWeatherParticles; ++slot)
        if (g_weather.particles[slot] != nullptr)
        {
            DeleteSlot(slot);
            return;
        }
}

// Art 6000's top-left 3 x 3 pixels, when it exists.
void RedrawSnowPicture()
{
    // Without the art the last picture stays in use.
    if (GetGumpArtImage(kSnowPictureArt) == nullptr)
        return;
    for (int32_t y = 0; y < CWeatherParticleGump::kSide; ++y)
        for (int32_t x = 0; x < CWeatherParticleGump::kSide; ++x)
            g_snowPicture[static_cast<size_t>(y * CWeatherParticleGump::kSide + x)] =
                GetGumpArtPixel(kSnowPictureArt, x, y);
}

void PaintParticle(CWeatherParticleGump& particle, const std::array<uint16_t, 9>& pixels)
{
    PixelBlock* block = particle.Frame(0);
    if (block == nullptr)
        return;
    // The smaller of block and pattern bounds the loop, so neither is overrun.
    for (int32_t y = 0; y < std::min<int32_t>(block->height, CWeatherParticleGump::kSide); ++y)
        for (int32_t x = 0; x < std::min<int32_t>(block->width, CWeatherParticleGump::kSide); ++x)
            block->Row(y)[x] = pixels[static_cast<size_t>(y * CWeatherParticleGump::kSide + x)];
}

void AddParticle(bool snow)
{
    if (g_weather.intensity > kMaxWeatherParticles)
        return;
    // The count then stays short of the requested one, and StepWeather tries again on its next
    // step.
    if (snow && GetGumpArtImage(kSnowNeedsArt) == nullptr)
        return;
    const auto empty = std::find(g_weather.particles.begin(), g_weather.particles.end(), nullptr);
    if (empty == g_weather.particles.end())
        return;
    const int32_t x = RandomInt(GetGameAreaWidth());
    const int32_t y = RandomInt(GetGameAreaHeight());
    auto* particle = new CWeatherParticleGump(x, y, snow ? g_snowPicture : kRainPixels);
    const auto slot = static_cast<size_t>(empty - g_weather.particles.begin());
    *empty = particle;
    ++g_weather.particleCount;
    // A braced list is evaluated left to right, so life, speedX and speedY are drawn in that
    // order.
    if (snow)
        g_motion[slot] = {40 + RandomInt(40), 2 + RandomInt(4), 2 + RandomInt(4)};
    else
        g_motion[slot] = {10 + RandomInt(10), 16, 16};
    // Until the gump is linked here, DeleteSlot would drop its pointer without deleting it.
    AddGump(particle, nullptr);
}

void AddParticles(bool snow, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        AddParticle(snow);
}

void EndWeather()
{
    // Counts and timers keep their values: StepWeather does not read them while the kind is none,
    // and a packet that starts weather sets them again.
    g_weather.kind = kWeatherNone;
    DeleteAllParticles();
}

void RollThunder()
{
    // Of the values 0 to 99, the 20 below 20 strike, the 9 above 90 only thunder, and the other 71
    // do nothing.
    const uint32_t r = RandomBelow(100);
    if (r < 20)
        StrikeLightning();
    else if (r > 90)
        PlayThunderSound();
}

void StepGust()
{
    // Runs once per moved flake, not once per step, so gust times count flake moves: with 70
    // flakes a duration of 15000 lasts about 214 steps.
    WindGust& gust = g_weather.gust;
    if (!gust.active)
    {
        if (RandomBelow(25000) != 10)
            return;
        gust = {true, RandomInt(10), 2, 0, 15000 + RandomInt(500), 0};
        PlayWindSound();
        return;
    }
    ++gust.timer;
    // The wind changes by step every 100 moves. With maximum 7 it goes 2, 4, 6, 7 and stays there
    // until the second half of the gust.
    if (gust.timer % 100 == 0)
        gust.wind = std::clamp(gust.wind + gust.step, 0, gust.maximum);
    // Past the middle the wind falls by 2 at a time. At least 7500 moves remain, and a maximum of
    // 9 needs only 500, so it reaches 0 well before the gust ends.
    if (gust.timer > gust.duration / 2 && gust.step > 0)
        gust.step = -gust.step;
    if (gust.timer > gust.duration)
    {
        gust.active = false;
        gust.timer = 0;
        gust.duration = 0;
    }
}

void MoveParticle(int32_t slot, bool snow)
{
    CWeatherParticleGump& particle = *g_weather.particles[slot];
    ParticleMotion& motion = g_motion[slot];
    // The wind is shared by all particles and must be settled before x is worked out; rain clears
    // what an earlier snow gust left.
    if (snow)
        StepGust();
    else
        g_weather.gust.wind = g_weather.gust.step = 0;
    --motion.life;
    const int32_t x = particle.GetX() - motion.speedX - g_weather.gust.wind;
    const int32_t y = particle.GetY() + motion.speedY;
    // The new speed counts from the next move, as x is already fixed.
    if (snow && RandomBelow(10) == 2)
        motion.speedX += RandomInt(2) - 1;
    const int32_t width = GetGameAreaWidth();
    const int32_t height = GetGameAreaHeight();
    // A particle that is spent or outside the area is reused in its slot, so the count stays the
    // same. Rain with life 10 moves 9 times, 144 pixels each way, and is placed anew on the tenth.
    if (motion.life > 0 && x >= 0 && x < width && y >= 0 && y < height)
    {
        particle.MoveTo(x, y, false);
        return;
    }
    if (snow)
    {
        motion.speedX = 2 + RandomInt(4);
        motion.speedY = 2 + RandomInt(4);
        MoveToRandomPlace(particle, width, height);
        motion.life = 40 + RandomInt(40);
        RedrawSnowPicture();
        PaintParticle(particle, g_snowPicture);
    }
    else
    {
        MoveToRandomPlace(particle, width, height);
        motion.life = 10 + RandomInt(10);
    }
}

// The storm's column, drawn afresh for each strike and sound.
int32_t StormX()
{
    return 22 + RandomInt(30);
}

void PlayAtStormPosition(int32_t sound, int32_t x)
{
    PlayWorldSoundEffect(sound, x, kStormY, 1.0f, false, 0, true);
}

} // namespace

bool InitWeather()
{
    g_weather.kind = kWeatherNone;
    // Pointers are cleared without deleting, so this must run before any particle exists; later it
    // would leave live gumps that no slot moves or removes.
    g_weather.particles.fill(nullptr);
    g_motion.fill({});
    g_weather.particleCount = 0;
    g_weather.requested = g_weather.intensity = 0;
    g_weather.decayTimer = g_weather.thunderTimer = 0;
    g_weather.gust = {};
    return true;
}

void DestroyWeatherParticles()
{
    // The kind is kept, so a later StepWeather could add particles again.
    DeleteAllParticles();
}

void SetWeather(uint8_t type, uint8_t count, uint8_t temperature)
{
    if (g_clientConfig.filterWeather)
        return;
    g_weather.decayTimer = 0;
    g_weather.thunderTimer = 0;
    // Such a packet only restarts the two timers, which puts off the next decay and the next
    // thunder roll.
    if (type == 0xFE)
        return;
    g_weather.temperature = temperature;
    const auto capped = static_cast<uint8_t>(std::min<int32_t>(count, kMaxWeatherParticles));
    g_weather.requested = capped;
    if (g_weather.kind == kWeatherNone)
    {
        switch (type)
        {
        // Rain starts with 23 particles whatever the count; StepWeather then adds or removes one
        // per step. A count of 70 is reached after 47 more steps.
        case 0:
            ShowSystemMessage(0, 3, "It begins to rain.");
            g_weather.kind = kWeatherRain;
            g_weather.intensity = kRainStartParticles;
            AddParticles(false, kRainStartParticles);
            break;
        case 1:
            ShowSystemMessage(0, 3, "A fierce storm approaches.");
            PlayThunderSound();
            g_weather.kind = kWeatherRain;
            g_weather.intensity = capped;
            AddParticles(false, capped);
            break;
        case 2:
            ShowSystemMessage(0, 3, "It begins to snow.");
            PlaySoundEffect(kSnowStartSound, 0, 0, false, 0, true);
            g_weather.kind = kWeatherSnow;
            g_weather.intensity = capped;
            AddParticles(true, capped);
            break;
        // The kind stays none, so no particles follow.
        case 3:
            ShowSystemMessage(0, 3, "A storm is brewing.");
            PlayThunderSound();
            break;
        default:
            break;
        }
        return;
    }
    if (type == 3)
    {
        StrikeLightning();
        return;
    }
    if (type == 0xFF)
        EndWeather();
    // The difference is taken from intensity, which decay may have lowered below the real particle
    // count; StepWeather evens out the rest one per step.
    if (capped > g_weather.intensity)
        AddParticles(type != 0, capped - g_weather.intensity);
    else
        for (int32_t i = capped; i < g_weather.intensity; ++i)
            RemoveFirstParticle();
    g_weather.intensity = capped;
}

void StepWeather()
{
    if (g_weather.kind == kWeatherNone)
    {
        DeleteAllParticles();
        return;
    }
    // Read before decay can end the weather, so this step still moves the particles as what they
    // were; the next step deletes them.
    const bool snow = g_weather.kind == kWeatherSnow;
    if (g_weather.particleCount < g_weather.requested)
        AddParticle(snow);
    else if (g_weather.particleCount > g_weather.requested)
        RemoveFirstParticle();

    // Fires on every 361st step without a packet. Intensity 23 drops by 2 eleven times to 1, and
    // the twelfth time ends the weather, after 4332 steps. The requested count does not decay, so
    // particles do not thin out meanwhile.
    if (++g_weather.decayTimer > kWeatherDecaySteps)
    {
        g_weather.decayTimer = 0;
        if (g_weather.intensity <= 2)
        {
            g_weather.intensity = 0;
            g_weather.kind = kWeatherNone;
        }
        else
            g_weather.intensity = static_cast<uint8_t>(g_weather.intensity - 2);
    }
    if (++g_weather.thunderTimer > kThunderSteps)
    {
        g_weather.thunderTimer = 0;
        if (g_weather.kind == kWeatherRain)
            RollThunder();
    }
    for (int32_t slot = 0; slot < kMaxWeatherParticles; ++slot)
    {
        if (g_weather.particles[slot] == nullptr)
            continue;
        // Must come before MoveParticle, which reads through the pointer. The freed slot lowers
        // the count, so a later step can refill it.
        if (!IsInGumpList(g_weather.particles[slot]))
        {
            EmptySlot(slot);
            continue;
        }
        MoveParticle(slot, snow);
    }
}

void ClearWeather()
{
    EndWeather();
}

void ShiftWeatherParticles(int32_t dx, int32_t dy)
{
    // A particle may be pushed outside the game area here; MoveParticle tests the bounds on its
    // next move.
    for (CWeatherParticleGump* particle : g_weather.particles)
        if (particle != nullptr && IsInGumpList(particle))
            particle->MoveTo(particle->GetX() + dx, particle->GetY() + dy, false);
}

void StrikeLightning()
{
    // One column serves both calls, so the sound comes from where the bolt lands.
    const int32_t x = StormX();
    CreateLightningAtLocation(x, kStormY, kStormZ);
    PlayAtStormPosition(kLightningSound, x);
}

void PlayThunderSound()
{
    PlayAtStormPosition(kThunderSound, StormX());
}

void PlayWindSound()
{
    // The sound is drawn before the column.
    const int32_t sound = kFirstWindSound + RandomInt(3);
    PlayAtStormPosition(sound, StormX());
}
