// The cache of house designs: usage, eviction that spares the front tenth, the size option, and the text of
// "Multicache.dat" written and read back.
#include "world/MultiCache.h"

#include "WorldModelFixture.h"
#include "app/OptionTables.h"
#include "core/FileManager.h"
#include "gump/DesktopLayout.h"
#include "net/GameConnection.h"
#include "world/MultiComponentList.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

// Drives the global house design cache through its whole life: entries are added, looked up,
// edited, evicted, turned into text and back, and applied to a multi in the world. An entry's
// usage ties these together, since lookups raise it, saving lowers it and eviction goes by it.
// Position in the list matters as well, because a lookup moves its entry to the front, where
// eviction does not reach. Many cases also need an item with the entry's serial in the world, as a
// lookup goes by the item's position.
class MultiCacheTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        ResetOptionsToDefaults();
        g_multiCache.Clear();
        EnterWorld();
    }
    // The cache and the options are globals that outlive a test, so both are put back here as well
    // as in SetUp; a small HouseCacheSize left behind would trim the next test's entries.
    void TearDown() override
    {
        g_multiCache.Clear();
        ResetOptionsToDefaults();
        WorldModelTest::TearDown();
    }
    // Gives revision 1 and one default component at (x, 100, 0). The constructor takes no usage,
    // so it is set afterwards; x is open so that two entries can share a serial at different
    // places.
    static std::unique_ptr<CMultiCacheEntry> Entry(uint32_t serial, int32_t usage, int16_t x = 100)
    {
        auto entry = std::make_unique<CMultiCacheEntry>(serial, 1, 1, x, 100, 0);
        entry->m_usage = usage;
        return entry;
    }
    // Walks the list instead of calling Find, which would raise the usage and reorder the entries
    // under test.
    static bool Holds(uint32_t serial)
    {
        for (const auto& e : g_multiCache.Entries())
            if (e->m_serial == serial)
                return true;
        return false;
    }
};

TEST_F(MultiCacheTest, EvictionSparesTheFrontTenth)
{
    struct Case
    {
        int32_t cacheSize;
        int32_t protectedCount; // HouseCacheSize / 10, at least 1
    };
    // The division rounds down: 25 / 10 is 2, while 5 / 10 is 0 and is lifted to 1.
    const Case cases[] = {{300, 30}, {5, 1}, {25, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cacheSize);
        g_multiCache.Clear();
        SetNumberOption(u"HouseCacheSize", c.cacheSize);
        // Usage 1 everywhere but the protected front, which holds the least used entries of all (0).
        for (int32_t i = 0; i < c.cacheSize; ++i)
            g_multiCache.Add(Entry(static_cast<uint32_t>(i), i < c.protectedCount ? 0 : 1), false);
        ASSERT_EQ(g_multiCache.Size(), static_cast<size_t>(c.cacheSize));
        // One more: the smallest usage past the front, nearest the back, goes: the last of the old ones.
        g_multiCache.Add(Entry(9999, 7), false);
        // With a size of 5, entry 0 has usage 0 but is protected, entries 1 to 4 tie at 1, and 4
        // is nearest the back, so it goes. The newcomer's 7 keeps it from being the smallest. Were
        // the front not spared, entry 0 would go first.
        EXPECT_EQ(g_multiCache.Size(), static_cast<size_t>(c.cacheSize));
        for (int32_t i = 0; i < c.protectedCount; ++i)
            EXPECT_TRUE(Holds(static_cast<uint32_t>(i))) << i;
        EXPECT_FALSE(Holds(static_cast<uint32_t>(c.cacheSize - 1)));
        EXPECT_TRUE(Holds(9999));
    }
}

TEST_F(MultiCacheTest, ASizeOfZeroStoresOneAndTrims)
{
    for (uint32_t i = 0; i < 4; ++i)
        g_multiCache.Add(Entry(i, 1), false);
    // Setting the option does not have to shrink the cache by itself; Trim is called for that, and
    // it also writes the raised size back into the option.
    SetNumberOption(u"HouseCacheSize", 0);
    g_multiCache.Trim();
    EXPECT_EQ(GetNumberOption(u"HouseCacheSize"), 1);
    EXPECT_EQ(g_multiCache.Size(), 1u);
}

TEST_F(MultiCacheTest, UsageRisesToFiftyAndFallsAtEachSave)
{
    // Find matches the item's position, so the item stands at the entry's own 100, 100.
    ASSERT_NE(UpdateObjectFromServer(Item(0x40000700, 0xF00, 100, 100)), nullptr);
    auto entry = std::make_unique<CMultiCacheEntry>(0x40000700, 3, 2, 100, 100, 0);
    // The count of 2 given to the constructor has already sized m_components, so both slots can be
    // assigned directly.
    entry->m_components[0] = {0x500, 0, 0, 0, 0};
    entry->m_components[1] = {0x501, 33, 1, -2, 20};
    g_multiCache.Add(std::move(entry), true);
    for (int i = 0; i < 60; ++i)
        ASSERT_NE(g_multiCache.Find(0x40000700), nullptr);
    EXPECT_EQ(g_multiCache.Entries().front()->m_usage, 50);

    // Written as the header line and one line per component, the usage one lower.
    const std::string text = g_multiCache.SaveToText();
    // The header holds serial, revision, component count, x, y, z and usage, all in decimal:
    // 0x40000700 is 1073743616, and the usage of 50 is written as 49. The component lines follow
    // in list order, 0x500 as 1280 and 0x501 as 1281.
    EXPECT_EQ(text, " ver 5\n1073743616\t3\t2\t100\t100\t0\t49\n1280\t0\t0\t0\t0\n1281\t33\t1\t-2\t20\n");
    g_multiCache.LoadFromText(text);
    ASSERT_EQ(g_multiCache.Size(), 1u);
    const CMultiCacheEntry& loaded = *g_multiCache.Entries().front();
    EXPECT_EQ(loaded.m_usage, 49);
    EXPECT_EQ(loaded.m_revision, 3);
    ASSERT_EQ(loaded.m_components.size(), 2u);
    EXPECT_EQ(loaded.m_components[1], (MultiCacheComponent{0x501, 33, 1, -2, 20}));
}

TEST_F(MultiCacheTest, DamagedAndOldFiles)
{
    struct Case
    {
        const char* name;
        const char* text;
        size_t entries;
    };
    // The header's third field says how many component lines belong to the design. In the second
    // row it is 2 with only one line following, so the whole design is dropped rather than kept in
    // part.
    const Case cases[] = {
        {"version 4 loads nothing", " ver 4\n5\t1\t1\t0\t0\t0\t1\n1\t0\t0\t0\t0\n", 0},
        {"a design missing its last component is dropped", " ver 5\n5\t1\t2\t0\t0\t0\t1\n1\t0\t0\t0\t0\n", 0},
        {"CR LF lines and empty lines", " ver 5\r\n\r\n5\t1\t1\t0\t0\t0\r\n1\t0\t0\t0\t0\r\n", 1},
        {"a count past any design is skipped", " ver 5\n5\t1\t99999999\t0\t0\t0\t1\n", 0},
        {"a count of 0 makes no design", " ver 5\n5\t1\t0\t0\t0\t0\t1\n", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loading replaces the cache's contents: the row after the one that loads a design expects
        // 0 again, with no Clear between them.
        g_multiCache.LoadFromText(c.text);
        EXPECT_EQ(g_multiCache.Size(), c.entries);
    }
    // Without a seventh field the usage is 1.
    g_multiCache.LoadFromText(" ver 5\n5\t1\t1\t0\t0\t0\n1\t0\t0\t0\t0\n");
    ASSERT_EQ(g_multiCache.Size(), 1u);
    EXPECT_EQ(g_multiCache.Entries().front()->m_usage, 1);
}

TEST_F(MultiCacheTest, TheSameSerialAtTwoPlacesAndComponentEdits)
{
    // Add does not merge entries by serial. The one at x 90 comes first in the list, so a lookup
    // by serial alone would return the wrong one.
    g_multiCache.Add(Entry(0x40000710, 1, 90), false);
    g_multiCache.Add(Entry(0x40000710, 1, 101), false);
    ASSERT_NE(UpdateObjectFromServer(Item(0x40000710, 0xF00, 101, 100)), nullptr);
    CMultiCacheEntry* const found = g_multiCache.Find(0x40000710);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_x, 101) << "the entry at the item's position";
    EXPECT_EQ(g_multiCache.Entries().front().get(), found) << "moved to the front";

    const MultiCacheComponent added{0x600, 0, 1, 1, 0};
    g_multiCache.AddComponent(0x40000710, added);
    EXPECT_EQ(found->m_components.size(), 2u);
    EXPECT_EQ(found->m_revision, 2);
    // A removal raises the revision even when nothing matches, so it goes 1, 2 with the addition,
    // 3 with this miss, then 4 and 5 with the two real removals. Only the last call, on an empty
    // design, leaves it alone.
    g_multiCache.RemoveComponent(0x40000710, MultiCacheComponent{0x777, 0, 0, 0, 0});
    ASSERT_EQ(found->m_components.size(), 2u) << "no equal one: nothing goes";
    EXPECT_EQ(found->m_revision, 3);
    g_multiCache.RemoveComponent(0x40000710, added);
    ASSERT_EQ(found->m_components.size(), 1u);
    EXPECT_EQ(found->m_components[0], MultiCacheComponent{});
    g_multiCache.RemoveComponent(0x40000710, MultiCacheComponent{});
    g_multiCache.RemoveComponent(0x40000710, MultiCacheComponent{});
    EXPECT_TRUE(found->m_components.empty());
    EXPECT_EQ(found->m_revision, 5) << "an empty design loses nothing more";
}

} // namespace

namespace
{

TEST_F(MultiCacheTest, ADesignIsAppliedToItsMulti)
{
    CItem* const multi = UpdateObjectFromServer(Item(0x40000720, 0xF00, 100, 100));
    ASSERT_NE(multi, nullptr);
    auto entry = std::make_unique<CMultiCacheEntry>(0x40000720, 1, 2, 100, 100, 0);
    // The first component becomes the multi's own graphic and makes no node. The second becomes
    // the single node, and its offset of 1 in x puts its object at 100 + 1 = 101.
    entry->m_components[0] = {0x500, 0, 0, 0, 0};
    entry->m_components[1] = {0x501, 0, 1, 0, 0};
    g_multiCache.Add(std::move(entry), true);
    g_multiCache.ApplyToMulti(0x40000720);
    ASSERT_NE(multi->GetComponentList(), nullptr);
    EXPECT_EQ(multi->GetGraphic(), 0x500);
    ASSERT_EQ(multi->GetComponentList()->GetNodes().size(), 1u);
    EXPECT_TRUE(CellHolds(101, 100, multi->GetComponentList()->GetNodes().front().object));
}

} // namespace

namespace
{

TEST_F(MultiCacheTest, TheDesktopKeepsTheCacheOnlyFromInsideTheWorld)
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("zq-multicache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string name = directory.string();
    // These pointers lead into name, which stays alive until the command line is cleared at the
    // end.
    const char* argv[] = {"client", "-r", name.c_str()};
    FileManager::Shutdown();
    FileManager::SetCommandLine(3, argv);
    const std::filesystem::path file = directory / "Multicache.dat";

    g_multiCache.Add(Entry(0x40000730, 5), true);
    const bool wasInWorld = g_inWorld;
    g_inWorld = false;
    SaveDesktop();
    EXPECT_FALSE(std::filesystem::exists(file)) << "no character's desktop outside the world";
    EXPECT_TRUE(std::filesystem::exists(directory / "zq.cfg")) << "the options are written in and out of it";
    g_inWorld = true;
    SaveDesktop();
    EXPECT_TRUE(std::filesystem::exists(file));

    // The next world entry finds the design, one use older.
    g_multiCache.Clear();
    LoadDesktop();
    // The usage went from 5 to 4, one step for the single save made inside the world; the save
    // outside it cost nothing.
    ASSERT_EQ(g_multiCache.Size(), 1u);
    EXPECT_EQ(g_multiCache.Entries().front()->m_serial, 0x40000730u);
    EXPECT_EQ(g_multiCache.Entries().front()->m_usage, 4);

    g_inWorld = wasInWorld;
    FileManager::Shutdown();
    FileManager::SetCommandLine(0, nullptr);
    // With an error code passed in, a failed clean-up is ignored instead of throwing out of the
    // test.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

} // namespace
