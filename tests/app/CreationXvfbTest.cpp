// Character creation end to end: the real client under Xvfb against the test shard. The account has no
// character, so the character list leads straight to creation. The script takes the advanced choice on the
// stats page, picks three skills, goes on to the appearance page (female, a hair colour, a name), then to
// the start-location map, chooses the shard's second city and ends creation. The shard checks the
// request, starts the new character in its small world, and logs "create 0 Kessa Marl city 1".
// Screenshots "creation-*.png" beside the build show each page.

#include "XvfbRoad.h"

#include <string>

namespace
{

using namespace std::chrono_literals;

// Positions on the 640 x 480 login screens: the stats page's advanced button (the fourth button, after the
// sample's three top-level professions, at (330, 225)), the skill fields at (340, 171 + 80 k) and the skill
// list's rows 13 pixels apart from (340, 178); the appearance page's female button at (445, 455), hair colour row at
// (490, 275), its grid at (489, 138), the name field at (250, 63); the map's city 1 label at (247, 96).
constexpr const char* kSteps = R"SH(
road_start
road_type_account
road_login || finish
road_server || finish
sleep 2
shot 1-stats

# The advanced choice: sliders, skill fields.
xdotool mousemove --window "$id" 420 250 click 1
sleep 0.8
shot 2-advanced
for k in 0 1 2; do
  xdotool mousemove --window "$id" 420 $((183 + 80 * k)) click 1
  sleep 0.5
  [ $k = 0 ] && shot 3-skill-list
  # The list picks on a tick while the button is down.
  xdotool mousemove --window "$id" 380 $((184 + 13 * k)) mousedown 1
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
done
shot 4-skills-chosen
xdotool mousemove --window "$id" 620 445 click 1
sleep 1
shot 5-appearance

xdotool mousemove --window "$id" 455 462 click 1
sleep 0.5
xdotool mousemove --window "$id" 520 282 click 1
sleep 0.5
shot 6-hair-grid
xdotool mousemove --window "$id" 560 200 click 1
sleep 0.5
xdotool mousemove --window "$id" 300 78 click 1
sleep 0.3
xdotool type --delay 40 "Kessa Marl"
sleep 0.5
shot 7-appearance-chosen
xdotool mousemove --window "$id" 620 445 click 1
sleep 1
shot 8-map
xdotool mousemove --window "$id" 255 92 click 1
sleep 0.8
shot 9-city-chosen
xdotool mousemove --window "$id" 620 445 click 1
await "create 0 Kessa Marl city 1" || finish
road_world
shot 10-world
echo done >> "$ZQ_SCRATCH/steps.txt"
finish
)SH";

using CreationXvfbTest = xvfbroad::XvfbRoadTest;

TEST_F(CreationXvfbTest, ANewCharacterIsMadePageByPageAndEntersTheWorld)
{
    const testsupport::ProgramResult result = RunRoad(kSteps, "creation", "", 150s);
    const std::string shard = Scratch("shard-stderr.txt");
    const std::string client = Scratch("client-stderr.txt");
    const std::string steps = Scratch("steps.txt");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(steps, "done\n") << steps << client << shard;
    EXPECT_EQ(shard.find("create refused"), std::string::npos) << shard;
    EXPECT_EQ(shard.find("fault"), std::string::npos) << shard;
    ExpectShotsAndCleanClient({"1-stats", "2-advanced", "3-skill-list", "4-skills-chosen", "5-appearance",
                               "6-hair-grid", "7-appearance-chosen", "8-map", "9-city-chosen", "10-world"});
}

} // namespace
