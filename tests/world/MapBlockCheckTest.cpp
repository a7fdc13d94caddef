// The map-block check: off until the server switches it on; then each block the terrain reads is tested once,
// and a block whose digest value differs from its table entry is reported with its bytes. The digests were
// worked out apart from the client (Python's hashlib): a block of the fake map, a zero header and 64 cells of
// graphic 3 at altitude 0, has the MD5 b32bafb3..., value 3; with the cells at altitude 5, ed ef 17 50...,
// value 0xD.
#include "world/MapBlockCheck.h"

#include "WorldModelFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Block (12, 12) of facet 0, the cells (96..103, 96..103): 12 x 512 + 12.
constexpr int32_t kRaisedBlock = 6156;

class MapBlockCheckTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        ResetMapBlockCheck();
        m_source.map = [](int32_t, int32_t x, int32_t y, CFakeTerrainSource::Cell& cell)
        {
            cell.z = x / 8 == 12 && y / 8 == 12 ? 5 : 0;
            return true;
        };
        m_sink.sent.clear();
    }
    void TearDown() override
    {
        ResetMapBlockCheck();
        WorldModelTest::TearDown();
    }

    // Every block expects value 3.
    static std::vector<uint8_t> TableOfThrees() { return std::vector<uint8_t>(kCheckedMapBlocks / 2, 0x33); }

    std::vector<std::vector<uint8_t>> Reports() const
    {
        std::vector<std::vector<uint8_t>> reports;
        for (const std::vector<uint8_t>& packet : m_sink.sent)
            if (!packet.empty() && packet[0] == 0xC5)
                reports.push_back(packet);
        return reports;
    }
};

TEST_F(MapBlockCheckTest, TheValueIsTheLowHalfOfTheDigestsFirstByte)
{
    std::vector<uint8_t> flat(4, 0);
    std::vector<uint8_t> raised(4, 0);
    for (int i = 0; i < 64; ++i)
    {
        flat.insert(flat.end(), {3, 0, 0});
        raised.insert(raised.end(), {3, 0, 5});
    }
    EXPECT_EQ(MapBlockCheckValue(flat), 0x3);
    EXPECT_EQ(MapBlockCheckValue(raised), 0xD);
}

TEST_F(MapBlockCheckTest, NothingIsTestedUntilTheServerAsks)
{
    SetMapBlockExpectedValues(TableOfThrees());
    EXPECT_EQ(GetLandZ(100, 100), 5);
    EXPECT_FALSE(IsMapBlockTested(kRaisedBlock));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MapBlockCheckTest, TheShippedEmptyTableMatchesEveryBlock)
{
    EnableMapBlockCheck();
    EXPECT_EQ(GetLandZ(100, 100), 5);
    EXPECT_EQ(GetLandZ(20, 20), 0);
    EXPECT_TRUE(IsMapBlockTested(kRaisedBlock));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MapBlockCheckTest, ADifferingBlockIsReportedOnceWithItsBytes)
{
    SetMapBlockExpectedValues(TableOfThrees());
    EnableMapBlockCheck();
    EnableMapBlockCheck(); // 0xC6 again changes nothing
    // Blocks that match, then the raised one from several of its cells, through the altitude queries.
    EXPECT_EQ(GetLandZ(20, 20), 0);
    EXPECT_EQ(GetLandZ(95, 100), 0);
    EXPECT_EQ(GetLandZ(100, 100), 5);
    EXPECT_EQ(GetLandZ(103, 96), 5);
    (void)GetCornerZ(99, 99);
    int32_t steepness = 0;
    (void)GetLandSlope(101, 101, 0, steepness);
    const std::vector<std::vector<uint8_t>> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::vector<uint8_t>& report = reports[0];
    // 0xC5, 203 bytes: block number, 0, the 196 bytes as stored.
    ASSERT_EQ(report.size(), 203u);
    EXPECT_EQ(std::vector<uint8_t>(report.begin(), report.begin() + 7),
              (std::vector<uint8_t>{0xC5, 0x00, 0x00, 0x18, 0x0C, 0x00, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(report.begin() + 7, report.begin() + 11), std::vector<uint8_t>(4, 0));
    for (int cell = 0; cell < 64; ++cell)
    {
        const size_t at = 11 + static_cast<size_t>(cell) * 3;
        EXPECT_EQ(report[at], 3);
        EXPECT_EQ(report[at + 1], 0);
        EXPECT_EQ(report[at + 2], 5);
    }
    // A wrapped coordinate reads the same block: still one report.
    EXPECT_EQ(GetLandZ(100 - 7168, 100 + 4096), 5);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(MapBlockCheckTest, BlocksPastTheTableTakeNoPart)
{
    // A table that expects 0 everywhere: the flat blocks differ, but only those numbered below 393,216.
    SetMapBlockExpectedValues(std::vector<uint8_t>(kCheckedMapBlocks / 2, 0));
    EnableMapBlockCheck();
    // Column 768 of blocks begins at block 393,216 (x 6144).
    EXPECT_EQ(GetLandZ(6144, 0), 0);
    EXPECT_EQ(GetLandZ(6143, 4095), 0); // block 393,215: the last that takes part
    const std::vector<std::vector<uint8_t>> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(reports[0].begin() + 1, reports[0].begin() + 5),
              (std::vector<uint8_t>{0x00, 0x05, 0xFF, 0xFF}));
}

} // namespace
