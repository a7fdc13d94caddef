#pragma once

#include "gump/Gump.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CButtonGump;
class CStyledInputControlGump;

// The character-selection screen: six name rows, "New", "Delete", the OK arrow that plays the selected
// character and the back arrow to the login server. Hidden, not destroyed, while one of its boxes or a play
// request is under way.
class CLoginGump : public CGump
{
public:
    static constexpr int32_t kRowCount = 6;
    static constexpr int32_t kFrameArt = 2600;

    CLoginGump();
    ~CLoginGump() override;

    // Appends a row (nothing for an empty name or a full screen).
    void AddCharacter(std::string_view name, int32_t slot);
    // Removes the row of that server slot; the later rows move up.
    void RemoveCharacter(int32_t slot);
    // Empties every row (before a refill).
    void ClearCharacters();
    [[nodiscard]] int32_t GetCharacterCount() const { return m_count; }

    void PlaySelectedCharacter();
    void CreateNewCharacter();
    void DeleteSelectedCharacter();

    void HandleKey(uint32_t code) override;
    void OnChildTab() override {}
    void OnChildEnter() override;
    void OnChildEscape() override;
    void OnChildClicked(CGump* child) override;
    void OnChildDoubleClicked(CGump* child) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    // The whole screen: its art number names no picture of its own.
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }

    [[nodiscard]] int32_t SelectedRow() const { return m_selectedRow; }
    // The selected row's name (empty for an empty row) and server slot (-1).
    [[nodiscard]] std::string SelectedName() const;
    [[nodiscard]] int32_t SelectedSlot() const { return m_rowSlots[static_cast<size_t>(m_selectedRow)]; }
    [[nodiscard]] CStyledInputControlGump* Row(int32_t index) const
    {
        return m_rows[static_cast<size_t>(index)];
    }
    [[nodiscard]] CButtonGump* NewButton() const { return m_newButton; }
    // The server slots of the filled rows.
    [[nodiscard]] std::span<const int32_t> RowSlots() const
    {
        return std::span<const int32_t>(m_rowSlots).first(static_cast<size_t>(m_count));
    }

private:
    int32_t m_selectedRow = 0;
    std::array<int32_t, kRowCount> m_rowSlots{{-1, -1, -1, -1, -1, -1}};
    std::array<CStyledInputControlGump*, kRowCount> m_rows{};
    CButtonGump* m_newButton = nullptr;
    int32_t m_count = 0;
};

// The screen in the selection-screen pointer, or null.
[[nodiscard]] CLoginGump* GetLoginGump();

// OK of the delete box (also its Enter) and of the password box.
void ConfirmDeleteCharacter(CGump* deleteBox);
void PlayWithPassword(CGump* passwordBox);
// Escape on the selection screen: DisconnectNotice goes out and a new main menu opens.
void ReturnToMainMenu(CGump* screen);
// The back arrow: a new connection to a login server and the account login again.
void ReconnectToLoginServer(CGump* current);

// What the selection screen and its boxes say.
inline constexpr const char* kNoCharacterToPlayText = "No character to login with.";
inline constexpr const char* kNoCharacterToDeleteText = "No character to delete.";
inline constexpr const char* kTooManyCharactersText = "You already have the maximum number of characters.";
inline constexpr const char* kDeletingCharacterText = "Deleting character... ";
inline constexpr const char* kCouldNotConnectText =
    "Couldn't connect to Vantor Online.  Please try again in a few moments.";
