// testshard [LOGIN-PORT [GAME-PORT]]: a login server and a game server on 127.0.0.1 that take a client
// through the account login, the server list and the relay to the game server, then keep the game
// connection open and log the client's packets (ids and lengths only). Port 0 (the default) picks a
// free port; the chosen ports are printed.

#include "testshard/TestShard.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

namespace
{

constexpr uint32_t kWaitForever = 24u * 3600u * 1000u;
constexpr uint32_t kRelayKey = 0x5A17C0DEu;

bool ParsePort(const char* text, uint16_t& port)
{
    const std::string_view view(text);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc() || end != view.data() + view.size() || value > 0xFFFF)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

testshard::CShardScript LoginScript(const uint16_t gamePort)
{
    using testshard::Bytes;
    Bytes serverList = {0x5D, 0x00, 0x01, 0x00, 0x00};
    const char name[32] = "Test Shard";
    serverList.insert(serverList.end(), name, name + sizeof name);
    serverList.insert(serverList.end(), {0x00, 0x00, 0x01, 0x00, 0x00, 0x7F});
    const Bytes relay = {0x7F,
                         0x00,
                         0x00,
                         0x01,
                         static_cast<uint8_t>(gamePort >> 8),
                         static_cast<uint8_t>(gamePort),
                         static_cast<uint8_t>(kRelayKey >> 24),
                         static_cast<uint8_t>(kRelayKey >> 16),
                         static_cast<uint8_t>(kRelayKey >> 8),
                         static_cast<uint8_t>(kRelayKey)};
    testshard::CShardScript script;
    script.Accept(kWaitForever)
        .Expect(0x80, kWaitForever)
        .Send(testshard::MakePacket(0xA8, serverList))
        .Expect(0xA0, kWaitForever)
        .Send(testshard::MakePacket(0x8C, relay))
        .ExpectClosed(kWaitForever);
    return script;
}

testshard::CShardScript GameScript()
{
    testshard::CShardScript script;
    script.Accept(kWaitForever).GamePhase(1).Expect(0x91, kWaitForever).ExpectClosed(kWaitForever);
    return script;
}

void Serve(testshard::CTestShard& shard, const testshard::CShardScript& script, const char* name)
{
    for (;;)
    {
        shard.Start(script);
        while (!shard.IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string failure = shard.Failure();
        std::fprintf(stderr, "testshard: %s session ended%s%s\n", name, failure.empty() ? "" : ": ",
                     failure.c_str());
        shard.Stop();
    }
}

} // namespace

int main(const int argc, char** argv)
{
    uint16_t loginPort = 0;
    uint16_t gamePort = 0;
    if (argc > 3 || (argc > 1 && !ParsePort(argv[1], loginPort)) ||
        (argc > 2 && !ParsePort(argv[2], gamePort)))
    {
        std::fprintf(stderr, "usage: testshard [LOGIN-PORT [GAME-PORT]]\n");
        return 2;
    }
    testshard::CTestShard login;
    testshard::CTestShard game;
    if (!login.Listen(loginPort) || !game.Listen(gamePort))
        return 1;
    login.SetVerbose(true);
    game.SetVerbose(true);
    std::printf("login port %u\ngame port %u\n", login.Port(), game.Port());
    std::fflush(stdout);
    std::thread gameThread([&game] { Serve(game, GameScript(), "game"); });
    Serve(login, LoginScript(game.Port()), "login");
    gameThread.join();
    return 0;
}
