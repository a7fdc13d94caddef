#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <functional>

class CThumbGump;

// The stand-alone hue picker: a grid of 20 x 10 swatches, a five-step shade slider and, on request, a
// preview of the item being coloured. Swatch (row r, column c) at shade s means hue 2 + 100r + 5c + s, so
// the grid covers hues 2 to 1001. It answers the server's dye request (packet 0x95) when it closes, or
// tells its owner the hue chosen (-1 when the picker was cancelled by a right click).
class CHueGump : public CGump
{
public:
    static constexpr int32_t kBackgroundArt = 2310;
    static constexpr int32_t kOkArt = 2311; // pressed + 1, under the pointer + 2
    static constexpr int32_t kThumbArt = 2118;
    static constexpr int32_t kGridLeft = 34;
    static constexpr int32_t kGridTop = 34;
    static constexpr int32_t kGridRight = 193; // inclusive
    static constexpr int32_t kGridBottom = 113;
    static constexpr int32_t kSwatchSide = 8;
    static constexpr int32_t kColumns = 20;
    static constexpr int32_t kRows = 10;
    static constexpr int32_t kShades = 5;
    static constexpr uint16_t kFirstHue = 2;
    // Where the item preview may draw.
    static constexpr Rectangle kPreviewArea{200, 50, 254, 100};

    // What the options picker tells its owner when it closes: the hue, or -1 for a cancel.
    using HueAnswer = std::function<void(int32_t hue)>;

    // The dye picker: centred on the back buffer, hue 3 and the item's preview; it always answers the dye
    // request with the serial, the echo value and the hue chosen.
    CHueGump(uint32_t serial, uint16_t echoValue, uint16_t graphic);
    // The options picker at (x, y), starting at a hue; no preview and no answer until SetHueAnswer.
    CHueGump(int32_t x, int32_t y, uint16_t startHue);
    ~CHueGump() override;

    // Shows the static art of the graphic in the chosen hue beside the grid.
    void SetStaticArtPreview(uint16_t graphic);
    // The picker tells the answer what was chosen when it closes (a right click then cancels it).
    void SetHueAnswer(HueAnswer answer);

    // Paints the swatches, the selection mark and the preview into the picture.
    void Redraw();
    // The arrows: one shade darker or lighter.
    void ShadeLeft();
    void ShadeRight();

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    void OnThumbMoved(int32_t position, int32_t range, CGump* thumb) override;
    [[nodiscard]] GumpKindSet Kinds() const override { return CGump::Kinds() | KindSet(GumpKind::HueGump); }

    [[nodiscard]] uint16_t SelectedHue() const { return m_selectedHue; }
    [[nodiscard]] uint16_t Shade() const { return m_shade; }
    [[nodiscard]] uint32_t Serial() const { return m_serial; }
    [[nodiscard]] bool AnswersDyeRequest() const { return m_dyeAnswer != 0; }
    [[nodiscard]] const CThumbGump* Thumb() const { return m_thumb; }

    // The hue under a point of the grid at the shade (the grid's edges count as inside); 0 outside it.
    [[nodiscard]] static uint16_t HueAtPoint(int32_t x, int32_t y, uint16_t shade);

private:
    void Build();
    void SelectAt(int32_t x, int32_t y);
    void ChangeShade(int32_t shade);
    void PaintPreview(PixelBlock& block) const;

    CThumbGump* m_thumb = nullptr;
    CGump* m_leftArrow = nullptr;
    CGump* m_rightArrow = nullptr;
    int32_t m_pressed = 0;
    uint8_t m_previewOn = 0;
    uint8_t m_dyeAnswer = 0;
    uint32_t m_serial = 0;
    uint16_t m_echoValue = 0;
    uint16_t m_previewGraphic = 0;
    uint16_t m_selectedHue = 3;
    uint16_t m_shade = 1;
    HueAnswer m_answer;
};

// The open dye picker answering for the serial, or null.
[[nodiscard]] CHueGump* FindDyeHueGump(uint32_t serial);
