#include "core/Liveness.h"

#include "app/AppTestSupport.h"
#include "core/Memory.h"

#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using apptest::ExitCalled;

// Shaped like the objects that use the test: polymorphic, sometimes with another base first.
class CTestGump : public CLiveObject
{
public:
    virtual int Kind() const { return 1; }
    int m_value = 0;
};

class CTestOther
{
public:
    virtual ~CTestOther() = default;
    int m_other = 0;
};

class CTestMixed : public CTestOther, public CLiveObject
{
public:
    int m_value = 0;
};

const CLiveObject* FreedPattern()
{
    return reinterpret_cast<const CLiveObject*>(kFreedPointerPattern);
}

TEST(LivenessTest, LiveUntilDeleted)
{
    auto* gump = new CTestGump;
    auto* mixed = new CTestMixed;
    EXPECT_TRUE(IsLiveObject(gump, __FILE__, __LINE__));
    EXPECT_TRUE(IsLiveObject(mixed, __FILE__, __LINE__));
    EXPECT_EQ(gump->GetLivenessWord(), CLiveObject::kLiveWord);
    delete gump;
    delete mixed;
    // The answer comes from the registry; the released memory is never read (ASan would fail the test).
    EXPECT_FALSE(IsLiveObject(gump, __FILE__, __LINE__));
    EXPECT_FALSE(IsLiveObject(mixed, __FILE__, __LINE__));
}

TEST(LivenessTest, AHandleIsNotFooledByANewObjectAtTheSameAddress)
{
    // Placement into one buffer makes the reuse certain, whatever the allocator would do.
    alignas(CTestMixed) unsigned char storage[sizeof(CTestMixed)];
    auto* first = new (storage) CTestMixed;
    const CLiveRef<CTestMixed> firstRef(first);
    const CLiveHandle firstHandle(first);
    EXPECT_TRUE(IsLiveObject(firstRef));
    EXPECT_EQ(firstRef.Get(), first);
    first->~CTestMixed();
    EXPECT_FALSE(IsLiveObject(firstRef));

    auto* second = new (storage) CTestMixed;
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    // A raw pointer only tells that something lives there; the handles know it is another object.
    EXPECT_TRUE(IsLiveObject(first));
    EXPECT_FALSE(IsLiveObject(firstRef));
    EXPECT_FALSE(IsLiveObject(firstHandle));
    EXPECT_EQ(firstRef.Get(), nullptr);
    const CLiveRef<CTestMixed> secondRef(second);
    EXPECT_TRUE(IsLiveObject(secondRef));
    EXPECT_NE(secondRef.Handle().Identity(), firstHandle.Identity());
    second->~CTestMixed();
}

TEST(LivenessTest, AnswersAskedAgainFollowEveryLifeThatBeganOrEndedSince)
{
    // Asked many times over, the answer must still change the moment a life at the address ends or
    // begins, here or on another thread.
    auto* gump = new CTestGump;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(IsLiveObject(gump));
    std::thread([gump] { delete gump; }).join();
    EXPECT_FALSE(IsLiveObject(gump));

    // A pooled object handed out again: same address, a new identity.
    CTestGump pooled;
    const CLiveHandle before(&pooled);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(IsLiveObject(before));
    pooled.EndLiveLifetime();
    EXPECT_FALSE(IsLiveObject(&pooled));
    EXPECT_FALSE(IsLiveObject(before));
    pooled.BeginLiveLifetime();
    EXPECT_TRUE(IsLiveObject(&pooled));
    EXPECT_FALSE(IsLiveObject(before));
    EXPECT_TRUE(IsLiveObject(CLiveHandle(&pooled)));

    // Another object made at an address asked about before, while it was dead.
    alignas(CTestGump) unsigned char storage[sizeof(CTestGump)];
    const auto* const place = reinterpret_cast<const CLiveObject*>(storage);
    auto* first = new (storage) CTestGump;
    const CLiveHandle firstHandle(first);
    first->~CTestGump();
    EXPECT_FALSE(IsLiveObject(place));
    EXPECT_FALSE(IsLiveObject(firstHandle));
    auto* second = new (storage) CTestGump;
    EXPECT_TRUE(IsLiveObject(place));
    EXPECT_FALSE(IsLiveObject(firstHandle));
    second->~CTestGump();
}

TEST(LivenessTest, ManyNeighboursEachAnswerForThemselves)
{
    // Thousands of objects side by side, some of whose lives end between the others: every address
    // keeps its own answer, whatever order the lives began and ended in.
    constexpr size_t kCount = 5000;
    const size_t before = GetLiveObjectCount();
    const auto gumps = std::make_unique<CTestGump[]>(kCount);
    EXPECT_EQ(GetLiveObjectCount(), before + kCount);
    for (size_t i = 0; i < kCount; i += 3)
        gumps[i].EndLiveLifetime();
    size_t wrong = 0;
    for (size_t i = 0; i < kCount; ++i)
        wrong += IsLiveObject(&gumps[i]) != (i % 3 != 0) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(GetLiveObjectCount(), before + kCount - (kCount + 2) / 3);
    for (size_t i = kCount; i-- > 0;)
        if (i % 3 == 0)
            gumps[i].BeginLiveLifetime();
        else
            gumps[i].EndLiveLifetime();
    for (size_t i = 0; i < kCount; ++i)
        wrong += IsLiveObject(&gumps[i]) != (i % 3 == 0) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(GetLiveObjectCount(), before + (kCount + 2) / 3);
    for (size_t i = 0; i < kCount; ++i)
        if (i % 3 != 0)
            gumps[i].BeginLiveLifetime();
}

TEST(LivenessTest, HandlesOfNothingAreNeverLive)
{
    EXPECT_FALSE(IsLiveObject(CLiveHandle()));
    EXPECT_FALSE(IsLiveObject(CLiveRef<CTestGump>(nullptr)));
    auto* gump = new CTestGump;
    delete gump;
    // Taken after the object died: it names no object, even if one is made there later.
    const CLiveRef<CTestGump> late(gump);
    auto* again = new CTestGump;
    EXPECT_FALSE(IsLiveObject(late));
    delete again;
}

TEST(LivenessTest, NullAndFreedPatternAreNotLive)
{
    EXPECT_FALSE(IsLiveObject(nullptr));
    EXPECT_FALSE(IsLiveObject(FreedPattern()));
    EXPECT_FALSE(IsLivePointer(nullptr));
    EXPECT_FALSE(IsLivePointer(reinterpret_cast<const void*>(kFreedPointerPattern)));
    int local = 0;
    EXPECT_TRUE(IsLivePointer(&local));
}

TEST(LivenessTest, CopiesAndMovesAreObjectsOfTheirOwn)
{
    const size_t before = GetLiveObjectCount();
    {
        CTestGump original;
        auto copy = std::make_unique<CTestGump>(original);
        CTestGump moved(std::move(original));
        EXPECT_EQ(GetLiveObjectCount(), before + 3);
        EXPECT_TRUE(IsLiveObject(copy.get()));
        EXPECT_TRUE(IsLiveObject(&moved));
        EXPECT_TRUE(IsLiveObject(&original));

        const CTestGump* copyAddress = copy.get();
        moved = *copy;
        copy.reset();
        EXPECT_FALSE(IsLiveObject(copyAddress));
        EXPECT_TRUE(IsLiveObject(&moved));
        EXPECT_EQ(moved.GetLivenessWord(), CLiveObject::kLiveWord);

        // Objects held by value in a growing container move; each address answers for itself.
        std::vector<CTestGump> gumps(1);
        const CTestGump* first = &gumps[0];
        gumps.resize(64);
        EXPECT_TRUE(IsLiveObject(&gumps[0]));
        EXPECT_TRUE(IsLiveObject(&gumps[63]));
        if (first != &gumps[0])
        {
            EXPECT_FALSE(IsLiveObject(first));
        }
    }
    EXPECT_EQ(GetLiveObjectCount(), before);
}

TEST(MemoryTest, FreeIgnoresNullAndTheFreedPattern)
{
    MemFree(nullptr);
    MemFree(reinterpret_cast<void*>(kFreedPointerPattern));
    void* p = MemAlloc(0);
    ASSERT_NE(p, nullptr);
    MemFree(p);
    p = MemAlloc(100);
    ASSERT_NE(p, nullptr);
    MemFree(p);
}

bool g_leftFullScreen = false;

TEST(MemoryTest, OutOfMemoryLeavesFullScreenExplainsAndExitsWithOne)
{
    apptest::ExitTrap trap;
    g_leftFullScreen = false;
    SetLeaveFullScreenHandler([] { g_leftFullScreen = true; });
    testing::internal::CaptureStderr();
    try
    {
        OnOutOfMemory();
    }
    catch (const ExitCalled& exit)
    {
        EXPECT_EQ(exit.code, 1);
        EXPECT_TRUE(exit.ranExitList);
    }
    testing::internal::GetCapturedStderr();
    SetLeaveFullScreenHandler(nullptr);
    EXPECT_TRUE(g_leftFullScreen);
    const auto boxes = trap.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Out of memory");
    EXPECT_NE(boxes[0].text.find("There is not enough memory to continue execution."), std::string::npos);
}

} // namespace
