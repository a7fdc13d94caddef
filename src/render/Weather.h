#pragma once

#include <array>
#include <cstdint>

class CWeatherParticleGump;

// Rain, storms and snow: up to 70 particle gumps over the game area, moved each world step and fading by
// themselves; storms strike lightning and roll thunder, snow has wind gusts. Main thread only.
constexpr int32_t kMaxWeatherParticles = 70;
constexpr uint8_t kWeatherNone = 255;
constexpr uint8_t kWeatherRain = 0;
constexpr uint8_t kWeatherSnow = 2;
constexpr int32_t kRainStartParticles = 23;
constexpr int32_t kWeatherDecaySteps = 360;
constexpr int32_t kThunderSteps = 90;

struct WindGust
{
    bool active = false;
    int32_t maximum = 0;
    int32_t step = 0;
    int32_t wind = 0; // pixels
    int32_t duration = 0;
    int32_t timer = 0;
};

struct WeatherState
{
    uint8_t kind = kWeatherNone;
    uint8_t requested = 0;
    uint8_t intensity = 0;
    uint8_t temperature = 0; // kept as the server sends it
    std::array<CWeatherParticleGump*, kMaxWeatherParticles> particles{};
    int32_t particleCount = 0;
    uint32_t decayTimer = 0;
    uint32_t thunderTimer = 0;
    WindGust gust;
};
extern WeatherState g_weather;

// Start-up: no weather, no particles, timers 0.
bool InitWeather();
// Exit list: the particles still in the gump list are deleted.
void DestroyWeatherParticles();
// The Weather packet: type and count as sent (count capped at 70).
void SetWeather(uint8_t type, uint8_t count, uint8_t temperature);
// Once per world step.
void StepWeather();
// Ends the weather at once (the player was placed anew).
void ClearWeather();
// Moves every particle with the view's scroll.
void ShiftWeatherParticles(int32_t dx, int32_t dy);

// Lightning over the map and thunder and wind sounds (storms).
void StrikeLightning();
void PlayThunderSound();
void PlayWindSound();
