/*
 * Gives a test a scratch directory that lives as long as its object, with a helper that fills it
 * with files, and makes the exit trap names usable inside apptest. The directory is named after
 * the running test, so a TempDir has to be constructed while a test is running.
 */
#pragma once

#include "support/ExitTrap.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace apptest
{

using testsupport::ExitCalled;
using testsupport::ExitTrap;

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
    // A second owner of the same path would remove the directory while the first still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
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
