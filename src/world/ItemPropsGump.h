#pragma once

#include "core/WideString.h"
#include "gump/ClickState.h"
#include "gump/Gump.h"

#include <cstdint>

class CButtonGump;
class CHtmlGump;
class CItemPropsIconGump;

// The item-properties popup: a small window with an object's name line and property lines (built from its
// property list, PropertyLists.h), shown on hover or on a click by one of four modes (option
// "ItemPropsMode"), and the icon that marks its home place. At most one popup exists.

inline constexpr int32_t kItemPropsAtIcon = 0;
inline constexpr int32_t kItemPropsAlwaysUp = 1;
inline constexpr int32_t kItemPropsFollowMouse = 2;
inline constexpr int32_t kItemPropsSingleClick = 3;
inline constexpr uint32_t kItemPropsHoverDelayMs = 400;
inline constexpr uint32_t kItemPropsClickShowMs = 3000;
inline constexpr uint32_t kItemPropsClickShowPerLineMs = 500;

class CItemPropsGump final : public CGump
{
public:
    static constexpr int32_t kBodyArt = 9274;
    static constexpr int32_t kTitleBarArt = 9204;
    static constexpr int32_t kSideBorderArt = 9203;
    static constexpr int32_t kMinimizedArt = 227;
    static constexpr int32_t kFollowMouseArt = 225;
    static constexpr int32_t kSingleClickArt = 236;
    static constexpr int32_t kModeButtonArt = 2710;
    static constexpr int32_t kModeButtonPressedArt = 2711;
    static constexpr int32_t kNormalFrame = 0;
    static constexpr int32_t kMinimizedFrame = 1;

    // (-1, -1): at the saved place.
    CItemPropsGump(int32_t x, int32_t y);
    ~CItemPropsGump() override;

    // Draws the current form into its frame: the mode's minimised art, or the background with both texts.
    void Render();
    // The property command (also the mode button's): back to the minimised form at the saved place.
    void Minimize();
    // The place stored with the desktop: the icon's while it exists in modes 2 and 3, else the popup's.
    void GetSavedPlace(int32_t& x, int32_t& y) const;

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::ItemPropertyGump);
    }

    [[nodiscard]] bool IsMinimizedForm() const { return m_minimized != 0; }
    [[nodiscard]] CItemPropsIconGump* Icon() const { return m_icon; }
    [[nodiscard]] CHtmlGump* NameControl() const { return m_nameControl; }
    [[nodiscard]] CHtmlGump* PropertyControl() const { return m_propertyControl; }
    [[nodiscard]] CButtonGump* ModeButton() const { return m_modeButton; }
    [[nodiscard]] const CWideString& NameText() const { return m_nameText; }
    [[nodiscard]] const CWideString& PropertyText() const { return m_propertyText; }

private:
    friend class CItemPropsIconGump;
    friend void RefreshItemPropsPopup(bool keepPlace);
    friend void HideItemPropsPopup();
    friend void SetItemPropsMode(int32_t mode, bool store);

    // Minimised form at the minimised size, both texts hidden (the place is the caller's).
    void EnterMinimizedForm();
    void BuildTexts();
    void PlaceBesidePoint(int32_t x, int32_t y);
    void LayOutControls();
    // Back to the icon's place (which becomes the saved place); the icon goes.
    void ReturnToIcon();

    CWideString m_nameText;
    CWideString m_propertyText;
    // The same texts without their centring, as they are measured.
    CWideString m_nameLine;
    CWideString m_propertyLines;
    bool m_hasPropertyText = true;
    CClickState m_click;
    CItemPropsIconGump* m_icon = nullptr;
    CButtonGump* m_modeButton = nullptr;
    CHtmlGump* m_nameControl = nullptr;
    CHtmlGump* m_propertyControl = nullptr;
};

// The icon at the popup's home place in modes 2 and 3 while the popup is open ("ItemPropsIcon" on); a
// double click steps the mode on.
class CItemPropsIconGump final : public CGump
{
public:
    CItemPropsIconGump(int32_t x, int32_t y, CItemPropsGump* popup);
    ~CItemPropsIconGump() override;

    void Activate();

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsDisposable() const override { return false; }

private:
    friend class CItemPropsGump;
    CItemPropsGump* m_popup = nullptr;
    CClickState m_click;
};

// The entry points of the other windows and the game area.
// A hover (clicked false) or a single click on an object.
void ShowItemPropsPopup(uint32_t serial, bool clicked, bool keepAmount);
// The pointer left the object.
void HideItemPropsPopup();
// Changes the mode (4 and above become 0); with store the option "ItemPropsMode" is written too.
void SetItemPropsMode(int32_t mode, bool store);
// Rebuilds the texts, size and (unless keepPlace) the place of the open popup.
void RefreshItemPropsPopup(bool keepPlace);
// Once per frame from the gump pass.
void UpdateItemPropsPopup();
// World entry: the popup is made (minimised at its saved place) when there is none.
void EnsureItemPropsPopup();

[[nodiscard]] CItemPropsGump* FindItemPropsGump();
[[nodiscard]] int32_t GetItemPropsMode();
// The serial the popup shows (0 none).
[[nodiscard]] uint32_t GetItemPropsPopupObject();
// The popup's home place, as the desktop file keeps it.
void GetItemPropsSavedPlace(int32_t& x, int32_t& y);
void SetItemPropsSavedPlace(int32_t x, int32_t y);
// Tests: every value back to its start (the popup itself is the gump manager's).
void ResetItemPropsState();
