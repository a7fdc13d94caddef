// The login road end to end: the real client under Xvfb against the test shard on loopback. A script types
// the demo account and password and presses the screens' buttons with synthetic key and mouse events,
// through the server list and the character list up to world entry, and writes a screenshot of every
// screen beside the build ("login-road-*.png") for a person to look at.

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

// The whole road in one script. Window coordinates are the screens' own (640 x 480 at the window's corner):
// the account field at (328, 343), the OK arrows at (610, 435), the first character row at (190, 150).
constexpr const char* kScript = R"SH(
set -u
shot() {
  import -window "$id" "$ZQ_SHOTS/login-road-$1.png"
  convert "$ZQ_SHOTS/login-road-$1.png" -format "$1 %[fx:mean]\n" info: >> "$ZQ_SCRATCH/means.txt"
}
# Waits up to 15 s for a line in the shard's log.
await() {
  i=0
  while [ $i -lt 150 ] && ! grep -q "$1" "$ZQ_SCRATCH/shard-stderr.txt"; do sleep 0.1; i=$((i + 1)); done
  grep -q "$1" "$ZQ_SCRATCH/shard-stderr.txt" || echo "missed: $1" >> "$ZQ_SCRATCH/steps.txt"
}
# The client keeps its login connection for a game server at its own address (the host name's): a
# machine whose host name is loopback gets the kept relay, any other the fresh one.
own=$(getent ahostsv4 "$(hostname)" | awk 'NR == 1 {print $1}')
relay=fresh
[ "$own" = 127.0.0.1 ] && relay=kept
echo "relay $relay" >> "$ZQ_SCRATCH/steps-info.txt"
"$ZQ_SHARD" --login-port 0 --game-port 0 --ping-port 0 --account demo:vantor --relay "$relay" \
  --characters "Wren Ashby,Tamsin Vale" --verbose >"$ZQ_SCRATCH/shard-stdout.txt" \
  2>"$ZQ_SCRATCH/shard-stderr.txt" &
shard=$!
i=0
while [ $i -lt 100 ] && ! grep -q "ping port" "$ZQ_SCRATCH/shard-stdout.txt"; do sleep 0.1; i=$((i + 1)); done
login=$(awk '/login port/ {print $3}' "$ZQ_SCRATCH/shard-stdout.txt")
ping=$(awk '/ping port/ {print $3}' "$ZQ_SCRATCH/shard-stdout.txt")
printf 'LoginServer=127.0.0.1,%s\r\n' "$login" > "$ZQ_DATA/login.cfg"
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
xwininfo -root -tree > "$ZQ_SCRATCH/windows.txt"
# The splash comes first: wait until the frame is not all black.
i=0
while [ $i -lt 50 ]; do
  import -window "$id" "$ZQ_SCRATCH/probe.png"
  mean=$(convert "$ZQ_SCRATCH/probe.png" -format '%[fx:mean]' info:)
  [ "$mean" != 0 ] && break
  sleep 0.2; i=$((i + 1))
done
# The splash stays 5 s before the menu opens.
sleep 7
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool mousemove --window "$id" 5 5
sleep 0.5
shot 1-main-menu
# The password field has the focus; then the account field is clicked and typed into.
xdotool type --delay 40 vantor
xdotool mousemove --window "$id" 360 356 click 1
sleep 0.3
xdotool type --delay 40 demo
sleep 0.5
shot 2-account-typed
xdotool key Return
await "login ok"
sleep 2
shot 3-server-list
xdotool mousemove --window "$id" 620 445 click 1
await "game login"
sleep 2
shot 4-character-list
# The first row (Wren Ashby) is selected; the OK arrow plays it.
xdotool mousemove --window "$id" 300 160 click 1
sleep 0.3
xdotool mousemove --window "$id" 620 445 click 1
await "play 0"
sleep 2
shot 5-world-entry
echo done >> "$ZQ_SCRATCH/steps.txt"
kill "$pid" 2>/dev/null
wait "$pid"
status=$?
kill "$shard"
wait "$shard"
exit $status
)SH";

class LoginRoadXvfbTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"xvfb-run", "xwininfo", "xdotool", "import", "convert"})
            if (!testsupport::FindInPath(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/deps installs it)";
        m_root = MakeTempDirectory("zq-login-road");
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

TEST_F(LoginRoadXvfbTest, TheDemoAccountReachesTheWorldThroughEveryScreen)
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
                                         environment, m_root / "cwd", m_root / "scratch", 120s);
        if (Scratch("client-stderr.txt").find("no display") == std::string::npos)
            break;
    }
    const std::string shard = Scratch("shard-stderr.txt");
    const std::string client = Scratch("client-stderr.txt");
    const std::string steps = Scratch("steps.txt");
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(steps, "done\n") << steps << client;
    // The shard saw the whole road: the account login, the relay and the game login, and the play of slot 0.
    for (const char* event : {"login ok", "game login", "play 0"})
        EXPECT_NE(shard.find(event), std::string::npos) << event << "\n" << shard << client;
    EXPECT_EQ(shard.find("fault"), std::string::npos) << shard;
    // Every screenshot shows something.
    const std::string means = Scratch("means.txt");
    EXPECT_EQ(means.find(" 0\n"), std::string::npos) << means;
    for (const char* name :
         {"1-main-menu", "2-account-typed", "3-server-list", "4-character-list", "5-world-entry"})
        EXPECT_TRUE(fs::exists(fs::path(ZQ_BUILD_DIR) / ("login-road-" + std::string(name) + ".png")))
            << name;
    // Ended by the script, not by a crash or a sanitizer report.
    EXPECT_EQ(client.find("ERROR: AddressSanitizer"), std::string::npos) << client;
    EXPECT_EQ(client.find("runtime error"), std::string::npos) << client;
}

} // namespace
