#pragma once

#include "platform/Exit.h"
#include "platform/headless/HeadlessBackend.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace apptest
{

// Thrown by the exit hook so that a fatal exit returns to the test.
struct ExitCalled
{
    int code;
    bool ranExitList;
};

// Routes exits to an ExitCalled exception (after running the exit list, as the real exit would) and
// records message boxes.
class ExitTrap
{
public:
    ExitTrap() : m_backend(platform::headless::UseHeadlessBackend())
    {
        m_backend.ClearMessageBoxes();
        platform::ResetExitListForTests();
        platform::SetExitHookForTests(
            [](int code, bool runsExitList)
            {
                if (runsExitList)
                    platform::RunExitList();
                throw ExitCalled{code, runsExitList};
            });
    }
    ExitTrap(const ExitTrap&) = delete;
    ExitTrap& operator=(const ExitTrap&) = delete;
    ~ExitTrap()
    {
        platform::SetExitHookForTests(nullptr);
        platform::ResetExitListForTests();
    }

    platform::headless::CHeadlessBackend& Backend() { return m_backend; }

private:
    platform::headless::CHeadlessBackend& m_backend;
};

// A directory of its own under the system's temporary directory, removed at the end.
class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        m_path = std::filesystem::temp_directory_path() /
                 ("zq-app-" + test + "-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }
    [[nodiscard]] std::string Str() const { return m_path.string(); }

    // Writes a file (creating its folders) below the directory.
    void Write(const std::string& relative, const std::string& contents) const
    {
        const auto path = m_path / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

private:
    std::filesystem::path m_path;
};

} // namespace apptest
