/*
 * Checks the two ways of ending the program: one runs the registered exit handlers, the other
 * leaves them alone. The fixture swaps the real process end for a hook that throws, so a test can
 * catch the exit and look at its code and flag. Handlers append letters to a shared string, which
 * records the order they ran in. List, hook and string are global, so they are reset around each
 * test.
 */
#include "platform/Exit.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

std::string g_order;

struct ExitCalled
{
    int code;
    bool runsExitList;
};

class ExitListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_order.clear();
        platform::ResetExitListForTests();
        platform::SetExitHookForTests(
            [](int code, bool runsExitList)
            {
                // The hook takes the place of the final exit, so it has to run the list itself
                // when told to.
                if (runsExitList)
                    platform::RunExitList();
                // The throw unwinds out of the exit call; the test then goes on in its catch
                // block.
                throw ExitCalled{code, runsExitList};
            });
    }
    void TearDown() override
    {
        platform::SetExitHookForTests(nullptr);
        platform::ResetExitListForTests();
    }
};

TEST_F(ExitListTest, RunsHandlersInReverseOrderOnce)
{
    platform::RegisterExitHandler([] { g_order += "a"; });
    platform::RegisterExitHandler([] { g_order += "b"; });
    platform::RegisterExitHandler([] { g_order += "c"; });
    try
    {
        platform::ExitProgram(1);
    }
    catch (const ExitCalled& exit)
    {
        EXPECT_EQ(exit.code, 1);
        EXPECT_TRUE(exit.runsExitList);
    }
    EXPECT_EQ(g_order, "cba");
    // A second run finds no handlers left, so the string does not grow.
    platform::RunExitList();
    EXPECT_EQ(g_order, "cba");
}

TEST_F(ExitListTest, ExitProcessNowSkipsTheList)
{
    platform::RegisterExitHandler([] { g_order += "a"; });
    try
    {
        platform::ExitProcessNow(3);
    }
    catch (const ExitCalled& exit)
    {
        EXPECT_EQ(exit.code, 3);
        EXPECT_FALSE(exit.runsExitList);
    }
    EXPECT_EQ(g_order, "");
}

} // namespace
