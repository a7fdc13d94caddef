#pragma once

#include "platform/Backend.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::headless
{

struct RecordedMessageBox
{
    std::string caption;
    std::string text;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

// The test backend: nothing is shown; what would be shown is recorded for tests to read.
class CHeadlessBackend : public IBackend
{
public:
    [[nodiscard]] const char* Name() const override { return "headless"; }
    void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) override;

    [[nodiscard]] std::vector<RecordedMessageBox> MessageBoxes() const;
    void ClearMessageBoxes();

private:
    mutable std::mutex m_lock;
    std::vector<RecordedMessageBox> m_messageBoxes;
};

// The headless backend in use, installing one when another backend (or none) is current.
CHeadlessBackend& UseHeadlessBackend();

} // namespace platform::headless
