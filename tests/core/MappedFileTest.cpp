/*
 * Runs CMappedFile through its life cycle, Init, Open, Close and Destroy, against files in a
 * temporary directory. What the class returns is checked together with the message boxes that
 * m_trap's backend records, because a failed Open both yields null and, when its argument is true,
 * reports to the user. The fixture object is new for each test, so recorded boxes do not carry
 * over from one test to the next.
 */
#include "core/MappedFile.h"

#include "app/AppTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using apptest::ExitCalled;

class MappedFileTest : public testing::Test
{
protected:
    // GoogleTest permits one stderr capture at a time, so TearDown has to end this one or the next
    // test's SetUp would abort.
    void SetUp() override { testing::internal::CaptureStderr(); }
    void TearDown() override { testing::internal::GetCapturedStderr(); }

    // The length comes from GetSize because mapped bytes carry no terminator. Use it after a
    // successful Open.
    std::string View(const CMappedFile& file) const
    {
        return std::string(reinterpret_cast<const char*>(file.GetView()),
                           static_cast<size_t>(file.GetSize()));
    }

    apptest::ExitTrap m_trap;
    apptest::TempDir m_root;
};

TEST_F(MappedFileTest, MapsAWholeFileAndSeesNewContentsAfterReopening)
{
    m_root.Write("Data/Map0.mul", "first");
    CMappedFile file;
    // The path differs from the written name in letter case and separator, so Open must still find
    // Data/Map0.mul.
    file.Init((m_root.Str() + "\\data\\map0.mul").c_str());
    ASSERT_NE(file.Open(true), nullptr);
    EXPECT_EQ(file.GetSize(), 5);
    EXPECT_EQ(View(file), "first");

    m_root.Write("Data/Map0.mul", "second!");
    file.Close();
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetView(), nullptr);
    // Close keeps the path, so Open works again without Init and picks up the new 7-byte contents;
    // Destroy below clears the path too.
    ASSERT_NE(file.Open(true), nullptr);
    EXPECT_EQ(View(file), "second!");
    file.Destroy();
    EXPECT_EQ(file.GetView(), nullptr);
    EXPECT_TRUE(file.GetPath().empty());
    EXPECT_TRUE(m_trap.Backend().MessageBoxes().empty());
}

TEST_F(MappedFileTest, MissingFileShowsTheOpenMessageWithCodeTwo)
{
    const std::string path = m_root.Str() + "/missing.mul";
    CMappedFile file;
    file.Init(path.c_str());
    EXPECT_EQ(file.Open(true), nullptr);
    EXPECT_EQ(file.GetSize(), 0);
    const auto boxes = m_trap.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "File Error");
    EXPECT_EQ(boxes[0].text, "Failed to open file " + path + ": Error 2.");
    file.Destroy();
    // A second Destroy on an already destroyed object must be harmless.
    file.Destroy();
}

TEST_F(MappedFileTest, EmptyFileShowsTheMappingMessage)
{
    m_root.Write("empty.mul", "");
    const std::string path = m_root.Str() + "/empty.mul";
    CMappedFile file;
    file.Init(path.c_str());
    EXPECT_EQ(file.Open(true), nullptr);
    EXPECT_EQ(file.GetView(), nullptr);
    const auto boxes = m_trap.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "File Error");
    // rfind with position 0 is a prefix test; the error number after it is left open and printed
    // on failure.
    EXPECT_EQ(boxes[0].text.rfind("Failed to create mapping for file " + path + ": Error ", 0), 0u)
        << boxes[0].text;
}

TEST_F(MappedFileTest, QuietOpenShowsNothingAndLongMessagesAreCut)
{
    CMappedFile quiet;
    quiet.Init((m_root.Str() + "/missing.mul").c_str());
    EXPECT_EQ(quiet.Open(false), nullptr);
    EXPECT_TRUE(m_trap.Backend().MessageBoxes().empty());

    CMappedFile loud;
    // The 400-character name alone exceeds the limit, so the text is cut to exactly 255
    // characters.
    loud.Init((m_root.Str() + "/" + std::string(400, 'n')).c_str());
    EXPECT_EQ(loud.Open(true), nullptr);
    const auto boxes = m_trap.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.size(), 255u);
}

TEST_F(MappedFileTest, CloseAndOpenWithoutAPathDoNothing)
{
    CMappedFile never;
    never.Close();
    EXPECT_EQ(never.Open(true), nullptr);
    never.Init("");
    EXPECT_EQ(never.Open(true), nullptr);
    never.Close();
    EXPECT_TRUE(m_trap.Backend().MessageBoxes().empty());
}

TEST_F(MappedFileTest, NullPathIsFatal)
{
    CMappedFile file;
    // The trap turns the fatal exit into an ExitCalled exception, which lets the test go on to
    // inspect the box.
    EXPECT_THROW(file.Init(nullptr), ExitCalled);
    const auto boxes = m_trap.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "fatal: ");
    EXPECT_FALSE(boxes[0].text.empty());
}

} // namespace
