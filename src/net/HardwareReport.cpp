/*
 * Gathers a record of the machine and the installation, writes it to a text file and sends it to
 * the server as a fixed-size packet. InitHardwareReport fills g_metricsRecord; the file writer and
 * the packet builder only read it, so before a harvest they show the record's defaults. Harvesting
 * at start and sending both depend on the CollectMetrics setting, while the time zone is worked
 * out regardless. The instance id, the harvest stage and the time of the last report persist in
 * the platform settings under kMetricsKey.
 */
#include "net/HardwareReport.h"

#include "app/ConfigFile.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "data/Language.h"
#include "net/GameConnection.h"
#include "net/ShardSession.h"
#include "platform/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

MetricsRecord g_metricsRecord;

namespace
{

constexpr const char* kMetricsKey = "SOFTWARE\\Morvane Worlds Online";
constexpr int64_t kReportIntervalSeconds = 3600;
int32_t g_timeZoneHours = 0;

bool IsCollectMetricsOn()
{
    // A missing value counts as on. A value that is present must be "on" or "yes" in any letter
    // case, so "true" or "1" turns collection off.
    const std::optional<std::string> value = ReadConfigValue(ConfigKeyId::CollectMetrics);
    if (!value)
        return true;
    std::string lower;
    for (const char c : *value)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "on" || lower == "yes";
}

std::optional<int64_t> ReadNumberSetting(const char* name)
{
    const std::optional<std::string> text = platform::ReadSetting(kMetricsKey, name);
    if (!text)
        return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be a number that fits: "12a", " 12" and an empty text all give nullopt,
    // which callers treat like a missing setting.
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

void PutBig(std::span<uint8_t> out, size_t at, uint32_t value, size_t width)
{
    // Most significant byte first: 0x0102 at width 2 is written as 01 02. Bits above the width are
    // dropped, so 0x10002 at width 2 becomes 00 02.
    for (size_t i = 0; i < width; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

void PutUnits(std::span<uint8_t> out, size_t at, std::span<const char16_t> units)
{
    // Low byte first, the reverse of PutBig: 'A' becomes 41 00. The caller must leave two bytes of
    // room for each unit.
    for (size_t i = 0; i < units.size(); ++i)
    {
        out[at + 2 * i] = static_cast<uint8_t>(units[i]);
        out[at + 2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
}

} // namespace

uint32_t RoundMemoryMb(const uint64_t bytes)
{
    // Rounds up to whole steps of 4 MB: one byte over 4 MB gives 8, exactly 4 MB gives 4, and 0
    // stays 0.
    constexpr uint64_t kStep = 4ull << 20;
    return static_cast<uint32_t>((bytes + kStep - 1) / kStep * 4);
}

uint32_t RoundVideoMemoryMb(const uint64_t bytes)
{
    // The step is 2 MB below 16 MB and 8 MB from there on: 3 MB gives 4, 17 MB gives 24.
    const uint64_t step = bytes < (16ull << 20) ? (2ull << 20) : (8ull << 20);
    return static_cast<uint32_t>((bytes + step - 1) / step * (step >> 20));
}

void InitHardwareReport()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_gmtoff counts seconds east of UTC, so the sign is turned to make west positive: UTC-5
    // gives 5. Part hours are cut toward zero, so UTC+5:30 gives -5.
    if (localtime_r(&now, &local) != nullptr)
        g_timeZoneHours = static_cast<int32_t>(-local.tm_gmtoff / 60 / 60);
    if (!IsCollectMetricsOn())
        return;
    HarvestMetrics(g_metricsRecord);
    WriteMetricsFile();
}

int32_t GetTimeZoneHours()
{
    return g_timeZoneHours;
}

void SetTimeZoneHoursForTests(const int32_t hours)
{
    g_timeZoneHours = hours;
}

bool IsInstallFlagSet(const uint8_t mask)
{
    // A mask of several bits is answered true when at least one of them is set.
    return (g_metricsRecord.installFlags & mask) != 0;
}

void HarvestMetrics(MetricsRecord& record)
{
    // Starts from the defaults, so a value that cannot be found below does not keep one from an
    // earlier harvest.
    record = MetricsRecord{};
    const std::optional<int64_t> stage = ReadNumberSetting("HarvestStage");
    // A stored stage of 21 or more is itself taken as the instance id, and the rest of the record
    // stays at its defaults. A full harvest ends by storing stage 0, so later runs do not come
    // this way unless the setting is changed.
    if (stage && *stage >= 21)
    {
        record.instanceId = static_cast<uint32_t>(*stage);
        return;
    }
    const std::optional<int64_t> id = ReadNumberSetting("UniqueInstanceId");
    if (id)
        record.instanceId = static_cast<uint32_t>(*id);
    else
    {
        // With no readable id stored, the current time becomes the id and is saved, so that later
        // runs report the same one.
        record.instanceId = static_cast<uint32_t>(std::time(nullptr));
        (void)platform::WriteSetting(kMetricsKey, "UniqueInstanceId", std::to_string(record.instanceId));
    }
    utsname names{};
    if (::uname(&names) == 0)
    {
        unsigned major = 0;
        unsigned minor = 0;
        unsigned build = 0;
        // A release such as "6.8.0-45-generic" gives 6, 8 and 0, as scanning stops at the dash.
        // One number is enough; parts that are not there stay 0.
        if (std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build) >= 1)
        {
            record.osMajor = major;
            record.osMinor = minor;
            record.osBuild = build;
        }
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf answers -1 when it cannot tell, which would turn into a huge size once cast to
    // unsigned, so both values are tested first.
    if (pages > 0 && pageSize > 0)
        record.physicalMemoryMb =
            RoundMemoryMb(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize));
    // Capped because the field is one byte: 256 threads would otherwise be stored as 0. The
    // library answers 0 when the count is unknown.
    record.cpuQuantity = static_cast<uint8_t>(std::min(255u, std::thread::hardware_concurrency()));
    record.cpuManufacturer = 1;
    record.clientRunning = 2;
    const char* const language = GetLanguageCode();
    // Copies at most three characters in lower case and stops early at the end of the code; a null
    // code leaves the field at its default.
    for (size_t i = 0; i < 3 && language != nullptr && language[i] != 0; ++i)
        record.language[i] = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(language[i])));
    const char* const unknown = "Unknown";
    for (size_t i = 0; unknown[i] != 0; ++i)
        record.videoCard[i] = static_cast<char16_t>(unknown[i]);
    FILE* const map = FileManager::Open("map0.mul", "rb");
    // Bit 1 is set when map0.mul cannot be opened; the metrics file shows it as a partial install.
    if (map == nullptr)
        record.installFlags |= 1;
    else
        FileManager::Close(map);
    (void)platform::WriteSetting(kMetricsKey, "HarvestStage", "0");
}

void WriteMetricsFile()
{
    // Through the file manager: the file lands in the data directory, not wherever the client was started.
    FILE* const file = FileManager::Open("metrics.txt", "w");
    if (file == nullptr)
        return;
    const MetricsRecord& r = g_metricsRecord;
    std::string card;
    for (const char16_t unit : r.videoCard)
    {
        if (unit == 0)
            break;
        // Units outside ASCII become '?', which keeps the report plain single-byte text.
        card += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    std::string language;
    for (const char16_t unit : r.language)
        if (unit != 0)
            language += static_cast<char>(unit);
    std::fprintf(file, "Instance Id: %lu\n\n", static_cast<unsigned long>(r.instanceId));
    std::fprintf(file, "OS Version: %lu.%lu.%lu\n\n", static_cast<unsigned long>(r.osMajor),
                 static_cast<unsigned long>(r.osMinor), static_cast<unsigned long>(r.osBuild));
    std::fprintf(file,
                 "CPU Manufacturer: %d\nCPU Family: %lu\nCPU Model: %lu\nCPU Clock Speed: %luMHz\nCPU "
                 "Quantity: %d\n\n",
                 r.cpuManufacturer, static_cast<unsigned long>(r.cpuFamily),
                 static_cast<unsigned long>(r.cpuModel), static_cast<unsigned long>(r.cpuMegahertz),
                 r.cpuQuantity);
    std::fprintf(file, "Physical Memory: %luMB\n\n", static_cast<unsigned long>(r.physicalMemoryMb));
    std::fprintf(file, "Desktop Resolution and Color Depth: %lux%lux%lu\nDirectX Version: %lu.%lu\n",
                 static_cast<unsigned long>(r.desktopWidth), static_cast<unsigned long>(r.desktopHeight),
                 static_cast<unsigned long>(r.colourDepth), static_cast<unsigned long>(r.directXMajor),
                 static_cast<unsigned long>(r.directXMinor));
    std::fprintf(file,
                 "Video Card Description: %s\nVideo Card Vendor Id: %lu\nVideo Card Device Id: %lu\nVideo "
                 "Card Memory: %luMB\n\n",
                 card.c_str(), static_cast<unsigned long>(r.videoVendorId),
                 static_cast<unsigned long>(r.videoDeviceId), static_cast<unsigned long>(r.videoMemoryMb));
    std::fprintf(file,
                 "Distribution: %d\nClient Running: %d\nClients Installed: %lu\nPartial Install: %s\n\n",
                 r.distribution, r.clientRunning, static_cast<unsigned long>(r.clientsInstalled),
                 (r.installFlags & 1) != 0 ? "yes" : "no");
    std::fprintf(file, "Language Preference: %s\n\n", language.c_str());
    std::fprintf(file, "DVD-ROM drive: %s\n", (r.installFlags & 0x10) != 0 ? "yes" : "no");
    FileManager::Close(file);
}

std::span<const uint8_t> BuildHardwareInfoPacket(const std::span<uint8_t, kHardwareInfoBytes> out)
{
    const MetricsRecord& r = g_metricsRecord;
    // Cleared first so that bytes no field covers do not carry over what the caller's buffer held.
    std::fill(out.begin(), out.end(), uint8_t{0});
    out[0] = 0xD9;
    out[1] = 2;
    PutBig(out, 2, r.instanceId, 4);
    PutBig(out, 6, r.osMajor, 4);
    PutBig(out, 10, r.osMinor, 4);
    PutBig(out, 14, r.osBuild, 4);
    out[18] = r.cpuManufacturer;
    PutBig(out, 19, r.cpuFamily, 4);
    PutBig(out, 23, r.cpuModel, 4);
    PutBig(out, 27, r.cpuMegahertz, 4);
    out[31] = r.cpuQuantity;
    PutBig(out, 32, r.physicalMemoryMb, 4);
    PutBig(out, 36, r.desktopWidth, 4);
    PutBig(out, 40, r.desktopHeight, 4);
    PutBig(out, 44, r.colourDepth, 4);
    PutBig(out, 48, r.directXMajor, 2);
    PutBig(out, 50, r.directXMinor, 2);
    // The name has bytes 52 to 179, room for 64 units; a longer videoCard array would overlap the
    // vendor id at 180, so the array size and these offsets must change together.
    PutUnits(out, 52, r.videoCard);
    PutBig(out, 180, r.videoVendorId, 4);
    PutBig(out, 184, r.videoDeviceId, 4);
    PutBig(out, 188, r.videoMemoryMb, 4);
    out[192] = r.distribution;
    out[193] = r.clientRunning;
    out[194] = r.clientsInstalled;
    out[195] = r.installFlags;
    PutUnits(out, 196, r.language);
    return out;
}

void SendHardwareInfoIfDue()
{
    if (!IsCollectMetricsOn())
        return;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const std::optional<int64_t> last = ReadNumberSetting("LastHarvestTime");
    // A missing or unreadable time counts as due. With a last report at 1000, second 4599 is too
    // early and 4600 sends.
    if (last && now < *last + kReportIntervalSeconds)
        return;
    std::array<uint8_t, kHardwareInfoBytes> buffer{};
    const std::span<const uint8_t> packet = BuildHardwareInfoPacket(buffer);
    // The session being processed may not be the current one, so its own connection is preferred;
    // that path queues directly and bypasses a packet sink. The time is stored whatever the
    // result, so a packet that could not be queued is not tried again within the hour.
    CShardSession* const session = GetProcessedSession();
    if (session != nullptr && session->connection != nullptr)
        (void)session->connection->QueuePacket(packet);
    else
        (void)SendPacket(packet);
    (void)platform::WriteSetting(kMetricsKey, "LastHarvestTime", std::to_string(now));
}
