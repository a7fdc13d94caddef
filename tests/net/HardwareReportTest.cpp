// The hardware report: the stage guard, the roundings, the hourly sender and the packet's layout.

#include "net/HardwareReport.h"

#include "net/GameConnection.h"
#include "platform/Settings.h"
#include "support/RecordingPacketSink.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace
{

constexpr const char* kKey = "SOFTWARE\\Morvane Worlds Online";

// Gives each test an empty settings file of its own and a sink that records what is sent, so the
// stage and the time stamp are never read from real settings.
class HardwareReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time from sharing a
        // file.
        m_settings =
            std::filesystem::temp_directory_path() / ("zq-metrics-" + std::to_string(::getpid()) + ".txt");
        std::filesystem::remove(m_settings);
        platform::SetSettingsFileForTests(m_settings.string());
    }
    void TearDown() override
    {
        // The record is a global that the packet test fills, so it is cleared for the tests that
        // follow.
        g_metricsRecord = {};
        platform::SetSettingsFileForTests("");
        std::filesystem::remove(m_settings);
    }

    std::filesystem::path m_settings;
    testsupport::CRecordingPacketSink m_sink;
};

TEST_F(HardwareReportTest, AnInterruptedSurveyIsNeverRepeatedAndReportsOnlyItsStage)
{
    ASSERT_TRUE(platform::WriteSetting(kKey, "HarvestStage", "27"));
    MetricsRecord record;
    // A value set beforehand, so that the 0 expected below proves the record was cleared and not
    // just left alone.
    record.osMajor = 9;
    HarvestMetrics(record);
    EXPECT_EQ(record.instanceId, 27u);
    EXPECT_EQ(record.osMajor, 0u); // zeroed, not probed
    EXPECT_EQ(record.physicalMemoryMb, 0u);
    EXPECT_EQ(platform::ReadSetting(kKey, "HarvestStage"), "27");
}

// The functions take bytes and answer in megabytes. A shift by 20 makes whole MiB, and 15 << 19 is
// 7.5 MiB without a fraction. A value already on a step must stay there.
TEST_F(HardwareReportTest, MemoryIsRoundedUpToItsSteps)
{
    // 510 MiB -> 512; 512 MiB stays 512 (steps of 4 MB).
    EXPECT_EQ(RoundMemoryMb(510ull << 20), 512u);
    EXPECT_EQ(RoundMemoryMb(512ull << 20), 512u);
    // 7.5 MiB + a 1024 x 768 x 32 desktop (3 MiB) = 10.5 MiB -> 12 (steps of 2 below 16);
    // 60 + 3 = 63 MiB -> 64 (steps of 8).
    EXPECT_EQ(RoundVideoMemoryMb((15ull << 19) + (3ull << 20)), 12u);
    EXPECT_EQ(RoundVideoMemoryMb((60ull << 20) + (3ull << 20)), 64u);
}

TEST_F(HardwareReportTest, TheReportGoesAtMostOnceAnHour)
{
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // 1000 seconds is well inside the hour, so nothing may be sent.
    ASSERT_TRUE(platform::WriteSetting(kKey, "LastHarvestTime", std::to_string(now - 1000)));
    SendHardwareInfoIfDue();
    EXPECT_TRUE(m_sink.sent.empty());

    // Exactly 3600 seconds is already due. The clock can only have moved on since now was taken,
    // so the age is never below the limit when the sender looks.
    ASSERT_TRUE(platform::WriteSetting(kKey, "LastHarvestTime", std::to_string(now - 3600)));
    SendHardwareInfoIfDue();
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0].size(), kHardwareInfoBytes);
    const std::optional<std::string> renewed = platform::ReadSetting(kKey, "LastHarvestTime");
    ASSERT_TRUE(renewed);
    // The sender stamps its own time, which may be a second or more after now, so equality would
    // be too strict.
    EXPECT_GE(std::stoll(*renewed), now);
}

// Each field gets a value whose bytes tell the order apart. Numbers go high byte first: 512 is
// 0x00000200 and must read 0, 0, 2, 0 at offset 32. Text takes two bytes a character, low byte
// first, so 'V' is followed by 0 and the language letters sit at 196, 198 and 200.
TEST_F(HardwareReportTest, ThePacketCarriesTheRecordBigEndianWithLittleEndianText)
{
    g_metricsRecord = {};
    g_metricsRecord.instanceId = 0x01020304u;
    g_metricsRecord.cpuManufacturer = 2;
    g_metricsRecord.physicalMemoryMb = 512;
    g_metricsRecord.directXMinor = 0x0102;
    g_metricsRecord.videoCard[0] = u'V';
    g_metricsRecord.videoDeviceId = 0xAABBCCDDu;
    g_metricsRecord.installFlags = 0x11;
    g_metricsRecord.language = {u'e', u'n', u'u', 0};
    std::array<uint8_t, kHardwareInfoBytes> buffer{};
    const std::span<const uint8_t> packet = BuildHardwareInfoPacket(buffer);
    ASSERT_EQ(packet.size(), 268u);
    EXPECT_EQ(packet[0], 0xD9);
    EXPECT_EQ(packet[1], 2);
    EXPECT_EQ((std::vector<uint8_t>(packet.begin() + 2, packet.begin() + 6)),
              (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(packet[18], 2);
    EXPECT_EQ((std::vector<uint8_t>(packet.begin() + 32, packet.begin() + 36)),
              (std::vector<uint8_t>{0, 0, 2, 0}));
    EXPECT_EQ(packet[50], 0x01);
    EXPECT_EQ(packet[51], 0x02);
    EXPECT_EQ(packet[52], 'V');
    EXPECT_EQ(packet[53], 0);
    EXPECT_EQ((std::vector<uint8_t>(packet.begin() + 184, packet.begin() + 188)),
              (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(packet[193], 2); // client running
    EXPECT_EQ(packet[195], 0x11);
    EXPECT_EQ(packet[196], 'e');
    EXPECT_EQ(packet[198], 'n');
    EXPECT_EQ(packet[200], 'u');
    // 0x11 is 0001 0001 in binary: the lowest bit is set and the one above it is clear.
    EXPECT_TRUE(IsInstallFlagSet(1));
    EXPECT_FALSE(IsInstallFlagSet(2));
}

} // namespace
