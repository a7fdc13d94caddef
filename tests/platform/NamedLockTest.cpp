/*
 * Exercises locks that processes share by name, through exclusive holds, shared holds and a bare
 * existence test. The fixture points the lock code at a fresh temporary directory and a fixed
 * scope before a test body runs, and clears both settings afterwards. They are set through free
 * functions rather than through a lock object, so a lock picks them up from state common to the
 * process. Most checks compare what a second object, or a child process, sees while a first holder
 * lives and after it has let go. Files are inspected too, since a released lock must leave none
 * behind.
 */
#include "platform/NamedLock.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using platform::CNamedLock;
namespace fs = std::filesystem;

class NamedLockTest : public testing::Test
{
protected:
    // Prepares the directory before it installs the settings, so a failed mkdtemp leaves the test
    // without pointing the locks at a bad path.
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so this must be a writable string of its
        // own and not a temporary.
        std::string pattern = (fs::temp_directory_path() / "named-lock-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // This subdirectory is not created here. The first lock taken has to make it, and the test
        // of the directory's mode relies on that.
        m_directory = m_root + "/locks";
        platform::SetNamedLockDirectoryForTests(m_directory);
        platform::SetNamedLockScopeForTests("test");
    }
    void TearDown() override
    {
        platform::SetNamedLockDirectoryForTests({});
        platform::SetNamedLockScopeForTests({});
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string m_root;
    std::string m_directory;
};

TEST_F(NamedLockTest, SecondExclusiveHolderFindsItHeldUntilReleased)
{
    CNamedLock first;
    // At this point not even the lock directory exists, and that must read as not held rather than
    // as an error.
    EXPECT_FALSE(CNamedLock::TestExists("ZqClientApp"));
    ASSERT_EQ(first.CreateExclusive("ZqClientApp"), CNamedLock::CreateResult::Created);
    EXPECT_TRUE(CNamedLock::TestExists("ZqClientApp"));
    // Testing does not take the lock from its holder.
    EXPECT_TRUE(CNamedLock::TestExists("ZqClientApp"));

    // Both objects live in one process, so exclusion has to work between lock objects and not just
    // between processes.
    CNamedLock second;
    EXPECT_EQ(second.CreateExclusive("ZqClientApp"), CNamedLock::CreateResult::AlreadyHeld);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_FALSE(CNamedLock::TestExists("ZqPatchApp"));

    first.Release();
    EXPECT_FALSE(CNamedLock::TestExists("ZqClientApp"));
    EXPECT_FALSE(fs::exists(platform::NamedLockPath("ZqClientApp"))); // no file left behind
    // The object that was refused above is used again: a failed attempt must leave it fit for
    // another try.
    EXPECT_EQ(second.CreateExclusive("ZqClientApp"), CNamedLock::CreateResult::Created);

    // A moved lock stays held by its new owner.
    CNamedLock moved = std::move(second);
    EXPECT_TRUE(moved.IsHeld());
    EXPECT_TRUE(CNamedLock::TestExists("ZqClientApp"));
}

// A test briefly takes the lock it tests; a holder starting at that moment must not find it taken.
TEST_F(NamedLockTest, TestingNeverMakesAFreeLockLookHeld)
{
    // Atomic because the tester thread reads it while this thread writes it.
    std::atomic<bool> done{false};
    std::thread tester(
        [&]
        {
            while (!done.load())
                (void)CNamedLock::TestExists("ZqPatchApp");
        });
    int created = 0;
    for (int i = 0; i < 300; ++i)
    {
        // The lock lives for one round, so its destructor must free the name before the next round
        // asks for it again.
        CNamedLock lock;
        // Counts successes instead of asserting in the loop, so the tester thread is still stopped
        // and joined when an attempt fails.
        created += lock.CreateExclusive("ZqPatchApp") == CNamedLock::CreateResult::Created ? 1 : 0;
    }
    // Must be set before the join, or the tester would loop for ever and the join would never
    // return.
    done = true;
    tester.join();
    EXPECT_EQ(created, 300);
}

TEST_F(NamedLockTest, SharedHoldersTellWhetherAnotherWasThere)
{
    {
        CNamedLock first;
        CNamedLock second;
        CNamedLock third;
        // The first opener learns that it was alone; later ones learn that somebody was there
        // already.
        EXPECT_EQ(first.OpenShared("report"), CNamedLock::SharedResult::First);
        EXPECT_EQ(second.OpenShared("report"), CNamedLock::SharedResult::Joined);
        EXPECT_EQ(third.OpenShared("report"), CNamedLock::SharedResult::Joined);
        EXPECT_TRUE(CNamedLock::TestExists("report"));
        first.Release();
        second.Release();
        // Two of the three holders have left, including the one that opened first. The name stays
        // held and its file stays in place for the third.
        EXPECT_TRUE(CNamedLock::TestExists("report"));
        EXPECT_TRUE(fs::exists(platform::NamedLockPath("report")));
    }
    // The third holder was released by its destructor at the end of the block. As the last one out
    // it also takes the file away.
    EXPECT_FALSE(CNamedLock::TestExists("report"));
    EXPECT_FALSE(fs::exists(platform::NamedLockPath("report")));
    CNamedLock again;
    // With all holders gone the name starts afresh, so this opener is First again and not Joined.
    EXPECT_EQ(again.OpenShared("report"), CNamedLock::SharedResult::First);
}

TEST_F(NamedLockTest, ExclusiveAndSharedUsesOfOneNameExcludeEachOther)
{
    CNamedLock exclusive;
    ASSERT_EQ(exclusive.CreateExclusive("name"), CNamedLock::CreateResult::Created);
    CNamedLock shared;
    // A shared open against an exclusive holder reports Failed, not Joined: the caller did not get
    // in.
    EXPECT_EQ(shared.OpenShared("name"), CNamedLock::SharedResult::Failed);
    exclusive.Release();
    ASSERT_EQ(shared.OpenShared("name"), CNamedLock::SharedResult::First);
    // One shared holder is enough to keep an exclusive one out.
    EXPECT_EQ(exclusive.CreateExclusive("name"), CNamedLock::CreateResult::AlreadyHeld);
}

TEST_F(NamedLockTest, LockOfAProcessThatDiedIsFree)
{
    // The pipe is the handshake. The child writes one byte after its attempt, so the parent does
    // not look before the lock is taken.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test framework. It reports its result, then sleeps in
    // pause with the lock held until it is killed.
    if (child == 0)
    {
        CNamedLock lock;
        const char result =
            lock.CreateExclusive("ZqStarterApp") == CNamedLock::CreateResult::Created ? 'y' : 'n';
        (void)!::write(ready[1], &result, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char result = 0;
    // Blocks until the child has reported. A child that died early would close the pipe, and the
    // read would give 0 instead of 1.
    ASSERT_EQ(::read(ready[0], &result, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(result, 'y');
    EXPECT_TRUE(CNamedLock::TestExists("ZqStarterApp"));
    CNamedLock mine;
    EXPECT_EQ(mine.CreateExclusive("ZqStarterApp"), CNamedLock::CreateResult::AlreadyHeld);

    ::kill(child, SIGKILL);
    int status = 0;
    // SIGKILL leaves the child no chance to run destructors. Waiting for it here makes sure that
    // it is gone before the lock is tested again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(CNamedLock::TestExists("ZqStarterApp"));
    EXPECT_EQ(mine.CreateExclusive("ZqStarterApp"), CNamedLock::CreateResult::Created);
}

TEST_F(NamedLockTest, NamesBecomeSafeDistinctFilesInTheLockDirectory)
{
    // The names come in groups that a careless mapping would merge. Turning a slash into an
    // underscore would make a/b equal to a_b, escaping it without also escaping the percent sign
    // would make it equal to a%2Fb, and cutting long names would merge the last two.
    const std::string names[] = {
        "ZqClientApp",
        "a/b",
        "a_b",
        "a%2Fb",
        "..",
        "../../etc/passwd",
        "x\ny",
        std::string(500, 'n'),
        std::string(500, 'n') + "x",
    };
    std::set<std::string> paths;
    for (const std::string& name : names)
    {
        const std::string path = platform::NamedLockPath(name);
        SCOPED_TRACE(name);
        ASSERT_FALSE(path.empty());
        const fs::path file(path);
        // An equal parent shows that no name, not even one with .. or slashes in it, leads out of
        // the lock directory.
        EXPECT_EQ(file.parent_path().string(), m_directory);
        const std::string fileName = file.filename().string();
        EXPECT_EQ(fileName.find('/'), std::string::npos);
        EXPECT_EQ(fileName.find(".."), std::string::npos);
        // 255 bytes is the usual limit for one file name on Linux, so the names of 500 and 501
        // characters have to be shortened yet stay distinct.
        EXPECT_LE(fileName.size(), 255u);
        for (const char c : fileName)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20);
        paths.insert(path);

        CNamedLock lock;
        EXPECT_EQ(lock.CreateExclusive(name), CNamedLock::CreateResult::Created);
        EXPECT_TRUE(fs::exists(file));
    }
    // A set drops duplicates, so equal sizes mean that no two names share a file.
    EXPECT_EQ(paths.size(), std::size(names));
    EXPECT_FALSE(fs::exists(m_root + "/etc"));
    // An empty name has no path, and so it cannot be locked either.
    EXPECT_TRUE(platform::NamedLockPath("").empty());
    CNamedLock empty;
    EXPECT_EQ(empty.CreateExclusive(""), CNamedLock::CreateResult::Failed);
}

TEST_F(NamedLockTest, ScopesDoNotSeeEachOther)
{
    platform::SetNamedLockScopeForTests("one");
    CNamedLock inOne;
    ASSERT_EQ(inOne.CreateExclusive("ZqClientApp"), CNamedLock::CreateResult::Created);
    platform::SetNamedLockScopeForTests("two");
    // The holder in scope one is still alive here, so the name is free because the scope differs
    // and not because the lock was released.
    EXPECT_FALSE(CNamedLock::TestExists("ZqClientApp"));
    CNamedLock inTwo;
    EXPECT_EQ(inTwo.CreateExclusive("ZqClientApp"), CNamedLock::CreateResult::Created);
}

TEST_F(NamedLockTest, HeadlessRunsScopeNamesToTheProcess)
{
    // Drops the scope set by the fixture, which would otherwise hide what the environment
    // variables decide.
    platform::SetNamedLockScopeForTests({});
    const char* previous = std::getenv("ZQ_LOCK_SCOPE");
    // Copied at once, because the calls that change the environment below may invalidate the
    // pointer from getenv. Afterwards the pointer serves just to tell whether the variable was
    // set.
    const std::string saved = previous != nullptr ? previous : "";
    ::unsetenv("ZQ_LOCK_SCOPE");
    ::setenv("ZQ_PLATFORM", "headless", 1);
    const std::string path = platform::NamedLockPath("ZqClientApp");
    EXPECT_NE(path.find("pid" + std::to_string(::getpid())), std::string::npos) << path;

    ::setenv("ZQ_LOCK_SCOPE", "shared-run", 1);
    // A scope given in the environment still applies in a headless run.
    EXPECT_NE(platform::NamedLockPath("ZqClientApp").find("shared-run"), std::string::npos);
    if (previous != nullptr)
        ::setenv("ZQ_LOCK_SCOPE", saved.c_str(), 1);
    else
        ::unsetenv("ZQ_LOCK_SCOPE");
}

TEST_F(NamedLockTest, DirectoryMadePrivateAndLinkedDirectoryRefused)
{
    CNamedLock lock;
    ASSERT_EQ(lock.CreateExclusive("x"), CNamedLock::CreateResult::Created);
    struct stat info
    {
    };
    // lstat looks at the entry itself, so a symbolic link in place of the directory would not pass
    // for its target.
    ASSERT_EQ(::lstat(m_directory.c_str(), &info), 0);
    // The mask drops the file type bits. 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::string link = m_root + "/link";
    ASSERT_EQ(::symlink(m_directory.c_str(), link.c_str()), 0);
    platform::SetNamedLockDirectoryForTests(link);
    CNamedLock throughLink;
    EXPECT_EQ(throughLink.CreateExclusive("y"), CNamedLock::CreateResult::Failed);
    // The lock x is still held in the directory behind the link. It reads as absent because the
    // linked directory is refused for tests as well as for creation.
    EXPECT_FALSE(CNamedLock::TestExists("x"));
}

} // namespace
