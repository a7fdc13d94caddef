#pragma once

#include <cstdint>
#include <string>

// One icon of the buff bar: the record the buff repository hands to the bar and the bar keeps.
struct BuffIconRecord
{
    static constexpr int32_t kNoCliloc = -123;
    static constexpr size_t kTextUnits = 100;

    int32_t gumpId = -1;              // the icon art; also the icon's key in the bar
    int32_t duration = -1;            // seconds as the server sent them; below 1 untimed
    int32_t timerId = -1;             // the countdown in g_timerManager, -1 none
    int32_t firstNumber = kNoCliloc;  // the title's cliloc
    std::u16string firstText;         // the title's arguments, at most 100 units
    int32_t secondNumber = kNoCliloc; // the description's cliloc
    std::u16string secondText;        // the description's tab-separated arguments, at most 100 units
    int32_t masterId = -1;            // the buff type: the key of its timer
};

// What the buff repository asks of the buff bar window. The one open bar (CBuffIconsGump) answers it; the
// bar is not built yet, so none is ever open and the repository keeps its records and timers for the bar
// to restore when it is.
class IBuffIconBar
{
public:
    virtual ~IBuffIconBar() = default;

    // restoring: 0 for a server update, 1 when the icons are rebuilt from the stored buffs.
    virtual void AddIcon(const BuffIconRecord& icon, int32_t restoring) = 0;
    virtual void UpdateIcon(const BuffIconRecord& icon) = 0;
    // The first icon with the record's gump id goes.
    virtual void RemoveIcon(const BuffIconRecord& icon) = 0;
    [[nodiscard]] virtual bool HasIcon(const BuffIconRecord& icon) const = 0;
    virtual void RemoveAllIcons() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Redraw(int32_t full) = 0;
};

// The open buff bar, or null.
[[nodiscard]] IBuffIconBar* GetBuffIconBar();
// The bar registers itself while it is open (null when it closes); tests install their own.
void SetBuffIconBar(IBuffIconBar* bar);
