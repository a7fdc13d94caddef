// The world's ambience end to end: the real client under Xvfb against the test shard, which plays the quest
// arrow, a storm, an effect sequence (two bows of a mobile with a sound between) and bad weather, light and
// sound packets after the world entry. The client takes them all and stays up; a click on the arrow reaches
// the shard. Screenshots "ambience-*.png" beside the build show the arrow and the rain over the world. (A
// season reloads the world around the player, a deep dark hides the world from the probe that waits for it,
// and the bad sequence packets open message boxes: the unit tests cover those.)

#include "XvfbRoad.h"

#include <string>

namespace
{

using namespace std::chrono_literals;

// The player's tile point is (400, 304) in the 800 x 600 world. The arrow's target lies 6 tiles east and 4
// north of the player (72, 56): its point is ((6 + 4) x 22, (6 - 4) x 22) = (220, 44) from the player's,
// and it points right (direction 2), so its 25 x 25 picture sits at (590, 336): the shaft runs across
// (594..611, 348).
constexpr const char* kSteps = R"SH(
ZQ_SHARD_PLAY=quest-arrow,storm,time,music,ambient,personal-light,sequence,bad-weather,bad-light,bad-sound
road_start
road_type_account
road_login || finish
road_server || finish
road_play || finish
road_world
xdotool mousemove --window "$id" 700 80
sleep 1.5
shot 1-arrow-and-storm

# A left click on the arrow tells the server.
clicked=0
for point in "603 348" "600 349" "606 347" "598 348" "609 348"; do
  set -- $point
  xdotool mousemove --window "$id" "$1" "$2"
  sleep 0.2
  xdotool click 1
  poll "quest arrow click 0" 10 && { clicked=1; break; }
done
[ $clicked = 1 ] || miss "quest arrow click 0"
xdotool mousemove --window "$id" 700 80
sleep 1
shot 2-later
echo done >> "$ZQ_SCRATCH/steps.txt"
finish
)SH";

using AmbienceXvfbTest = xvfbroad::XvfbRoadTest;

TEST_F(AmbienceXvfbTest, TheShardsAmbienceAndBadPacketsReachTheClient)
{
    const testsupport::ProgramResult result = RunRoad(kSteps, "ambience", "Wren Ashby", 150s);
    const std::string shard = Scratch("shard-stderr.txt");
    const std::string client = Scratch("client-stderr.txt");
    const std::string steps = Scratch("steps.txt");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(steps, "done\n") << steps << shard << client;
    EXPECT_NE(shard.find("quest arrow click 0"), std::string::npos) << shard << client;
    // The bad ones are bounded or ignored, each with its line.
    for (const char* line : {"particle count 255", "1489 is past the sound table"})
        EXPECT_NE(client.find(line), std::string::npos) << line << "\n" << client;
    ExpectShotsAndCleanClient({"1-arrow-and-storm", "2-later"});
}

} // namespace
