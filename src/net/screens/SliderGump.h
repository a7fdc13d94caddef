#pragma once

#include "gump/Gump.h"
#include "gump/controls/ValueListener.h"

#include <cstdint>

class CSliderGump;

// The knob of a creation slider: dragged along the track, it tells the slider its new x.
class CSliderKnobGump : public CGump
{
public:
    explicit CSliderKnobGump(CSliderGump* slider);

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsDisposable() const override { return false; }

    // Copies the knob's art into its picture again.
    void Render();

    CSliderGump* m_slider = nullptr;
    uint8_t m_dragging = 0;
};

// A horizontal slider of character creation: a track of gump art with one knob. A knob move becomes a value
// in [minimum, maximum] and is passed on to the outer listener with the slider's notify value.
class CSliderGump : public CGump
{
public:
    // The knob-to-value rule runs over this fixed length, whatever the track's own width.
    static constexpr int32_t kKnobTravel = 96;
    static constexpr int32_t kTrackLeftArt = 213;
    static constexpr int32_t kTrackMiddleArt = 214;
    static constexpr int32_t kTrackRightArt = 215;
    static constexpr int32_t kKnobArt = 216;

    CSliderGump();

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsDisposable() const override { return false; }

    // Moves the knob to the place of the current value: (96 - knob width) * value / maximum.
    void PlaceKnob();

    // Receives the knob's x, sets the value from it and tells the outer listener.
    class CKnobListener : public CValueListener
    {
    public:
        explicit CKnobListener(CSliderGump& slider) : m_slider(slider) {}
        void Notify(int32_t x) override;

    private:
        CSliderGump& m_slider;
    };

    CKnobListener m_knobListener{*this};
    CSliderKnobGump* m_knob = nullptr;
    int32_t m_notifyValue = 0;
    CValueListener* m_listener = nullptr;
    int32_t m_minimum = 0;
    int32_t m_maximum = 100;
    int32_t m_value = 0;
    int32_t m_knobWidth = 0;
};
