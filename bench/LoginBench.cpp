// From the account login's OK to the character list against the test shard on loopback, with its work
// broken down: the blocking connect and account login, the wait for the server list, the relay and game
// login, the wait for the character list. Beside it, the bare loopback round trip of one small packet.

#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "net/GameConnection.h"
#include "net/LoginFlow.h"
#include "net/NetworkPump.h"
#include "net/PacketBuilders.h"
#include "net/PingClient.h"
#include "net/ShardSession.h"
#include "platform/Settings.h"
#include "platform/Socket.h"
#include "testshard/LoginRoad.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr uint32_t kLoopback = 0x7F000001u;

// Stands in for the client's login screens. The flow reports its progress by opening screens, so
// the two flags set here are how the benchmark learns that a list has arrived; the other calls do
// nothing, and no gump is ever handed back.
class CBenchScreens : public ILoginScreens
{
public:
    CGump* AccountLoginScreen() override { return nullptr; }
    CGump* CharacterSelectionScreen() override { return nullptr; }
    CGump* CharacterCreationScreen() override { return nullptr; }
    void HideAccountLoginScreen() override {}
    void OpenServerListScreen() override { serverList = true; }
    void OpenCharacterSelectionScreen() override { characterList = true; }
    void DeleteCharacterSelectionScreen() override {}
    void RefreshCharacterSelectionScreen() override {}
    void OpenMainMenu() override {}
    void OpenLogoutSaveBox(std::u16string_view) override {}

    bool serverList = false;
    bool characterList = false;
};

double Milliseconds(const Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Pumps until done; the time spent inside the pump is added to pumpTime.
bool PumpUntil(const std::function<bool()>& done, Clock::duration& pumpTime)
{
    // The limit of five seconds is checked only between pumps, so it does not cut short a pump
    // that is under way. The loop does not sleep, which keeps waiting time of its own out of the
    // measured stages.
    const Clock::time_point start = Clock::now();
    while (!done())
    {
        if (Clock::now() - start > std::chrono::seconds(5))
            return false;
        const Clock::time_point before = Clock::now();
        PumpNetwork();
        pumpTime += Clock::now() - before;
    }
    return true;
}

// Each iteration is a whole login, cut by four clock readings into three stages that follow one
// another: the OK step, the wait for the server list, and the server choice with the wait for the
// character list.
void BM_ConnectToCharacterList(benchmark::State& state)
{
    // The configuration and the settings the flow writes go to a directory of the run's own.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("zq-login-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string directoryText = directory.string();
    const char* argv[] = {"client", "-r", directoryText.c_str()};
    // Drops what an earlier user of the file manager may have set up, so that the command line
    // below decides the directory.
    FileManager::Shutdown();
    FileManager::SetCommandLine(3, argv);
    platform::SetSettingsFileForTests((directory / "settings.txt").string());
    InitGumpManager();
    testshard::RoadOptions options;
    // The account, the password and server number 1 must match what the loop below sends, or the
    // lists never come.
    options.accounts = {{"wren", "bench-pass"}};
    options.servers = {{1, "Emberlight", 10, 0, kLoopback}};
    options.characters = {"Hero 0", "Hero 1", "Hero 2", "Hero 3", "Hero 4"};
    testshard::CLoginRoadServer shard;
    if (!shard.Start(options))
    {
        state.SkipWithError("the test shard could not start");
        return;
    }
    // The configuration is global, so it is copied here and put back after the loop.
    const ClientConfigValues saved = g_clientConfig;
    // The shard's port is read after Start, once the shard is running.
    g_clientConfig.loginServers = {ServerAddress{kLoopback, shard.LoginPort(), {}}};
    platform::SetLocalIpv4AddressForTests(0x0A000009u); // a fresh game connection
    CBenchScreens screens;
    SetLoginScreens(&screens);
    Clock::duration okStep{}, toServerList{}, toCharacterList{}, pumpTime{};
    for (auto _ : state)
    {
        // Clears both flags by assigning into the same object, so the pointer given to
        // SetLoginScreens stays valid. Without this, the second iteration would find the flags
        // already set and wait for nothing.
        screens = CBenchScreens();
        const Clock::time_point start = Clock::now();
        AccountLoginFields fields;
        fields.account = "wren";
        fields.password = "bench-pass";
        OnAccountLoginOk(fields); // connect (blocking) and queue the account login
        const Clock::time_point connected = Clock::now();
        if (!PumpUntil([&screens] { return screens.serverList; }, pumpTime))
        {
            state.SkipWithError("no server list");
            // Leaves the loop but not the function, so the clean-up at the end still runs after a
            // failed login.
            break;
        }
        const Clock::time_point listed = Clock::now();
        std::array<uint8_t, 3> select{};
        (void)SendPacket(BuildSelectServerPacket(select, 1));
        if (!PumpUntil([&screens] { return screens.characterList; }, pumpTime))
        {
            state.SkipWithError("no character list");
            break;
        }
        const Clock::time_point done = Clock::now();
        okStep += connected - start;
        toServerList += listed - connected;
        toCharacterList += done - listed;
        // The logout is kept out of the benchmark's time. Its pump is called directly, not through
        // PumpUntil, so it does not count in pumpTime either.
        state.PauseTiming();
        LogoutToMainMenu();
        PumpNetwork();
        state.ResumeTiming();
    }
    // At least 1, so the means below never divide by zero.
    const double runs = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["ok_step_ms"] = Milliseconds(okStep) / runs;
    state.counters["to_server_list_ms"] = Milliseconds(toServerList) / runs;
    state.counters["to_character_list_ms"] = Milliseconds(toCharacterList) / runs;
    // Overlaps the two waits above and is not a fourth stage: it is the part of them spent inside
    // PumpNetwork, and the rest is the polling around it and the sending of the server choice.
    state.counters["inside_pump_ms"] = Milliseconds(pumpTime) / runs;
    // The screens object is a local, so the flow must let go of it before the function returns.
    SetLoginScreens(nullptr);
    ShutDownNetwork();
    DestroyPingClient();
    CloseAllGumpsExceptGameArea();
    g_loginMessageBox = nullptr;
    g_clientConfig = saved;
    platform::SetLocalIpv4AddressForTests(std::nullopt);
    shard.Stop();
    ShutdownGumpManager();
    FileManager::Shutdown();
    FileManager::SetCommandLine(0, nullptr);
    platform::SetSettingsFileForTests("");
    // Comes last, after the file manager and the settings have been turned away from the
    // directory.
    std::filesystem::remove_all(directory);
}
// A fixed count, so the library does not repeat the whole set-up while it searches for a suitable
// number of iterations.
BENCHMARK(BM_ConnectToCharacterList)->Unit(benchmark::kMillisecond)->Iterations(50);

// The baseline: one 40-byte datagram to the shard's echo and back on loopback.
void BM_LoopbackRoundTrip(benchmark::State& state)
{
    testshard::RoadOptions options;
    options.pingEcho = true;
    testshard::CLoginRoadServer echo;
    platform::CSocketHandle socket;
    if (!echo.Start(options) || !platform::OpenUdp(socket, 0))
    {
        state.SkipWithError("the echo could not start");
        return;
    }
    std::array<uint8_t, 40> datagram{};
    for (auto _ : state)
    {
        (void)platform::SendDatagram(socket, kLoopback, echo.PingPort(), datagram);
        // Tries again at once until a datagram is in, so no sleep is added to the round trip. The
        // reply lands in the same buffer, which is then sent in the next iteration.
        for (;;)
        {
            uint32_t from = 0;
            uint16_t port = 0;
            if (platform::ReceiveDatagram(socket, datagram, from, port).status == platform::EIoStatus::Done)
                break;
        }
    }
    echo.Stop();
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
