// The small world end to end: the real client under Xvfb against the test shard. A script takes the demo
// account through the login screens to play, waits for the world, then uses it with synthetic keys and
// mouse: a double click on the chest, three steps by the arrow key, a spoken line, a walk by the right mouse
// button. The shard's log shows what reached it; screenshots "world-*.png" beside the build show the rest.

#include "XvfbRoad.h"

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

# 2. Three steps south by the Down arrow, each acknowledged by the shard.
before=$(count "acknowledged")
for n in 1 2 3; do
  xdotool key Down
  i=0
  while [ $i -lt 150 ] && [ "$(count "acknowledged")" -lt $((before + n)) ]; do sleep 0.1; i=$((i + 1)); done
  [ $i -lt 150 ] || miss "key step $n"
done
echo "key steps after $before" >> "$ZQ_SCRATCH/steps-info.txt"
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
    // The shard acknowledged the key steps (the Down arrow is south, direction 4), used the chest and heard
    // the line.
    for (const char* event :
         {"play 0", "acknowledged, direction 4", "use 0x40000010", "speech \"Good day to all here\""})
        EXPECT_NE(shard.find(event), std::string::npos) << event << "\n" << shard << client;
    EXPECT_EQ(shard.find("fault"), std::string::npos) << shard;
    EXPECT_EQ(shard.find("refused"), std::string::npos) << shard;
    // The journal's log file has the greeting and the echoed line (in 8-bit or UTF-16 form: the zero bytes
    // are dropped before the search).
    std::string journal = Scratch("journal.txt");
    std::erase(journal, '\0');
    for (const char* line : {"Well met, traveller.", "Good day to all here"})
        EXPECT_NE(journal.find(line), std::string::npos) << line << "\n" << journal;
    ExpectShotsAndCleanClient({"1-entered", "2-walked", "3-speech", "4-mouse-walked"});
}

} // namespace
