#pragma once

#include <array>
#include <cstdint>
#include <span>

// A survey of the machine and its installation, taken once per start, written to "metrics.txt" and
// sent to the login server at most once an hour (switched by "CollectMetrics").

struct MetricsRecord
{
    uint32_t instanceId = 0;
    uint32_t osMajor = 0;
    uint32_t osMinor = 0;
    uint32_t osBuild = 0;
    uint8_t cpuManufacturer = 0;
    uint32_t cpuFamily = 0;
    uint32_t cpuModel = 0;
    uint32_t cpuMegahertz = 0;
    uint8_t cpuQuantity = 0;
    uint32_t physicalMemoryMb = 0;
    uint32_t desktopWidth = 0;
    uint32_t desktopHeight = 0;
    uint32_t colourDepth = 0;
    uint16_t directXMajor = 0;
    uint16_t directXMinor = 0;
    std::array<char16_t, 64> videoCard{};
    uint32_t videoVendorId = 0;
    uint32_t videoDeviceId = 0;
    uint32_t videoMemoryMb = 0;
    uint8_t distribution = 0;
    uint8_t clientRunning = 2;
    uint8_t clientsInstalled = 0;
    uint8_t installFlags = 0;
    std::array<char16_t, 4> language{};
};

extern MetricsRecord g_metricsRecord;

inline constexpr size_t kHardwareInfoBytes = 268;

// Start-up: the time-zone hours, then (with "CollectMetrics" on) the survey and "metrics.txt".
void InitHardwareReport();
[[nodiscard]] int32_t GetTimeZoneHours();
void SetTimeZoneHoursForTests(int32_t hours);
[[nodiscard]] bool IsInstallFlagSet(uint8_t mask);
// The server-list step: sends HardwareInfo when the last one went out an hour ago or more.
void SendHardwareInfoIfDue();
[[nodiscard]] std::span<const uint8_t> BuildHardwareInfoPacket(std::span<uint8_t, kHardwareInfoBytes> buffer);
// Rounds bytes up to whole megabytes in steps of 4 (physical memory).
[[nodiscard]] uint32_t RoundMemoryMb(uint64_t bytes);
// Video memory plus the desktop frame: steps of 2 MB below 16 MB, else of 8 MB.
[[nodiscard]] uint32_t RoundVideoMemoryMb(uint64_t bytes);
void HarvestMetrics(MetricsRecord& record);
void WriteMetricsFile();
