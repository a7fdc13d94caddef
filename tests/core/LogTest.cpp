/*
 * Checks what each log level writes to stderr, which of them raises a message box, and how a fatal
 * entry ends the program. Stderr is captured around the calls and compared with the expected text,
 * while the fixture's exit trap turns the fatal exit into an ExitCalled exception and keeps the
 * boxes. The log's state is global, so the fixture resets it on both sides of each test and
 * removes the client counter.
 */
#include "core/Log.h"

#include "app/AppTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using apptest::ExitCalled;

class LogTest : public testing::Test
{
protected:
    void SetUp() override { ResetLogForTests(); }
    void TearDown() override
    {
        SetRunningClientCounter(nullptr);
        ResetLogForTests();
    }

    apptest::ExitTrap m_trap;
};

// Global because the exit handler that sets it is a lambda without captures, which cannot reach a
// local variable.
bool g_exitListRan = false;

TEST_F(LogTest, LongErrorIsCutAndNotShown)
{
    const std::string longText(5000, 'x');
    testing::internal::CaptureStderr();
    LogError("%s", longText.c_str());
    const std::string output = testing::internal::GetCapturedStderr();
    // The limit includes the terminator, so kLogMessageSize - 1 characters of the message survive.
    // The caption and the newline come on top of that.
    EXPECT_EQ(output, "error: " + std::string(kLogMessageSize - 1, 'x') + "\n");
    EXPECT_TRUE(m_trap.Backend().MessageBoxes().empty());
}

TEST_F(LogTest, EveryLevelWritesOneCaptionedLineAndOnlyFatalShows)
{
    testing::internal::CaptureStderr();
    LogError("e %d", 1);
    LogMessage("m %s", "two");
    LogPrint("p %c\n", '3');
    // Line breaks inside an entry become a space and trailing ones are dropped, so each entry
    // stays on one line with a single newline at its end.
    LogError("multi\nline\r\n");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "error: e 1\nmessage: m two\np 3\nerror: multi line\n");
    EXPECT_TRUE(m_trap.Backend().MessageBoxes().empty());

    const struct
    {
        uint32_t mask;
        bool shown;
    } levels[] = {
        {kLogMaskFatal, true}, {kLogMaskError, false}, {kLogMaskMessage, false}, {kLogMaskPlain, false}};
    for (const auto& level : levels)
        EXPECT_EQ(IsShownLogMask(level.mask), level.shown) << level.mask;
}

TEST_F(LogTest, SilencedLogWritesOnlyFatalEntries)
{
    SetLogSilenced(true);
    testing::internal::CaptureStderr();
    LogError("e %d", 1);
    LogMessage("m %s", "two");
    LogPrint("p\n");
    EXPECT_THROW(LogFatal("f %d", 4), ExitCalled);
    SetLogSilenced(false);
    LogError("back");
    const std::string output = testing::internal::GetCapturedStderr();
    // The headless backend writes the fatal box's line after the entry.
    EXPECT_EQ(output.rfind("fatal: f 4\n", 0), 0u) << output;
    EXPECT_EQ(output.find("e 1"), std::string::npos) << output;
    EXPECT_EQ(output.find("two"), std::string::npos) << output;
    EXPECT_EQ(output.find("p\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\nerror: back\n"), std::string::npos) << output;
}

TEST_F(LogTest, FatalShowsBoxRunsExitListAndExitsWithOne)
{
    g_exitListRan = false;
    platform::RegisterExitHandler([] { g_exitListRan = true; });
    testing::internal::CaptureStderr();
    try
    {
        LogFatal("Cannot open '%s'.\n", "fonts.mul");
        // Reached only if LogFatal comes back, which callers rely on it never doing.
        ADD_FAILURE() << "LogFatal returned";
    }
    catch (const ExitCalled& exit)
    {
        EXPECT_EQ(exit.code, 1);
        EXPECT_TRUE(exit.ranExitList);
    }
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("fatal: Cannot open 'fonts.mul'.\n"), std::string::npos);
    EXPECT_TRUE(g_exitListRan);
    const auto boxes = m_trap.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "fatal: ");
    // The caption goes in the box title only, and the message keeps its own newline here, unlike
    // in the log line.
    EXPECT_EQ(boxes[0].text, "Cannot open 'fonts.mul'.\n");
}

TEST_F(LogTest, FatalBoxTextIsCutToo)
{
    const std::string longText(3000, 'y');
    testing::internal::CaptureStderr();
    EXPECT_THROW(LogFatal("%s", longText.c_str()), ExitCalled);
    testing::internal::GetCapturedStderr();
    const auto boxes = m_trap.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.size(), kLogMessageSize - 1);
}

TEST(LogDeathTest, FatalEndsTheProcessWithStatusOne)
{
    // This test avoids the fixture because its trap would throw. With the hook cleared, the child
    // process started by EXPECT_EXIT really exits, and its status and stderr can be checked.
    platform::SetExitHookForTests(nullptr);
    EXPECT_EXIT(
        {
            platform::headless::UseHeadlessBackend();
            LogFatal("limit %d reached", 10);
        },
        testing::ExitedWithCode(1), "fatal: limit 10 reached");
}

TEST_F(LogTest, CountsOtherClientsWhenOpened)
{
    EXPECT_EQ(GetRunningInstanceCount(), 0);

    ResetLogForTests();
    // The counter has to be set before the log opens, because the count is taken at that moment.
    SetRunningClientCounter([] { return 1; });
    EXPECT_FALSE(IsLogOpened());
    InitLog();
    EXPECT_TRUE(IsLogOpened());
    EXPECT_EQ(GetRunningInstanceCount(), 1);

    // The first entry opens the log when start-up has not.
    ResetLogForTests();
    testing::internal::CaptureStderr();
    LogMessage("first");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsLogOpened());
    EXPECT_EQ(GetRunningInstanceCount(), 1);
}

TEST_F(LogTest, EntriesAfterCloseStillWrite)
{
    InitLog();
    CloseLog();
    EXPECT_TRUE(IsLogClosed());
    testing::internal::CaptureStderr();
    // Closing sets a flag but does not stop output, so errors during shutdown still reach stderr.
    LogError("after close");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: after close\n");
}

} // namespace
