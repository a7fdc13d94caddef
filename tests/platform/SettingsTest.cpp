/*
 * Writes and reads named values that are grouped under a key and kept in a text file. The fixture
 * gives a test its own file and directs the settings functions to it, so the user's real settings
 * stay out of play. The tests then go through those functions, or write the file by hand to see
 * how bad lines are read.
 */
#include "platform/Settings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name together keep test programs that run at the same time
        // out of each other's directories.
        m_directory = std::filesystem::temp_directory_path() /
                      ("zq-settings-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_directory);
        m_path = (m_directory / "settings.txt").string();
        platform::SetSettingsFileForTests(m_path);
    }
    void TearDown() override
    {
        platform::SetSettingsFileForTests("");
        std::filesystem::remove_all(m_directory);
    }

    std::filesystem::path m_directory;
    std::string m_path;
};

const std::string kKey = "SOFTWARE\\Morvane Worlds Online\\Vantor Online\\1.0\\";

TEST_F(SettingsTest, MissingFileReadsNothing)
{
    EXPECT_FALSE(platform::ReadSetting(kKey, "InstCDPath").has_value());
}

TEST_F(SettingsTest, WritesReplaceAndKeepOtherValues)
{
    ASSERT_TRUE(platform::WriteSetting(kKey, "InstCDPath", "/opt/game"));
    ASSERT_TRUE(platform::WriteSetting(kKey, "Other", "a=b"));
    // The same name in another case replaces the first entry instead of adding a second one.
    ASSERT_TRUE(platform::WriteSetting(kKey, "instcdpath", "/srv/game"));
    EXPECT_EQ(platform::ReadSetting(kKey, "INSTCDPATH").value_or(""), "/srv/game");
    // An equals sign is allowed in a value, as the line is split at the one after the name. In a
    // name it would move that split, which is why it is refused in the next test.
    EXPECT_EQ(platform::ReadSetting(kKey, "Other").value_or(""), "a=b");
    EXPECT_FALSE(platform::ReadSetting("SOFTWARE\\Else\\", "Other").has_value());
}

TEST_F(SettingsTest, RefusesValuesThatWouldBreakTheFile)
{
    EXPECT_FALSE(platform::WriteSetting(kKey, "Name", "two\nlines"));
    EXPECT_FALSE(platform::WriteSetting(kKey, "a=b", "value"));
    // A refused write must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(SettingsTest, SkipsMalformedLines)
{
    // The good line has the form key|name=value and ends in CR LF. The value must come back as 1,
    // without the carriage return, and the bad lines around it must not stop the search.
    std::ofstream(m_path) << "garbage line\r\n" << kKey << "|Name=1\r\n=|=\n";
    EXPECT_EQ(platform::ReadSetting(kKey, "Name").value_or(""), "1");
}

} // namespace
