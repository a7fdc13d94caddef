// The gump tree: linking and order, focus, capture and hover on deletion, finding gumps, deletion-safe
// walks, and handlers that delete themselves, their parent or their caller.

#include "GumpTestSupport.h"
#include "world/Item.h"
#include "world/Mobile.h"

#include <gmock/gmock.h>

using namespace gumptest;
using ::testing::ElementsAre;

namespace
{

// Top-most gump first. The cast requires that the top-level gumps are all probes.
std::vector<std::string> TopLevelNames()
{
    std::vector<std::string> names;
    for (CGump* g = g_topGump; g != nullptr; g = g->m_next)
        names.push_back(static_cast<CProbeGump*>(g)->m_name);
    return names;
}

// Front-most child first, with the same requirement that the children are probes.
std::vector<std::string> ChildNames(const CGump* parent)
{
    std::vector<std::string> names;
    for (CGump* g = parent->m_firstChild; g != nullptr; g = g->m_next)
        names.push_back(static_cast<CProbeGump*>(g)->m_name);
    return names;
}

class GumpTreeTest : public GumpFixture
{
};

TEST_F(GumpTreeTest, NewGumpsGoOnTopAndBringToFrontReorders)
{
    CProbeGump* a = Add("a", 0, 0, 10, 10);
    EXPECT_EQ(g_topGump, a);
    EXPECT_EQ(g_bottomGump, a);
    CProbeGump* b = Add("b", 0, 0, 10, 10);
    CProbeGump* c = Add("c", 0, 0, 10, 10);
    EXPECT_THAT(TopLevelNames(), ElementsAre("c", "b", "a"));
    EXPECT_EQ(g_bottomGump, a);

    // The bottom gump moves to the top and the others keep their order, which leaves b at the
    // bottom.
    a->BringToFront(1);
    EXPECT_THAT(TopLevelNames(), ElementsAre("a", "c", "b"));
    EXPECT_EQ(g_bottomGump, b);
    // The name lists follow m_next only, so the backward link needs its own check.
    EXPECT_EQ(b->m_prev, c);

    CProbeGump* x = Add("x", 0, 0, 5, 5, c);
    CProbeGump* y = Add("y", 0, 0, 5, 5, c);
    EXPECT_THAT(ChildNames(c), ElementsAre("y", "x"));
    // Children reorder within their parent by the same rule: x was added first and lay behind y,
    // so y becomes the last child.
    x->BringToFront(1);
    EXPECT_THAT(ChildNames(c), ElementsAre("x", "y"));
    EXPECT_EQ(c->m_lastChild, y);
    EXPECT_EQ(x->m_parent, c);

    // The character-creation screen never moves.
    b->m_kinds = KindSet(GumpKind::CharCreationGump);
    b->BringToFront(1);
    EXPECT_THAT(TopLevelNames(), ElementsAre("a", "c", "b"));
}

TEST_F(GumpTreeTest, DeletingSpecialGumpsClearsTheirPointers)
{
    CProbeGump* a = Add("a", 0, 0, 10, 10);
    CProbeGump* b = Add("b", 0, 0, 10, 10);
    CProbeGump* child = Add("child", 0, 0, 5, 5, b);
    // This kind finishes its edit when it loses the focus in the ordinary way, so a missing
    // "child.endEdit" below means something.
    child->m_kinds = KindSet(GumpKind::InputControl);
    SetKeyboardFocus(child);
    SetCaptureGump(a);
    g_hoverGump = a;
    g_modalGump = b;
    // The capture and the hover belong to a and go with it; the focus lies under b and must
    // survive.
    a->Destroy(1);
    EXPECT_EQ(g_captureGump, nullptr);
    EXPECT_EQ(g_hoverGump, nullptr);
    EXPECT_EQ(g_focusGump, child);

    // The focus child goes with its parent: the focus is released, but its edit is not finished while the
    // children are torn down.
    TakeLog();
    b->Destroy(1);
    EXPECT_EQ(g_focusGump, nullptr);
    EXPECT_EQ(g_modalGump, nullptr);
    // The order of parent and child is left open, but the set is exact, so an "endEdit" entry
    // would fail the check.
    EXPECT_THAT(TakeLog(), ::testing::UnorderedElementsAre("child.deleted", "b.deleted"));
    EXPECT_EQ(g_topGump, nullptr);
    EXPECT_EQ(g_bottomGump, nullptr);
}

TEST_F(GumpTreeTest, FocusChangeFinishesTheEditOfTheKindsThatHaveOne)
{
    CProbeGump* field = Add("field", 0, 0, 10, 10);
    field->m_kinds = KindSet(GumpKind::InputControl);
    CProbeGump* plain = Add("plain", 0, 0, 10, 10);
    // The focus goes to field, to plain and back to field. Only the first change away from field
    // leaves an input control, so one entry is expected; leaving plain logs nothing.
    SetKeyboardFocus(field);
    SetKeyboardFocus(plain);
    SetKeyboardFocus(field);
    EXPECT_THAT(TakeLog(), ElementsAre("field.endEdit"));
    // A window brought to the front takes the focus from a gump that is not its child.
    plain->BringToFront(0);
    EXPECT_EQ(g_focusGump, nullptr);
}

TEST_F(GumpTreeTest, FindsGumpsByKindDebugNameAndOwner)
{
    CProbeGump* a = Add("a", 0, 0, 10, 10);
    a->m_debugName = "container gump";
    a->m_kinds = KindSet(GumpKind::ContainerGump);
    CProbeGump* b = Add("b", 0, 0, 10, 10);
    CProbeGump* inner = Add("inner", 0, 0, 5, 5, b);
    inner->m_debugName = "Button gump";
    EXPECT_EQ(FindGumpByDebugName("container gump"), a);
    EXPECT_EQ(FindGumpByDebugName("missing"), nullptr);
    EXPECT_EQ(FindChildByDebugName(b, "Button gump"), inner);
    EXPECT_TRUE(a->IsContainerGump());
    EXPECT_FALSE(a->IsShopGump());
    EXPECT_FALSE(b->IsContainerGump());
    // A null object finds nothing, so gumps without an owner cannot match it.
    EXPECT_EQ(FindGumpForObject(nullptr, false, false, g_topGump, false), nullptr);

    // Stack gumps match their owner at once, also among children.
    CItem* const owner = NewItem(0x40000001, 3, 0);
    // The gump is a child of b while the search starts at g_topGump, so finding it proves that the
    // search descends.
    inner->m_owner = owner;
    inner->m_kinds = KindSet(GumpKind::StackGump);
    EXPECT_EQ(FindGumpForObject(owner, false, false, g_topGump, false), inner);
    // The gump lives on until TearDown, so its pointer is dropped before the item is released.
    inner->m_owner = nullptr;
    owner->Release();
}

TEST_F(GumpTreeTest, FindsTheWindowsOfContainersAndMobilesByWhatIsWanted)
{
    auto* const bag = new CContainerItem(0x40000002, 0xE75, 0);
    CMobile* const mobile = new CMobile(0x22, 400, 0);
    CProbeGump* const bagWindow = Add("bag", 0, 0, 10, 10);
    bagWindow->m_kinds = KindSet(GumpKind::ContainerGump);
    bagWindow->m_owner = bag;
    CProbeGump* const paperdoll = Add("paperdoll", 0, 0, 10, 10);
    paperdoll->m_kinds = KindSet(GumpKind::PaperdollGump);
    paperdoll->m_owner = mobile;
    // A status bar bound to the mobile's serial, not to the object.
    CProbeGump* const status = Add("status", 0, 0, 10, 10);
    status->m_kinds = KindSet(GumpKind::StatusGump);
    // Equal to the serial given to the mobile above; m_owner is not set here, so the match rests
    // on this number.
    status->m_ownerSerial = 0x22;

    EXPECT_EQ(FindGumpForObject(bag, false, false, g_topGump, false), bagWindow);
    EXPECT_EQ(FindGumpForObject(bag, true, false, g_topGump, false), nullptr); // a container has no paperdoll
    // The same mobile gives different windows: the second argument asks for the paperdoll, the
    // last one for the status bar.
    EXPECT_EQ(FindGumpForObject(mobile, true, false, g_topGump, false), paperdoll);
    EXPECT_EQ(FindGumpForObject(mobile, false, false, g_topGump, true), status);
    // With the third argument set, neither the paperdoll nor the status bar of this mobile is
    // accepted as a substitute.
    EXPECT_EQ(FindGumpForObject(mobile, false, true, g_topGump, false), nullptr);

    bagWindow->m_owner = nullptr;
    paperdoll->m_owner = nullptr;
    bag->Release();
    mobile->Release();
}

TEST_F(GumpTreeTest, RememberedPositionsShareMasterIds)
{
    // Ids 7 and 8 both map to 100, so a position stored through 7 is read back through 8. Id 9 has
    // nothing stored and gives -1.
    SetMasterGumpId(7, 100);
    SetMasterGumpId(8, 100);
    StoreGumpPosition(7, 40, 50);
    EXPECT_EQ(GetGumpPosition(8).x, 40);
    EXPECT_EQ(GetGumpPosition(8).y, 50);
    EXPECT_EQ(GetGumpPosition(9).x, -1);
    ClearGumpPositions();
    EXPECT_EQ(GetGumpPosition(7).y, -1);
}

// Walks that delete: the visited gump, the next one, or one deep in the list.
struct WalkCase
{
    const char* name;
    // An index in top-most order, so 0 is g0, the first gump the walk visits.
    int deleter; // which gump's Update deletes
    int victim;  // whom it deletes (-1: itself)
    // The whole log in order, deletions included, so a skipped or repeated update fails the case.
    std::vector<std::string> expected;
};

class DeletingWalkTest : public GumpTreeTest, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(DeletingWalkTest, EveryRemainingGumpIsUpdatedOnce)
{
    const WalkCase& test = GetParam();
    std::vector<CProbeGump*> gumps;
    // Makes four empty slots, because the gumps are then created from g3 down to g0 and each is
    // stored at its own index.
    for (int i = 3; i >= 0; --i)
        gumps.insert(gumps.begin(), nullptr);
    // Top-most first: g0, g1, g2, g3.
    for (int i = 3; i >= 0; --i)
        gumps[static_cast<size_t>(i)] = Add("g" + std::to_string(i), 0, 0, 10, 10);
    CProbeGump* victim =
        test.victim < 0 ? gumps[static_cast<size_t>(test.deleter)] : gumps[static_cast<size_t>(test.victim)];
    // The deletion happens inside the walk, while the deleter's own Update is still running.
    gumps[static_cast<size_t>(test.deleter)]->m_actions["update"] = [victim](CProbeGump&)
    { victim->Destroy(1); };
    UpdateGumps();
    EXPECT_EQ(TakeLog(), test.expected) << test.name;
}

// A victim not yet reached gets no update: in "next", g1 deletes g2 and the walk goes on with g3.
// In "earlier", g0 has already been updated when g2 deletes it, so both entries appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeletingWalkTest,
    ::testing::Values(
        WalkCase{"itself", 1, -1, {"g0.update", "g1.update", "g1.deleted", "g2.update", "g3.update"}},
        WalkCase{"next", 1, 2, {"g0.update", "g1.update", "g2.deleted", "g3.update"}},
        WalkCase{"last", 0, 3, {"g0.update", "g3.deleted", "g1.update", "g2.update"}},
        WalkCase{"earlier", 2, 0, {"g0.update", "g1.update", "g2.update", "g0.deleted", "g3.update"}}));

TEST_F(GumpTreeTest, ChildThatDeletesASiblingInItsDestructorLeavesEveryChildDeletedOnce)
{
    CProbeGump* parent = Add("p", 0, 0, 50, 50);
    CProbeGump* c3 = Add("c3", 0, 0, 5, 5, parent);
    CProbeGump* c2 = Add("c2", 0, 0, 5, 5, parent);
    Add("c1", 0, 0, 5, 5, parent);
    // c2 takes c3 with it (a window that closes its partner when it goes).
    struct CPartnerGump : CProbeGump
    {
        using CProbeGump::CProbeGump;
        CGump* partner = nullptr;
        ~CPartnerGump() override
        {
            // The parent's teardown may already have deleted the partner, so it is checked before
            // it is used.
            if (IsLiveObject(partner))
                partner->Destroy(1);
        }
    };
    // Built by hand because Add creates plain probes only. Added last, it becomes the first child,
    // giving the order c0, c1, c2, c3.
    auto* withPartner = new CPartnerGump(&m_log, "c0", 0, 0, 5, 5);
    AddGump(withPartner, parent);
    // Destroying c0 now also destroys c2, which does not lie next to it, while the parent is
    // deleting its children. The teardown must cope with a list that changes further along.
    withPartner->partner = c2;
    (void)c3;
    TakeLog();
    parent->Destroy(1);
    const auto log = TakeLog();
    // A count of 0 would mean a child was left behind, 2 that it was deleted twice; the order is
    // not checked.
    for (const char* name : {"c0.deleted", "c1.deleted", "c2.deleted", "c3.deleted", "p.deleted"})
        EXPECT_EQ(std::count(log.begin(), log.end(), name), 1) << name;
    EXPECT_EQ(g_topGump, nullptr);
}

TEST_F(GumpTreeTest, HandlersThatDeleteThemselvesTheirParentOrTheirCallerReturnSafely)
{
    struct Case
    {
        const char* name;
        std::function<void(CProbeGump& self, CProbeGump& parent, CProbeGump& other)> action;
    };
    const Case cases[] = {
        {"self", [](CProbeGump& self, CProbeGump&, CProbeGump&) { self.Destroy(1); }},
        {"parent", [](CProbeGump&, CProbeGump& parent, CProbeGump&) { parent.Destroy(1); }},
        {"every gump",
         [](CProbeGump&, CProbeGump&, CProbeGump&)
         {
             // The top is read again in each round because Destroy changes it. The loop also
             // destroys the gump whose handler is running.
             while (g_topGump != nullptr)
                 g_topGump->Destroy(1);
         }},
    };
    for (const Case& test : cases)
    {
        CProbeGump* other = Add("other", 0, 0, 100, 100);
        CProbeGump* parent = Add("parent", 10, 10, 50, 50);
        // The position is relative to the parent, so the child covers 15 to 34 on both axes and
        // the press at 20,20 lands on it.
        CProbeGump* child = Add("child", 5, 5, 20, 20, parent);
        // The case is captured by reference, which holds because the array outlives the gumps; the
        // gump pointers are copied.
        child->m_actions["up"] = [&test, parent, other](CProbeGump& self)
        { test.action(self, *parent, *other); };
        child->m_actions["key"] = child->m_actions["up"];
        SetKeyboardFocus(child);
        // Press and release on the child: it becomes the capture and deletes during OnMouseUp.
        GumpMouseDown(20, 20);
        EXPECT_EQ(g_captureGump, child) << test.name;
        GumpMouseUp(20, 20);
        // The handler destroyed the capturing gump during the release, so no pointer to it may
        // remain here.
        EXPECT_EQ(g_captureGump, nullptr) << test.name;
        EXPECT_FALSE(IsLiveObject(child)) << test.name;
        // Routing goes on without the deleted gumps.
        GumpInputTick(20, 20);
        // The same point now lies over the parent in the first case, over "other" in the second
        // and over no gump in the third.
        GumpMouseDown(20, 20);
        GumpMouseUp(20, 20);
        EXPECT_FALSE(GumpCharacter('a') && IsLiveObject(child)) << test.name;
        // Removes what the case left, such as parent and "other" after "self", so that the next
        // case starts with an empty tree.
        while (g_topGump != nullptr)
            g_topGump->Destroy(1);
        TakeLog();
    }
}

TEST_F(GumpTreeTest, CloseWalksKeepWhatTheyMustKeep)
{
    CProbeGump* map = Add("map", 0, 0, 10, 10);
    map->m_kinds = KindSet(GumpKind::MapGump);
    map->m_disposable = false;
    CProbeGump* status = Add("status", 0, 0, 10, 10);
    status->m_kinds = KindSet(GumpKind::StatusGump);
    Add("plain", 0, 0, 10, 10);
    CProbeGump* fixed = Add("fixed", 0, 0, 10, 10);
    fixed->m_disposable = false;

    // Of fixed, plain, status and map, only plain goes: fixed and map are not disposable, and
    // status is kept for its kind although it is disposable.
    CloseDisposableGumps();
    EXPECT_THAT(TopLevelNames(), ElementsAre("fixed", "status", "map"));
    // This walk spares only what is not disposable, so the status bar goes now.
    CloseAllDisposableGumps();
    EXPECT_THAT(TopLevelNames(), ElementsAre("fixed", "map"));
    // Being not disposable no longer protects fixed; map stays because of its kind.
    CloseAllGumpsExceptGameArea();
    EXPECT_THAT(TopLevelNames(), ElementsAre("map"));
}

} // namespace
