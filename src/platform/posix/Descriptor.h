#pragma once

#include <unistd.h>

namespace platform::posix
{

// Owns a file descriptor and closes it when it goes out of scope.
class CDescriptor
{
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    ~CDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    [[nodiscard]] int Get() const { return m_fd; }

    // Gives the descriptor up to the caller, who closes it.
    [[nodiscard]] int Take()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

    // Closes now, reporting whether the close succeeded (a failed close can mean lost written data).
    [[nodiscard]] bool CloseChecked() { return ::close(Take()) == 0; }

private:
    int m_fd;
};

} // namespace platform::posix
