#pragma once

#include "platform/Files.h"

#include <cstdint>
#include <string>

// Read-only access to a whole file through a memory-mapped view. The view stays valid from a successful Open
// until Close or Destroy; pointers into it must not be used afterwards. Close followed by Open sees what was
// written into the file meanwhile.
class CMappedFile
{
public:
    CMappedFile() = default;
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    ~CMappedFile() { Destroy(); }

    // Clears everything and keeps a copy of the path (used as given, without the search paths, though its
    // separators and case are matched on disk). A null path is a fatal error.
    void Init(const char* path);

    // Maps the whole file and returns the view, or null. With reportErrors a failure shows a "File Error"
    // box; running out of memory ends the program.
    [[nodiscard]] const uint8_t* Open(bool reportErrors);

    // Unmaps the view when there is one; the path stays for a later Open.
    void Close();

    // Close when open, then forgets the path.
    void Destroy();

    [[nodiscard]] const uint8_t* GetView() const { return m_view.Data(); }
    [[nodiscard]] int32_t GetSize() const { return m_size; }
    [[nodiscard]] const std::string& GetPath() const { return m_path; }

    // How many views all mapped files have made or dropped. While it stays the same, every view still shows
    // the bytes it showed: the client never writes a mapped file in place, it renames a new file over it,
    // which leaves the old view as it was.
    [[nodiscard]] static uint64_t ViewChanges();

private:
    void ReportError(bool reportErrors, const char* format, int errorCode) const;

    platform::MappedView m_view;
    int32_t m_size = 0;
    std::string m_path;
};
