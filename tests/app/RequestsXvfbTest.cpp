// The server's small requests end to end: the real client under Xvfb against the test shard, which sends
// each request when the player says its name. A prompt is answered by the next typed line, an item is picked
// from a menu by a double click, a string query is typed into, a dye hue is chosen; the shard logs each
// answer. The sign opens, the web link reaches the desktop's opener (a stand-in first in PATH records its
// arguments) and the link of another scheme does not. Screenshots "requests-*.png" beside the build show the
// menu with the name under the pointer, the query typed into, the dye picker and the sign.

#include "XvfbRoad.h"

#include <string>

namespace
{

using namespace std::chrono_literals;

// The world is 800 x 600 at the window's corner. The menu's picker stands at (0, 0): its strip begins at x
// 40 with the apple (14 wide), the lantern (14), the dagger (8) and the shirt (26), y 47..91. The dye picker
// is centred, (260, 212): the swatch at (93, 53) of it is hue 238 at the first shade, OK is at (208, 138).
constexpr const char* kSteps = R"SH(
mkdir -p "$ZQ_SCRATCH/bin"
cat > "$ZQ_SCRATCH/bin/xdg-open" <<'EOF'
#!/bin/sh
for argument in "$@"; do printf '[%s]\n' "$argument"; done >> "$ZQ_SCRATCH/opened.txt"
EOF
chmod +x "$ZQ_SCRATCH/bin/xdg-open"
export PATH="$ZQ_SCRATCH/bin:$PATH"
say() {
  xdotool type --delay 50 "$1"
  sleep 0.3
  xdotool key Return
}

road_start
road_type_account
road_login || finish
road_server || finish
road_play || finish
road_world

say prompt
await "request prompt sent"
sleep 0.5
say Rex
await 'prompt answer 0x40000020 id 7 type 1 "Rex"'

say menu
await "request menu sent"
sleep 1
xdotool mousemove --window "$id" 60 69
sleep 0.7
shot 1-menu
xdotool mousemove --window "$id" 71 69
sleep 0.3
xdotool click --repeat 2 --delay 80 1
await "menu answer 0x40000040 id 11 index 3 graphic 3921 hue 33"

say query
await "request query sent"
sleep 1
xdotool type --delay 50 "Hail to thee"
sleep 0.5
shot 2-query
xdotool key Return
await 'query answer 0x40000030 id 3 button 1 "Hail to thee"'

say dye
await "request dye sent"
sleep 1
xdotool mousemove --window "$id" 353 265 click 1
sleep 0.5
shot 3-dye
xdotool mousemove --window "$id" 478 360 click 1
await "dye answer 0x40000050 value 4011 hue 238"

say sign
await "request sign sent"
sleep 1
xdotool mousemove --window "$id" 700 500
sleep 0.5
shot 4-sign
say url
await "request url sent"
say badurl
await "request badurl sent"
sleep 2
echo done >> "$ZQ_SCRATCH/steps.txt"
finish
)SH";

using RequestsXvfbTest = xvfbroad::XvfbRoadTest;

TEST_F(RequestsXvfbTest, ThePlayerAnswersThePromptMenuQueryAndDyeRequests)
{
    const testsupport::ProgramResult result = RunRoad(kSteps, "requests", "Wren Ashby", 180s);
    const std::string shard = Scratch("shard-stderr.txt");
    const std::string client = Scratch("client-stderr.txt");
    const std::string steps = Scratch("steps.txt");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(steps, "done\n") << steps << shard << client;
    // The web link was handed to the opener as its one argument; the other scheme was refused in the log.
    EXPECT_EQ(Scratch("opened.txt"), "[https://vantor.example/news]\n");
    EXPECT_NE(client.find("OpenUrl: opening https://vantor.example/news"), std::string::npos) << client;
    EXPECT_NE(client.find("OpenUrl: link refused"), std::string::npos) << client;
    ExpectShotsAndCleanClient({"1-menu", "2-query", "3-dye", "4-sign"});
}

} // namespace
