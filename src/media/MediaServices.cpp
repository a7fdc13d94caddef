#include "media/MediaServices.h"

#include "app/OptionTables.h"

#include <algorithm>

namespace
{

struct MediaState
{
    bool soundOn = false;
    bool musicOn = false;
    int32_t soundVolume = 255;
    int32_t musicVolume = 255;
    bool soundOpen = false;
    bool musicOpen = false;
};

MediaState g_media;

} // namespace

void InitSoundDefaults()
{
    g_media.soundOn = GetToggleOption(u"Sound") != 0;
    g_media.soundVolume = std::clamp(GetNumberOption(u"SoundVol"), 0, 255);
}

void InitSound()
{
    g_media.soundOpen = true;
}

void InitMusic()
{
    g_media.musicOn = GetToggleOption(u"Music") != 0;
    g_media.musicVolume = std::clamp(GetNumberOption(u"MusicVol"), 0, 255);
    g_media.musicOpen = true;
}

void ShutdownSound()
{
    g_media.soundOpen = false;
}

void ShutdownMusic()
{
    g_media.musicOpen = false;
}

void ServiceSound() {}

void PlaySoundEffect(uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void PlaySoundEffectIfEnabled(uint16_t sound, int32_t pan, int32_t volume)
{
    if (g_media.soundOn)
        PlaySoundEffect(sound, pan, volume, 0, 0, 0);
}

void PlayWorldSoundEffect(uint16_t, int32_t, int32_t, int32_t, double, int32_t, int32_t, int32_t) {}

void SetSoundEnabled(bool on)
{
    g_media.soundOn = on;
}

void SetSoundVolume(int32_t volume)
{
    g_media.soundVolume = std::clamp(volume, 0, 255);
}

void SetMusicEnabled(bool on)
{
    g_media.musicOn = on;
}

void SetMusicVolume(int32_t volume)
{
    g_media.musicVolume = std::clamp(volume, 0, 255);
}

bool IsSoundEnabled()
{
    return g_media.soundOn;
}

bool IsMusicEnabled()
{
    return g_media.musicOn;
}

void MusicTick() {}

void OnMusicNotify() {}

bool PlayMovie(const char* /*fileName*/, int32_t /*mode*/, bool /*skippable*/)
{
    return false; // no decoder yet: as when the file is missing
}

bool IsMoviePlaying()
{
    return false;
}

void CloseMovie() {}
