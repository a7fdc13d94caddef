#pragma once

#include <cstdint>

// What a change of an option does outside the tables: the window, sound, music, targeting, the circle of
// transparency, the multi cache, the game area and the item-properties popup. The subsystems that own
// these install an implementation; until then the changes are only stored.
class IOptionEffects
{
public:
    virtual ~IOptionEffects() = default;

    virtual void SetFullScreen(bool /*on*/) {}
    [[nodiscard]] virtual bool IsFullScreen() const { return false; }
    virtual void SetSoundEnabled(bool /*on*/) {}
    virtual void SetMusicEnabled(bool /*on*/) {}
    virtual void SetSoundVolume(int32_t /*volume*/) {}
    virtual void SetMusicVolume(int32_t /*volume*/) {}
    virtual void ClearTargetWithNotice(bool /*clear*/, bool /*notice*/) {}
    virtual void SetCircleTransRadius(int32_t /*radius*/) {}
    virtual void TrimMultiCache(int32_t /*size*/) {}
    // Sets the game area (800x600 or 640x480), lays out its edges and recentres the view on the player.
    virtual void SetGameAreaSize(int32_t /*width*/, int32_t /*height*/) {}
    virtual void SetItemPropsMode(int32_t /*mode*/) {}
    // ColorOutOfRange changed; redraws the view when the player exists.
    virtual void OnColorOutOfRangeChanged() {}
    // use565 was read: the 15-bit pixel constants go back to their 5-5-5 values first.
    virtual void ResetPixelConstants() {}
    virtual void SaveCharacterData() {}
};

// The installed effects; a do-nothing implementation when none is installed.
[[nodiscard]] IOptionEffects& OptionEffects();
// Installs effects (nullptr goes back to doing nothing); the caller keeps ownership.
void SetOptionEffects(IOptionEffects* effects);
