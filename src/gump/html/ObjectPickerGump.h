#pragma once

#include "gump/Gump.h"
#include "gump/controls/ChoicePress.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CInputControlGump;
struct StaticArtImage;

// The server's menu of items: a strip of item pictures that slides left and right by its arrows, the name of
// the picture under the mouse below it, and a double click on a picture to choose it. The window answers
// with MenuResponse when it closes: the 1-based index of the chosen entry with its graphic and hue, or 0
// when it was closed by a right click.
class CObjectPickerGump : public CGump
{
public:
    static constexpr int32_t kArt = 2320;
    static constexpr int32_t kMaxEntries = 256;
    static constexpr int32_t kFont = 1;
    static constexpr uint16_t kHue = 902;
    static constexpr int32_t kNameLimit = 30;
    // Inclusive edges.
    static constexpr Rectangle kStrip{40, 47, 257, 91};

    // A name that is empty is the item name of its graphic from the tile data.
    CObjectPickerGump(int32_t x, int32_t y, std::string_view title, uint32_t menuSerial, uint16_t menuId,
                      std::span<const uint16_t> graphics, std::span<const uint16_t> hues,
                      std::span<const std::string> names);
    ~CObjectPickerGump() override;

    // Paints the strip from the first visible entry on, shifted while it slides.
    void DrawStrip();
    // The arrows: the strip slides one entry.
    void ScrollLeft();
    void ScrollRight();
    // A double click at the point: the entry there is chosen and the picker closes; elsewhere nothing.
    void ChooseAt(int32_t x, int32_t y);
    // The entry under a point of the picker, -1 for none; missingWidth is the width of an entry whose art
    // and graphic 0's are both missing.
    [[nodiscard]] int32_t EntryAt(int32_t x, int32_t y, int32_t missingWidth) const;

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    void OnHoverTick() override;
    void Update() override;

    [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(m_graphics.size()); }
    [[nodiscard]] int32_t FirstVisible() const { return m_firstVisible; }
    [[nodiscard]] int32_t Hovered() const { return m_hovered; }
    [[nodiscard]] int32_t Chosen() const { return m_chosen; }
    [[nodiscard]] bool IsSliding() const { return m_sliding != 0; }
    [[nodiscard]] int32_t SlideOffset() const { return m_slideOffset; }
    [[nodiscard]] int32_t SlideStep() const { return m_slideStep; }
    [[nodiscard]] const std::string& Name(int32_t entry) const { return m_names[static_cast<size_t>(entry)]; }
    [[nodiscard]] const CInputControlGump* NameField() const { return m_nameField; }

private:
    // The picture measured for an entry: its graphic's static art, else graphic 0's, else none.
    [[nodiscard]] const StaticArtImage* EntryImage(int32_t entry) const;

    ChoicePress m_press; // the press (dragging), the click state and a hold that became a drag (moved)
    int32_t m_sliding = 0;
    uint32_t m_menuSerial = 0;
    int32_t m_firstVisible = 0;
    int32_t m_slideOffset = 0;
    int32_t m_slideStep = 0;
    int32_t m_hovered = -1;
    int32_t m_chosen = 0;
    uint16_t m_menuId = 0;
    std::vector<uint16_t> m_graphics;
    std::vector<uint16_t> m_hues;
    std::string m_title;
    std::vector<std::string> m_names;
    CInputControlGump* m_nameField = nullptr;
};
