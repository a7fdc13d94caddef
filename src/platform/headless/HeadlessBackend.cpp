#include "platform/headless/HeadlessBackend.h"

#include <cstdio>

namespace platform
{

std::unique_ptr<IBackend> CreateHeadlessBackend()
{
    return std::make_unique<headless::CHeadlessBackend>();
}

namespace headless
{

void CHeadlessBackend::ShowMessageBox(const std::string& caption, const std::string& text,
                                      MessageBoxIcon icon)
{
    std::fprintf(stderr, "[message box] %s%s\n", caption.c_str(), text.c_str());
    std::lock_guard guard(m_lock);
    m_messageBoxes.push_back({caption, text, icon});
}

std::vector<RecordedMessageBox> CHeadlessBackend::MessageBoxes() const
{
    std::lock_guard guard(m_lock);
    return m_messageBoxes;
}

void CHeadlessBackend::ClearMessageBoxes()
{
    std::lock_guard guard(m_lock);
    m_messageBoxes.clear();
}

CHeadlessBackend& UseHeadlessBackend()
{
    if (auto* headless = dynamic_cast<CHeadlessBackend*>(&Backend()))
        return *headless;
    auto backend = std::make_unique<CHeadlessBackend>();
    CHeadlessBackend& result = *backend;
    SetBackend(std::move(backend));
    return result;
}

} // namespace headless
} // namespace platform
