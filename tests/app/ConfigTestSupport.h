/*
 * Gives config tests an isolated place to run and a record of the side effects they cause. Each
 * test gets its own temporary directory, handed to FileManager as the "-r" argument of a made-up
 * command line, and a recorder registered through SetOptionEffects. A test writes input files,
 * runs config code, then checks the resulting files or the ordered list of recorded calls. The
 * reader state, command line and effects pointer outlive a single test, so setup and teardown both
 * reset them.
 */
#pragma once

#include "app/ConfigFile.h"
#include "app/OptionEffects.h"
#include "app/OptionTables.h"
#include "core/ClientConfig.h"
#include "core/FileManager.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Records what option changes ask of other subsystems.
class RecordingEffects : public IOptionEffects
{
public:
    void SetFullScreen(bool on) override { calls.push_back(on ? "SetFullScreen(1)" : "SetFullScreen(0)"); }
    // Answers from the field a test sets by hand. SetFullScreen leaves that field alone, and this
    // query adds nothing to the list.
    bool IsFullScreen() const override { return fullScreen; }
    void SetSoundEnabled(bool on) override
    {
        calls.push_back(on ? "SetSoundEnabled(1)" : "SetSoundEnabled(0)");
    }
    void SetMusicEnabled(bool on) override
    {
        calls.push_back(on ? "SetMusicEnabled(1)" : "SetMusicEnabled(0)");
    }
    void SetSoundVolume(int32_t volume) override
    {
        calls.push_back("SetSoundVolume(" + std::to_string(volume) + ")");
    }
    void SetMusicVolume(int32_t volume) override
    {
        calls.push_back("SetMusicVolume(" + std::to_string(volume) + ")");
    }
    void ClearTargetWithNotice(bool clear, bool notice) override
    {
        // std::to_string turns a bool into a digit, so (true, false) is recorded as
        // "ClearTargetWithNotice(1,0)".
        calls.push_back("ClearTargetWithNotice(" + std::to_string(clear) + "," + std::to_string(notice) +
                        ")");
    }
    void SetCircleTransRadius(int32_t radius) override
    {
        calls.push_back("SetCircleTransRadius(" + std::to_string(radius) + ")");
    }
    void TrimMultiCache(int32_t size) override
    {
        calls.push_back("TrimMultiCache(" + std::to_string(size) + ")");
    }
    void SetGameAreaSize(int32_t width, int32_t height) override
    {
        calls.push_back("SetGameAreaSize(" + std::to_string(width) + "x" + std::to_string(height) + ")");
    }
    void SetItemPropsMode(int32_t mode) override
    {
        calls.push_back("SetItemPropsMode(" + std::to_string(mode) + ")");
    }
    void OnColorOutOfRangeChanged() override { calls.push_back("OnColorOutOfRangeChanged"); }
    void ResetPixelConstants() override { calls.push_back("ResetPixelConstants"); }
    void SaveCharacterData() override { calls.push_back("SaveCharacterData"); }

    bool fullScreen = false;
    // Holds calls in the order made, as exact text, so expected strings must match the formats
    // above, such as "SetGameAreaSize(800x600)".
    std::vector<std::string> calls;
};

// A fresh data directory, fresh tables and recorded effects for each test.
class ConfigFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id separates test programs running in parallel, and the test name separates
        // tests within one.
        m_directory = std::filesystem::temp_directory_path() /
                      ("zq-config-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from a run that ended before TearDown.
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        ResetConfigReaderState();
        SetOptionLanguageIndex(0);
        FileManager::Shutdown();
        const std::string directory = m_directory.string();
        const char* argv[] = {"client", "-r", directory.c_str()};
        FileManager::SetCommandLine(3, argv);
        SetOptionEffects(&m_effects);
        // The once-per-run obscenity rule writes to zq.cfg; tests that want it clear this.
        g_clientConfig.obscenityRuleApplied = true;
    }
    void TearDown() override
    {
        // Unregister first: the recorder is a fixture member and is destroyed soon after this
        // returns.
        SetOptionEffects(nullptr);
        FileManager::Shutdown();
        FileManager::SetCommandLine(0, nullptr);
        ResetConfigReaderState();
        // A test may have made the directory read-only, which would stop the removal below. Both
        // calls throw on error, so the directory itself must still exist here.
        std::filesystem::permissions(m_directory, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(m_directory);
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = m_directory / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before a test reads them back.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& name) const
    {
        // A missing file reads as an empty string; use Exists to tell the two apart.
        std::ifstream in(m_directory / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_directory / name); }

    void SelectCharacter(const std::string& account, const std::string& shard, const std::string& character)
    {
        g_clientConfig.accountName = account;
        g_clientConfig.shardName = shard;
        g_clientConfig.playerName = character;
    }

    std::filesystem::path m_directory;
    RecordingEffects m_effects;
};
