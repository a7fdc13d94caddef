#pragma once

#include "gump/Gump.h"

#include <cstdint>

// The full-screen main menu: 640 x 480 at (0, 0) over the login artwork, holding the account-login panel and
// the column of menu buttons. One at a time; other login screens use it as the owner of their boxes.
inline constexpr int32_t kMainMenuBackgroundArt = 5500;

class CMainMenuGump : public CGump
{
public:
    static constexpr int32_t kTileArt = 3604;
    static constexpr int32_t kTitleArt = 5536;

    CMainMenuGump();

    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    // The whole screen: its art number names no picture of its own.
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void Update() override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }
};

// The menu in the main-menu pointer, or null.
[[nodiscard]] CMainMenuGump* GetMainMenu();
// Shows the menu unless it is shown already; when it is, the password field takes the focus again.
void ShowMainMenu();
// Destroys the menu that exists (if any) and opens a new one at the top level.
void OpenNewMainMenu();
[[nodiscard]] bool IsMainMenuShown();
// Exit handler and shut-down: the menu goes away when it exists.
void DestroyMainMenu();
