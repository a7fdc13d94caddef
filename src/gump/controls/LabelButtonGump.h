#pragma once

#include "core/WideString.h"
#include "gump/controls/ButtonGump.h"

#include <cstdint>

// A button that composes its face with a centred UTF-16 label (Unicode font 1) into its own picture, and
// composes it again only when the face changes. Its flash art only switches blinking on: the lit face is
// the hover face.
class CLabelButtonGump : public CButtonGump
{
public:
    // The colour of the label on the pressed and the hover face.
    static constexpr uint16_t kActiveLabelColour = 0x7FE0;

    CLabelButtonGump(int32_t x, int32_t y, int32_t unused, int32_t mode, int32_t initialFrame,
                     ButtonCallback callback, int32_t normalArt, int32_t pressedArt,
                     int32_t shownWhileMinimized);

    void SetLabel(const char16_t* text);
    void SetLabelById(int32_t clilocNumber);
    void SetLabelColour(uint16_t colour)
    {
        m_labelColour = colour;
        m_faceState = kFaceNone;
    }

    void Draw(const Rectangle& clip) override;
    // The blink: lit for on count + 1 updates, dark for off count + 1.
    void Update() override;

    enum FaceState : uint8_t
    {
        kFaceNone = 0,
        kFaceNormal = 1,
        kFaceLit = 2,
        kFacePressed = 3,
    };

    int32_t m_labelX = 0;
    int32_t m_labelY = 0;
    uint16_t m_labelColour = 1; // the darkest colour that is not transparent
    CWideString m_label;
    uint8_t m_faceState = kFaceNone;
};
