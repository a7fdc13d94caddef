#include "DataTestSupport.h"

TEST(DataFilesTest, Placeholder)
{
    datatest::OpenedDataFiles files(datatest::SampleDirectory());
    EXPECT_TRUE(g_dataFiles[0].present);
}
