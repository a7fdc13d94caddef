/*
 * Maps a whole file for reading and keeps its path, so that the same object can be closed and
 * opened again. Init stores the path, Open measures the file, maps it and takes the final size
 * from the view, and Close drops the view. Failures go through ReportError, except a lack of
 * memory, which ends the program. Each view made or dropped also advances one counter shared by
 * all instances.
 */
#include "core/MappedFile.h"

#include "core/FileManager.h"
#include "core/Log.h"
#include "core/Memory.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{

constexpr const char* kFileErrorCaption = "File Error";
constexpr size_t kErrorTextSize = 256;

// Opening a file whose view is already open adds two, one for the dropped view and one for the
// new; a failed Open adds only the drop, if there was one.
uint64_t g_viewChanges = 0;

// Zero stands for an empty file, but also for a missing path, a directory or a size that does not
// fit in int32_t.
int32_t MeasureSize(const std::string& path)
{
    const auto status = platform::StatPath(path);
    if (!status || status->isDirectory || status->size > static_cast<uint64_t>(INT32_MAX))
        return 0;
    return static_cast<int32_t>(status->size);
}

} // namespace

void CMappedFile::Init(const char* path)
{
    if (path == nullptr)
        LogFatal("CMappedFile::Init(): no path given");
    Close();
    m_path = path;
}

const uint8_t* CMappedFile::Open(bool reportErrors)
{
    if (m_path.empty())
        return nullptr;
    Close();
    const std::string diskPath = FileManager::ResolvePath(m_path);
    // Measured before mapping because a failed mapping leaves no view to ask: ReportError needs
    // this size to recognise an empty file. It stays in m_size after a failure, so the size
    // describes a view only when Open returned one.
    m_size = MeasureSize(diskPath);
    int errorCode = 0;
    switch (m_view.Open(diskPath, errorCode))
    {
    case platform::MappedView::Failure::None:
        // The view's own length: the file may have changed since it was measured.
        m_size = static_cast<int32_t>(std::min<size_t>(m_view.Size(), INT32_MAX));
        ++g_viewChanges;
        return m_view.Data();
    case platform::MappedView::Failure::Open:
        // Applies even when reportErrors is false. OnOutOfMemory does not return, so no error box
        // follows.
        if (errorCode == ENOMEM)
            OnOutOfMemory();
        ReportError(reportErrors, "Failed to open file %s: Error %d.", errorCode);
        return nullptr;
    case platform::MappedView::Failure::Mapping:
        ReportError(reportErrors, "Failed to create mapping for file %s: Error %d.", errorCode);
        return nullptr;
    case platform::MappedView::Failure::Memory:
        OnOutOfMemory();
    }
    return nullptr;
}

void CMappedFile::Close()
{
    if (!m_view.IsOpen())
        return;
    m_view.Close();
    m_size = 0;
    ++g_viewChanges;
}

void CMappedFile::Destroy()
{
    Close();
    m_path.clear();
    m_path.shrink_to_fit();
}

uint64_t CMappedFile::ViewChanges()
{
    return g_viewChanges;
}

void CMappedFile::ReportError(bool reportErrors, const char* format, int errorCode) const
{
    if (!reportErrors)
        return;
    // A long path is cut to fit the box text, but the log line carries it whole. Formats passed in
    // must take the path first and the number second.
    char text[kErrorTextSize];
    std::snprintf(text, sizeof text, format, m_path.c_str(), errorCode);
    // The number alone means little to a person: what it stands for goes on a line beside the box.
    LogError("%s: %s", m_path.c_str(),
             m_size == 0 && errorCode == EINVAL ? "the file is empty" : std::strerror(errorCode));
    platform::ShowMessageBox(kFileErrorCaption, text);
}
