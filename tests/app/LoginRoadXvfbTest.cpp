// The login road end to end: the real client under Xvfb against the test shard on loopback. The script
// types the demo account and password and presses the screens' buttons with synthetic key and mouse
// events, through the server list and the character list up to world entry, and writes a screenshot of
// every screen beside the build ("login-road-*.png") for a person to look at.

#include "XvfbRoad.h"

namespace
{

using namespace std::chrono_literals;

constexpr const char* kSteps = R"SH(
road_start
xdotool mousemove --window "$id" 5 5
sleep 0.5
shot 1-main-menu
road_type_account
sleep 0.2
shot 2-account-typed
road_login
sleep 2
shot 3-server-list
road_server
sleep 2
shot 4-character-list
road_play
road_world
shot 5-world-entry
echo done >> "$ZQ_SCRATCH/steps.txt"
finish
)SH";

using LoginRoadXvfbTest = xvfbroad::XvfbRoadTest;

TEST_F(LoginRoadXvfbTest, TheDemoAccountReachesTheWorldThroughEveryScreen)
{
    const testsupport::ProgramResult result = RunRoad(kSteps, "login-road", "Wren Ashby,Tamsin Vale", 120s);
    const std::string shard = Scratch("shard-stderr.txt");
    const std::string client = Scratch("client-stderr.txt");
    const std::string steps = Scratch("steps.txt");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(steps, "done\n") << steps << client;
    // The shard saw the whole road: the account login, the relay and the game login, and the play of slot 0.
    for (const char* event : {"login ok", "game login", "play 0"})
        EXPECT_NE(shard.find(event), std::string::npos) << event << "\n" << shard << client;
    EXPECT_EQ(shard.find("fault"), std::string::npos) << shard;
    ExpectShotsAndCleanClient(
        {"1-main-menu", "2-account-typed", "3-server-list", "4-character-list", "5-world-entry"});
}

} // namespace
