/*
 * Implements file status, directory listing, read-only mappings, whole-file reads and atomic
 * replacement on POSIX calls. Failures come back as a return value, mostly with errno copied to an
 * optional pointer that SetError skips when null. Open descriptors sit in a CDescriptor, so early
 * returns close them too. A MappedView owns its mapping, and moving it hands that ownership over.
 */
#include "platform/Files.h"

#include "platform/posix/Descriptor.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{

void SetError(int* errorCode, int value)
{
    if (errorCode != nullptr)
        *errorCode = value;
}

// One write may take fewer bytes than asked, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, std::span<const uint8_t> bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// A symbolic link is followed, so the result describes its target, and a link to nothing fails. On
// success errorCode is left untouched.
std::optional<FileStatus> StatPath(const std::string& path, int* errorCode)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
    {
        SetError(errorCode, errno);
        return std::nullopt;
    }
    FileStatus status;
    status.isDirectory = S_ISDIR(info.st_mode);
    status.size = static_cast<uint64_t>(info.st_size);
    status.modifiedSeconds = static_cast<int64_t>(info.st_mtime);
    return status;
}

bool ListDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return false;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        // Some file systems report no type, and for a link the type is that of the link rather
        // than its target, so both need a stat.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
        {
            auto status = StatPath(directory + "/" + name);
            isDirectory = status && status->isDirectory;
        }
        entries.push_back({name, isDirectory});
    }
    ::closedir(dir);
    return true;
}

std::string CurrentDirectory(int* errorCode)
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr)
    {
        SetError(errorCode, errno);
        return {};
    }
    std::string result = buffer;
    // A trailing slash is removed except from the root, which would otherwise become empty.
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

bool MakeDirectory(const std::string& path, int* errorCode)
{
    // Only the owner gets access. A path that already exists counts as a failure, with EEXIST.
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    SetError(errorCode, errno);
    return false;
}

MappedView::MappedView(MappedView&& other) noexcept : m_data(other.m_data), m_size(other.m_size)
{
    // Emptied so that the other view's destructor does not unmap pages that now belong to this
    // one.
    other.m_data = nullptr;
    other.m_size = 0;
}

MappedView& MappedView::operator=(MappedView&& other) noexcept
{
    if (this != &other)
    {
        // Releases the old mapping before its address is overwritten; the check above keeps a
        // self-assignment from unmapping its own data.
        Close();
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

MappedView::~MappedView()
{
    Close();
}

MappedView::Failure MappedView::Open(const std::string& path, int& errorCode)
{
    // Any earlier mapping goes first, so a failed Open leaves the view empty.
    Close();
    errorCode = 0;
    posix::CDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
    {
        errorCode = errno;
        return Failure::Open;
    }
    struct stat info
    {
    };
    // Asks the open descriptor rather than the path, so the size belongs to the very file that is
    // mapped, even if the path is replaced meanwhile.
    if (::fstat(fd.Get(), &info) != 0)
    {
        errorCode = errno;
        return Failure::Mapping;
    }
    if (!S_ISREG(info.st_mode) || info.st_size <= 0)
    {
        // A mapping of nothing cannot be made.
        errorCode = S_ISREG(info.st_mode) ? EINVAL : EISDIR;
        return Failure::Mapping;
    }
    const auto size = static_cast<size_t>(info.st_size);
    // The mapping outlives the descriptor, which closes on return. Its size must be kept, since
    // munmap needs it.
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd.Get(), 0);
    if (view == MAP_FAILED)
    {
        errorCode = errno;
        return errorCode == ENOMEM ? Failure::Memory : Failure::Mapping;
    }
    m_data = static_cast<const uint8_t*>(view);
    m_size = size;
    return Failure::None;
}

void MappedView::Close()
{
    // Null means nothing is mapped, which makes a repeated Close harmless.
    if (m_data != nullptr)
        ::munmap(const_cast<uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

bool ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes, int* errorCode)
{
    // The temporary file lies beside the target because rename is atomic only within one file
    // system; readers then find either the old file or the complete new one. mkstemp writes the
    // real name over the X characters in this string.
    std::string temporary = path + ".tmp-XXXXXX";
    posix::CDescriptor fd(::mkstemp(temporary.data()));
    if (fd.Get() < 0)
    {
        SetError(errorCode, errno);
        return false;
    }
    // Keep the old file's permissions where there is one.
    struct stat info
    {
    };
    ::fchmod(fd.Get(), ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644);
    // The data is flushed before the rename, so that the name does not come to point at contents
    // still unwritten after a crash.
    const bool written = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    // Saved because the close below may change errno; it is used only when writing or flushing
    // failed.
    const int writeError = errno;
    // The close stands first in the condition so that it runs whether or not the write succeeded.
    if (!fd.CloseChecked() || !written)
    {
        SetError(errorCode, written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        SetError(errorCode, errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Reads until the end instead of trusting a reported size. If a read fails part way, bytes keeps
// what had arrived by then.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int* errorCode)
{
    bytes.clear();
    posix::CDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
    {
        SetError(errorCode, errno);
        return false;
    }
    uint8_t chunk[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        // Only 0 marks the end of the file; a short read just means another round.
        if (n == 0)
            return true;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            SetError(errorCode, errno);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

} // namespace platform
