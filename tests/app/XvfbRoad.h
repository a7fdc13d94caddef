#pragma once

// The road every end-to-end test takes: the real client under Xvfb against the test shard on loopback,
// driven by a shell script with synthetic key and mouse events. kRoadPrelude holds the script's shared
// part as shell functions; a test's script is the prelude followed by its own steps, run by
// XvfbRoadTest::RunRoad.
//
// What the prelude gives a script:
//   road_start          the shard (accounts demo:vantor, characters from $ZQ_CHARACTERS), its ports in
//                       login.cfg and the settings, the client, $id = its window; waits out the splash
//   road_type_account   types the password, clicks the account field, types "demo"
//   road_login          Return, then waits for "login ok" at the shard
//   road_server         presses OK on the server list, waits for "game login"
//   road_play           selects the first character row, presses OK, waits for "play 0"
//   road_world          waits until the window has the game area's size and the map fills the frame
//   grab FILE           the window's image into FILE, taken again while the X server refuses it
//   shot NAME           screenshot "$ZQ_SHOT_PREFIX-NAME.png" beside the build, its mean into means.txt
//   poll TEXT [TENTHS]  polls the shard's log for TEXT (default 15 s); the status says whether it came
//   await TEXT [TENTHS] poll, writing "missed: TEXT" into steps.txt when it did not come
//   count TEXT          how many lines of the shard's log hold TEXT
//   miss WHAT           writes "missed: WHAT" into steps.txt
//   finish              ends the client and the shard; the script's status is the client's
// Each road_ step returns 1 (after writing what it missed) when its step did not come, so a script can
// write `road_login || finish`. A script ends with `echo done >> "$ZQ_SCRATCH/steps.txt"; finish`.
//
// Window coordinates: the login screens are 640 x 480 at the window's corner (the account field at
// (360, 356), the OK arrow at (620, 445), the first character row at (300, 160)); the world is 800 x 600.

#include "sampledata/SampleData.h"
#include "support/OwnDisplay.h"
#include "support/ProgramRun.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <stdlib.h>
#include <string>
#include <vector>

namespace xvfbroad
{

constexpr const char* kRoadPrelude = R"SH(
set -u
log="$ZQ_SCRATCH/shard-stderr.txt"
id=
pid=
shard=
miss() { echo "missed: $1" >> "$ZQ_SCRATCH/steps.txt"; }
# The X server refuses a window's image now and then (while it is mapped or resized): take it again.
grab() {
  g=0
  until import -window "$id" "$1" 2>>"$ZQ_SCRATCH/import-stderr.txt"; do
    g=$((g + 1))
    [ $g -lt 10 ] || return 1
    sleep 0.2
  done
}
shot() {
  if grab "$ZQ_SHOTS/$ZQ_SHOT_PREFIX-$1.png"; then
    convert "$ZQ_SHOTS/$ZQ_SHOT_PREFIX-$1.png" -format "$1 %[fx:mean]\n" info: >> "$ZQ_SCRATCH/means.txt"
  else
    miss "shot $1"
  fi
}
poll() {
  i=0
  while [ $i -lt "${2:-150}" ] && ! grep -q "$1" "$log"; do sleep 0.1; i=$((i + 1)); done
  grep -q "$1" "$log"
}
await() {
  poll "$@" && return 0
  miss "$1"
  return 1
}
count() { grep -c "$1" "$log"; }
finish() {
  status=1
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    status=$?
  fi
  if [ -n "$shard" ]; then
    kill "$shard" 2>/dev/null
    wait "$shard"
  fi
  exit $status
}
road_start() {
  # The client keeps its login connection for a game server at its own address (the host name's): a
  # machine whose host name is loopback gets the kept relay, any other the fresh one.
  own=$(getent ahostsv4 "$(hostname)" | awk 'NR == 1 {print $1}')
  relay=fresh
  [ "$own" = 127.0.0.1 ] && relay=kept
  echo "relay $relay" >> "$ZQ_SCRATCH/steps-info.txt"
  "$ZQ_SHARD" --login-port 0 --game-port 0 --ping-port 0 --account demo:vantor --relay "$relay" \
    --characters "$ZQ_CHARACTERS" ${ZQ_SHARD_PLAY:+--play "$ZQ_SHARD_PLAY"} --verbose \
    >"$ZQ_SCRATCH/shard-stdout.txt" 2>"$log" &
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
    # Whether the client had ended, and how: a crash writes nothing to its standard error.
    if kill -0 "$pid" 2>/dev/null; then
      echo "no window" >> "$ZQ_SCRATCH/steps.txt"
    else
      wait "$pid"
      echo "no window: the client ended with status $?" >> "$ZQ_SCRATCH/steps.txt"
      pid=
    fi
    finish
  fi
  xwininfo -root -tree > "$ZQ_SCRATCH/windows.txt"
  # The splash comes first: wait until the frame is not all black. It stays 5 s before the menu opens.
  i=0
  while [ $i -lt 50 ]; do
    mean=0
    grab "$ZQ_SCRATCH/probe.png" && mean=$(convert "$ZQ_SCRATCH/probe.png" -format '%[fx:mean]' info:)
    [ "$mean" != 0 ] && break
    sleep 0.2; i=$((i + 1))
  done
  sleep 7
  xdotool windowfocus --sync "$id" 2>/dev/null || true
}
# The password field has the focus; then the account field is clicked and typed into.
road_type_account() {
  xdotool type --delay 40 vantor
  xdotool mousemove --window "$id" 360 356 click 1
  sleep 0.3
  xdotool type --delay 40 demo
  sleep 0.3
}
road_login() {
  xdotool key Return
  await "login ok"
}
road_server() {
  sleep 1.5
  xdotool mousemove --window "$id" 620 445 click 1
  await "game login"
}
# The first row is selected; the OK arrow plays it.
road_play() {
  sleep 1.5
  xdotool mousemove --window "$id" 300 160 click 1
  sleep 0.3
  xdotool mousemove --window "$id" 620 445 click 1
  await "play 0"
}
road_world() {
  i=0
  while [ $i -lt 150 ]; do
    width=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
    if [ "$width" = 800 ] && grab "$ZQ_SCRATCH/probe.png"; then
      mean=$(convert "$ZQ_SCRATCH/probe.png" -format '%[fx:mean > 0.2]' info:)
      [ "$mean" = 1 ] && break
    fi
    sleep 0.1; i=$((i + 1))
  done
  [ $i -lt 150 ] || { echo "no world" >> "$ZQ_SCRATCH/steps.txt"; return 1; }
  sleep 1
}
)SH";

inline std::filesystem::path
MakeTempDirectory(const char* stem,
                  const std::filesystem::path& parent = std::filesystem::temp_directory_path())
{
    std::string pattern = (parent / (std::string(stem) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// A scratch root with the sample data, the configuration and runtime folders; RunRoad runs a script
// there under a display of its own.
class XvfbRoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xwininfo", "xdotool", "import", "convert"})
            if (!testsupport::FindInPath(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/deps installs it)";
        m_root = MakeTempDirectory("zq-xvfb-road");
        ASSERT_FALSE(m_root.empty());
        for (const char* name : {"config", "runtime", "scratch", "cwd"})
            std::filesystem::create_directories(m_root / name);
        std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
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
            std::filesystem::remove_all(m_root, ignored);
    }

    std::string Scratch(const char* name) const
    {
        return testsupport::ReadTextFile(m_root / "scratch" / name);
    }
    std::filesystem::path Data() const { return m_root / "data"; }

    // Runs kRoadPrelude followed by `steps`; screenshots are named "<shotPrefix>-<name>.png", the shard
    // knows the characters named (comma separated).
    testsupport::ProgramResult RunRoad(const std::string& steps, const std::string& shotPrefix,
                                       const std::string& characters, std::chrono::seconds limit)
    {
        m_shotPrefix = shotPrefix;
        const std::string script = std::string(kRoadPrelude) + steps;
        std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                                "HOME=" + m_root.string(),
                                                "XDG_CONFIG_HOME=" + (m_root / "config").string(),
                                                "XDG_RUNTIME_DIR=" + (m_root / "runtime").string(),
                                                "LSAN_OPTIONS=suppressions=" +
                                                    (m_root / "lsan.supp").string(),
                                                "ZQ_SCRATCH=" + (m_root / "scratch").string(),
                                                "ZQ_DATA=" + Data().string(),
                                                "ZQ_SHOTS=" + std::string(ZQ_BUILD_DIR),
                                                "ZQ_SHOT_PREFIX=" + shotPrefix,
                                                "ZQ_CHARACTERS=" + characters,
                                                std::string("ZQ_CLIENT=") + ZQ_CLIENT_BINARY,
                                                std::string("ZQ_SHARD=") + ZQ_TESTSHARD_BINARY};
        for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(pass))
                environment.emplace_back(std::string(pass) + "=" + value);
        return testsupport::RunUnderOwnDisplay(script, {}, environment, m_root / "cwd", m_root / "scratch",
                                               limit, [this] { StartAfresh(); });
    }

    // A run starts from nothing an earlier one left: steps, logs and settings, and its shots, which would
    // pass for this run's.
    void StartAfresh() const
    {
        std::error_code ignored;
        for (const char* name : {"scratch", "config"})
        {
            std::filesystem::remove_all(m_root / name, ignored);
            std::filesystem::create_directories(m_root / name, ignored);
        }
        for (const auto& entry : std::filesystem::directory_iterator(ZQ_BUILD_DIR, ignored))
            if (entry.path().extension() == ".png" &&
                entry.path().filename().string().starts_with(m_shotPrefix + "-"))
                std::filesystem::remove(entry.path(), ignored);
    }

    // Every screenshot named exists and none is all black; the client ended by the script, not by a crash
    // or a sanitizer report.
    void ExpectShotsAndCleanClient(std::initializer_list<const char*> shots) const
    {
        const std::string means = Scratch("means.txt");
        EXPECT_EQ(means.find(" 0\n"), std::string::npos) << means;
        EXPECT_EQ(Scratch("steps.txt").find("missed: shot"), std::string::npos)
            << Scratch("import-stderr.txt");
        for (const char* name : shots)
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ZQ_BUILD_DIR) /
                                                (m_shotPrefix + "-" + name + ".png")))
                << name;
        const std::string client = Scratch("client-stderr.txt");
        EXPECT_EQ(client.find("ERROR: AddressSanitizer"), std::string::npos) << client;
        EXPECT_EQ(client.find("runtime error"), std::string::npos) << client;
    }

    std::filesystem::path m_root;
    std::string m_shotPrefix;
};

} // namespace xvfbroad
