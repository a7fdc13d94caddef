// The small world end to end: the real client under Xvfb against the test shard. A script takes the demo
// account through the login screens to play, waits for the world, then uses it with synthetic keys and
// mouse: a double click on the chest, three steps by the arrow key, a spoken line, a walk by the right mouse
// button. The shard's log shows what reached it; screenshots "world-*.png" beside the build show the rest.

#include "sampledata/SampleData.h"
#include "support/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <stdlib.h>

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path MakeTempDirectory(const char* stem, const fs::path& parent = fs::temp_directory_path())
{
    std::string pattern = (parent / (std::string(stem) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// Window coordinates: the login screens are 640 x 480 at the window's corner (the account field at
// (360, 356), the OK arrow at (620, 445), the first character row at (300, 160)); the world is 800 x 600
// with the player's tile at (400, 304). The chest lies two tiles east and two south of the player: 0 across,
// 4 x 22 down, so its art is around (398, 392). A mobile may walk over it, so the double click is retried.
constexpr const char* kScript = R"SH(
set -u
log="$ZQ_SCRATCH/shard-stderr.txt"
shot() {
  import -window "$id" "$ZQ_SHOTS/world-$1.png"
  convert "$ZQ_SHOTS/world-$1.png" -format "$1 %[fx:mean]\n" info: >> "$ZQ_SCRATCH/means.txt"
}
# Polls up to $2 tenths of a second (default 15 s) for a line in the shard's log.
poll() {
  i=0
  while [ $i -lt "${2:-150}" ] && ! grep -q "$1" "$log"; do sleep 0.1; i=$((i + 1)); done
  grep -q "$1" "$log"
}
await() {
  poll "$@" && return 0
  echo "missed: $1" >> "$ZQ_SCRATCH/steps.txt"
  return 1
}
count() { grep -c "$1" "$log"; }
finish() {
  kill "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  kill "$shard"
  wait "$shard"
  exit $status
}
own=$(getent ahostsv4 "$(hostname)" | awk 'NR == 1 {print $1}')
relay=fresh
[ "$own" = 127.0.0.1 ] && relay=kept
"$ZQ_SHARD" --login-port 0 --game-port 0 --ping-port 0 --account demo:vantor --relay "$relay" \
  --characters "Wren Ashby" --verbose >"$ZQ_SCRATCH/shard-stdout.txt" 2>"$log" &
shard=$!
i=0
while [ $i -lt 100 ] && ! grep -q "ping port" "$ZQ_SCRATCH/shard-stdout.txt"; do sleep 0.1; i=$((i + 1)); done
login=$(awk '/login port/ {print $3}' "$ZQ_SCRATCH/shard-stdout.txt")
ping=$(awk '/ping port/ {print $3}' "$ZQ_SCRATCH/shard-stdout.txt")
printf 'LoginServer=127.0.0.1,%s\r\n' "$login" > "$ZQ_DATA/login.cfg"
# The journal goes to a file of its own.
printf 'JournalSaveFile=%s/journal.txt\r\n' "$ZQ_SCRATCH" > "$ZQ_DATA/zq.cfg"
mkdir -p "$XDG_CONFIG_HOME/vantor-online"
printf 'SOFTWARE\\Morvane Worlds Online\\Vantor Online\\1.0\\Network\\|PingPort=%s\n' "$ping" \
  > "$XDG_CONFIG_HOME/vantor-online/settings.txt"

"$ZQ_CLIENT" -r "$ZQ_DATA" 2>"$ZQ_SCRATCH/client-stderr.txt" &
pid=$!
i=0
while [ $i -lt 150 ] && kill -0 "$pid" 2>/dev/null && ! xwininfo -root -tree | grep -q '"Vantor Online'; do
  sleep 0.1; i=$((i + 1))
done
id=$(xwininfo -root -tree | grep '"Vantor Online' | head -n 1 | awk '{print $1}')
if [ -z "$id" ]; then
  echo "no window" >> "$ZQ_SCRATCH/steps.txt"; kill "$shard"; kill "$pid"; wait "$pid"; exit 1
fi
# The splash stays 5 s; the main menu is up when the frame is no longer the splash's.
i=0
while [ $i -lt 50 ]; do
  import -window "$id" "$ZQ_SCRATCH/probe.png"
  mean=$(convert "$ZQ_SCRATCH/probe.png" -format '%[fx:mean]' info:)
  [ "$mean" != 0 ] && break
  sleep 0.2; i=$((i + 1))
done
sleep 7
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool type --delay 40 vantor
xdotool mousemove --window "$id" 360 356 click 1
sleep 0.3
xdotool type --delay 40 demo
sleep 0.3
xdotool key Return
await "login ok" || finish
sleep 1.5
xdotool mousemove --window "$id" 620 445 click 1
await "game login" || finish
sleep 1.5
xdotool mousemove --window "$id" 300 160 click 1
sleep 0.3
xdotool mousemove --window "$id" 620 445 click 1
await "play 0" || finish

# 1. The world: the window takes the game area's size and the frame fills with the map.
i=0
while [ $i -lt 150 ]; do
  width=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
  if [ "$width" = 800 ]; then
    import -window "$id" "$ZQ_SCRATCH/probe.png"
    mean=$(convert "$ZQ_SCRATCH/probe.png" -format '%[fx:mean > 0.2]' info:)
    [ "$mean" = 1 ] && break
  fi
  sleep 0.1; i=$((i + 1))
done
[ $i -lt 150 ] || echo "no world" >> "$ZQ_SCRATCH/steps.txt"
sleep 1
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
  [ $tries -lt 5 ] || { echo "missed: use 0x40000010" >> "$ZQ_SCRATCH/steps.txt"; break; }
done
xdotool mousemove --window "$id" 700 80

# 2. Three steps south by the Down arrow, each acknowledged by the shard.
before=$(count "acknowledged")
for n in 1 2 3; do
  xdotool key Down
  i=0
  while [ $i -lt 150 ] && [ "$(count "acknowledged")" -lt $((before + n)) ]; do sleep 0.1; i=$((i + 1)); done
  [ $i -lt 150 ] || echo "missed: key step $n" >> "$ZQ_SCRATCH/steps.txt"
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
[ "$(count "acknowledged")" -ge $((before + 2)) ] || echo "missed: mouse walk" >> "$ZQ_SCRATCH/steps.txt"
sleep 1
shot 4-mouse-walked
echo done >> "$ZQ_SCRATCH/steps.txt"
finish
)SH";

class WorldXvfbTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"xvfb-run", "xwininfo", "xdotool", "import", "convert"})
            if (!testsupport::FindInPath(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/deps installs it)";
        m_root = MakeTempDirectory("zq-world");
        ASSERT_FALSE(m_root.empty());
        for (const char* name : {"config", "runtime", "scratch", "cwd"})
            fs::create_directories(m_root / name);
        fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(m_root / "lsan.supp") << "leak:libdbus-1.so\n";
        std::string error;
        ASSERT_TRUE(
            sampledata::WriteSampleData((m_root / "data").string(), sampledata::BuildSampleData(), error))
            << error;
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!m_root.empty())
            fs::remove_all(m_root, ignored);
    }
    std::string Scratch(const char* name) const
    {
        return testsupport::ReadTextFile(m_root / "scratch" / name);
    }

    fs::path m_root;
};

TEST_F(WorldXvfbTest, ThePlayerWalksSpeaksAndUsesInTheSmallWorld)
{
    std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                            "HOME=" + m_root.string(),
                                            "XDG_CONFIG_HOME=" + (m_root / "config").string(),
                                            "XDG_RUNTIME_DIR=" + (m_root / "runtime").string(),
                                            "LSAN_OPTIONS=suppressions=" + (m_root / "lsan.supp").string(),
                                            "ZQ_SCRATCH=" + (m_root / "scratch").string(),
                                            "ZQ_DATA=" + (m_root / "data").string(),
                                            "ZQ_SHOTS=" + std::string(ZQ_BUILD_DIR),
                                            std::string("ZQ_CLIENT=") + ZQ_CLIENT_BINARY,
                                            std::string("ZQ_SHARD=") + ZQ_TESTSHARD_BINARY};
    for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(pass))
            environment.emplace_back(std::string(pass) + "=" + value);
    // A random display start number keeps parallel runs apart; a run that found no display goes again.
    std::random_device random;
    testsupport::ProgramResult result;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        result = testsupport::RunProgram("xvfb-run",
                                         {"-a", "-n", std::to_string(200 + random() % 5000), "-s",
                                          "-screen 0 1024x768x24", "/bin/sh", "-c", kScript, "sh"},
                                         environment, m_root / "cwd", m_root / "scratch", 150s);
        if (Scratch("client-stderr.txt").find("no display") == std::string::npos)
            break;
    }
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
    const std::string means = Scratch("means.txt");
    EXPECT_EQ(means.find(" 0\n"), std::string::npos) << means;
    for (const char* name : {"1-entered", "2-walked", "3-speech", "4-mouse-walked"})
        EXPECT_TRUE(fs::exists(fs::path(ZQ_BUILD_DIR) / ("world-" + std::string(name) + ".png"))) << name;
    EXPECT_EQ(client.find("ERROR: AddressSanitizer"), std::string::npos) << client;
    EXPECT_EQ(client.find("runtime error"), std::string::npos) << client;
}

} // namespace
