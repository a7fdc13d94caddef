// testshard: a login server, a game server and a ping echo on 127.0.0.1 that take clients through the
// whole login road as a real server would. Accounts come from a file ("name password" lines) or from
// --account NAME:PASSWORD; passwords are never printed. The chosen ports are printed.
//
//   testshard [--login-port N] [--game-port N] [--ping-port N] [--accounts FILE] [--account NAME:PASSWORD]
//             [--characters NAME,NAME,...] [--relay fresh|kept] [--relay-address A.B.C.D]
//             [--refuse-login CODE] [--refuse-delete CODE] [--play-error CODE] [--verbose]
//             [--reject-step N] [--death-at-step N]   (the small world: refuse the Nth step, die after it)
//             [--play NAME,NAME,...]   (the small world: requests sent after the world entry)
//
// In the small world the player's line "effect NAME" plays an effect packet (moving, homing, fixed, onmobile,
// lightning, hued, particle, drag), a light level (dark, light) or an ambience packet (SmallWorld.cpp's
// PlayNames: weather, season, sound, music, sequences, the quest arrow and bad ones); --play takes the same
// names. The lines "prompt", "uprompt", "sign", "query", "number", "menu", "textmenu", "dye", "url", "badurl"
// and "mapcheck" send those requests (ServerRequests.h), and the client's answers go to the log.

#include "testshard/LoginRoad.h"
#include "testshard/SmallWorld.h"

#include <arpa/inet.h>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace
{

volatile std::sig_atomic_t g_stopRequested = 0;

void OnSignal(int /*signal*/)
{
    g_stopRequested = 1;
}

bool ParseNumber(const std::string_view text, const unsigned limit, unsigned& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value <= limit;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: testshard [--login-port N] [--game-port N] [--ping-port N] [--accounts FILE]\n"
                 "                 [--account NAME:PASSWORD] [--characters NAME,NAME,...]\n"
                 "                 [--relay fresh|kept] [--relay-address A.B.C.D] [--refuse-login CODE]\n"
                 "                 [--refuse-delete CODE] [--play-error CODE] [--verbose]\n"
                 "                 [--reject-step N] [--death-at-step N] [--play NAME,NAME,...]\n"
                 "play names:");
    for (const std::string& name : testshard::CSmallWorld::EffectRequestNames())
        std::fprintf(stderr, " %s", name.c_str());
    for (const std::string& name : testshard::PlayNames())
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(const int argc, char** argv)
{
    testshard::RoadOptions options;
    options.servers.push_back({0, "Emberlight", 12, 0, 0x7F000001u});
    options.characters = {"Wren Ashby"};
    options.pingEcho = true;
    options.pingPort = 12000;
    unsigned loginPort = 2593;
    unsigned gamePort = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument(argv[i]);
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
        unsigned number = 0;
        if (argument == "--verbose")
        {
            options.verbose = true;
            continue;
        }
        if (!hasValue)
            return Usage();
        ++i;
        if (argument == "--login-port" && ParseNumber(value, 0xFFFF, number))
            loginPort = number;
        else if (argument == "--game-port" && ParseNumber(value, 0xFFFF, number))
            gamePort = number;
        else if (argument == "--ping-port" && ParseNumber(value, 0xFFFF, number))
            options.pingPort = static_cast<uint16_t>(number);
        else if (argument == "--accounts")
        {
            if (!testshard::ReadAccountsFile(std::string(value), options.accounts))
            {
                std::fprintf(stderr, "testshard: the accounts file cannot be read\n");
                return 1;
            }
        }
        else if (argument == "--account" && value.find(':') != std::string_view::npos)
        {
            const size_t colon = value.find(':');
            options.accounts.push_back(
                {std::string(value.substr(0, colon)), std::string(value.substr(colon + 1))});
        }
        else if (argument == "--characters")
        {
            options.characters.clear();
            std::string_view rest = value;
            while (!rest.empty())
            {
                const size_t comma = rest.find(',');
                options.characters.emplace_back(rest.substr(0, comma));
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        }
        else if (argument == "--relay" && (value == "fresh" || value == "kept"))
            options.relay = value == "kept" ? testshard::ERelayPath::Kept : testshard::ERelayPath::Fresh;
        else if (argument == "--relay-address")
        {
            in_addr address{};
            if (::inet_pton(AF_INET, std::string(value).c_str(), &address) != 1)
                return Usage();
            options.relayAddress = ntohl(address.s_addr);
        }
        else if (argument == "--refuse-login" && ParseNumber(value, 255, number))
            options.refuseLogin = static_cast<uint8_t>(number);
        else if (argument == "--refuse-delete" && ParseNumber(value, 255, number))
            options.refuseDelete = static_cast<uint8_t>(number);
        else if (argument == "--play-error" && ParseNumber(value, 255, number))
            options.playError = static_cast<uint8_t>(number);
        else if (argument == "--reject-step" && ParseNumber(value, 0xFFFF, number))
            options.world.rejectStep = number;
        else if (argument == "--death-at-step" && ParseNumber(value, 0xFFFF, number))
            options.world.deathAtStep = number;
        else if (argument == "--play")
        {
            std::string_view rest = value;
            while (!rest.empty())
            {
                const size_t comma = rest.find(',');
                const std::string name(rest.substr(0, comma));
                if (!testshard::IsPlayName(name))
                    return Usage();
                options.world.plays.push_back(name);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        }
        else
            return Usage();
    }
    if (options.accounts.empty())
        std::fprintf(stderr, "testshard: no accounts: every login will be refused\n");

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    testshard::CLoginRoadServer server;
    if (!server.Start(options, static_cast<uint16_t>(loginPort), static_cast<uint16_t>(gamePort)))
        return 1;
    std::printf("login port %u\ngame port %u\nping port %u\n", server.LoginPort(), server.GamePort(),
                server.PingPort());
    std::fflush(stdout);
    while (g_stopRequested == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    return 0;
}
