#pragma once

#include "gump/Gump.h"

#include <string>
#include <string_view>

// A small centred box with a message and yes and no buttons; it is the modal gump while it exists. Each
// callback receives the box and deletes it.
class CYesNoGump final : public CGump
{
public:
    using Callback = void (*)(CGump* box);
    static constexpr int32_t kBackgroundArt = 2070;

    CYesNoGump(std::string_view message, Callback yes, Callback no, CGump* ownerGump);
    ~CYesNoGump() override;

    void OnRightMouseUp(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsDisposable() const override { return false; }

    [[nodiscard]] CGump* OwnerGump() const { return m_ownerGump; }
    [[nodiscard]] const std::string& Message() const { return m_message; }
    // What the two buttons run.
    void Answer(bool yes);

private:
    Callback m_yes = nullptr;
    Callback m_no = nullptr;
    CGump* m_ownerGump = nullptr;
    std::string m_message;
};
