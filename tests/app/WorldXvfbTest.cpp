// The small world end to end: the real client under Xvfb against the test shard. A script takes the demo
// account through the login screens to play, waits for the world, then uses it with synthetic keys and
// mouse: a double click on the chest, three steps south by the End key and a turn by Down, a spoken line, a
// walk by the right mouse button, an effect asked for by a spoken line. The shard's log shows what reached
// it; screenshots "world-*.png" beside the build show the rest.

#include "XvfbRoad.h"

#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// The world is 800 x 600 with the player's tile at (400, 304). The chest lies two tiles east and two south
// of the player: 0 across, 4 x 22 down, so its art is around (398, 392). A mobile may walk over it, so the
// double click is retried.
constexpr const char* kSteps = R"SH(
# The journal goes to a file of its own.
printf 'JournalSaveFile=%s/journal.txt\r\n' "$ZQ_SCRATCH" > "$ZQ_DATA/zq.cfg"
road_start
road_type_account
road_login || finish
road_server || finish
road_play || finish

# 1. The world: the window takes the game area's size and the frame fills with the map.
road_world
xdotool mousemove --window "$id" 700 80
sleep 0.3
shot 1-entered

# 4b. A double click on the chest asks to use it.
tries=0
while :; do
  xdotool mousemove --window "$id" 398 392
  sleep 0.2
  xdotool click --repeat 2 --delay 80 1
  poll "use 0x40000010" 20 && break
  tries=$((tries + 1))
  [ $tries -lt 5 ] || { miss "use 0x40000010"; break; }
done
xdotool mousemove --window "$id" 700 80

# 2. The keys walk the way they point on the screen: End (down-left) is south, three steps from (66, 60)
# where the player stands facing south; then Down (straight down) is south-east, first a turn in place.
for n in 1 2 3; do
  xdotool key End
  await "acknowledged, direction 4, at 66,$((60 + n))"
done
xdotool key Down
await "acknowledged, direction 3, at 66,63"
sleep 1
shot 2-walked

# 3. A spoken line comes back over the player and goes into the journal.
xdotool type --delay 50 "Good day to all here"
sleep 0.3
xdotool key Return
await 'speech "Good day to all here"'
sleep 0.8
shot 3-speech

# 4a. The right button held below and to the right of the player walks toward the pointer.
before=$(count "acknowledged")
xdotool mousemove --window "$id" 470 370
sleep 0.2
xdotool mousedown 3
i=0
while [ $i -lt 40 ] && [ "$(count "acknowledged")" -lt $((before + 2)) ]; do sleep 0.1; i=$((i + 1)); done
xdotool mouseup 3
[ "$(count "acknowledged")" -ge $((before + 2)) ] || miss "mouse walk"
sleep 1
shot 4-mouse-walked

# 5. Asked for by a spoken line, a fire plays on the player.
xdotool type --delay 50 "effect onmobile"
sleep 0.3
xdotool key Return
await 'effect onmobile sent'
sleep 0.4
shot 5-effect
echo done >> "$ZQ_SCRATCH/steps.txt"
finish
)SH";

using WorldXvfbTest = xvfbroad::XvfbRoadTest;

TEST_F(WorldXvfbTest, ThePlayerWalksSpeaksAndUsesInTheSmallWorld)
{
    const testsupport::ProgramResult result = RunRoad(kSteps, "world", "Wren Ashby", 150s);
    const std::string shard = Scratch("shard-stderr.txt");
    const std::string client = Scratch("client-stderr.txt");
    const std::string steps = Scratch("steps.txt");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(steps, "done\n") << steps << shard << client;
    // The shard used the chest and heard the line.
    for (const char* event :
         {"play 0", "use 0x40000010", "speech \"Good day to all here\"", "effect onmobile sent"})
        EXPECT_NE(shard.find(event), std::string::npos) << event << "\n" << shard << client;
    // The double click walked nowhere: the first steps the shard saw are the keys', each acknowledged where
    // the small world puts the player (66, 60 facing south): End moves south three times, Down (south-east)
    // turns in place. The right button's steps follow.
    std::vector<std::string> stepLines;
    for (size_t at = shard.find("step "); at != std::string::npos; at = shard.find("step ", at + 1))
        stepLines.push_back(shard.substr(at, shard.find('\n', at) - at));
    const std::vector<std::string> keySteps = {
        "step 1 acknowledged, direction 4, at 66,61", "step 2 acknowledged, direction 4, at 66,62",
        "step 3 acknowledged, direction 4, at 66,63", "step 4 acknowledged, direction 3, at 66,63"};
    ASSERT_GE(stepLines.size(), keySteps.size()) << shard;
    EXPECT_EQ(std::vector<std::string>(stepLines.begin(), stepLines.begin() + 4), keySteps) << shard;
    EXPECT_EQ(shard.find("fault"), std::string::npos) << shard;
    EXPECT_EQ(shard.find("refused"), std::string::npos) << shard;
    // The journal's log file has the greeting and the echoed line (in 8-bit or UTF-16 form: the zero bytes
    // are dropped before the search).
    std::string journal = Scratch("journal.txt");
    std::erase(journal, '\0');
    for (const char* line : {"Well met, traveller.", "Good day to all here"})
        EXPECT_NE(journal.find(line), std::string::npos) << line << "\n" << journal;
    ExpectShotsAndCleanClient({"1-entered", "2-walked", "3-speech", "4-mouse-walked", "5-effect"});
}

} // namespace
