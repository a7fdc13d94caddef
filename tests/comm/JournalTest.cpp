/*
 * Checks the journal, a doubly linked list that keeps the newest 100 lines, and the log file
 * written alongside it. LogTo sets the options and the file name before lines are added, and
 * FileBytes closes the log and returns its raw bytes. The log must be closed before the file is
 * read or removed.
 */
#include "SpeechTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{

class JournalTest : public SpeechTest
{
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        // A file of its own: the cases run at once as separate processes.
        m_path = std::filesystem::path(testing::TempDir()) /
                 ("journal-test-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
        std::filesystem::remove(m_path);
    }
    void TearDown() override
    {
        CloseJournalLog();
        std::filesystem::remove(m_path);
        SpeechTest::TearDown();
    }
    void LogTo(const std::filesystem::path& path, bool unicode)
    {
        SetToggleOption(u"SaveJournal", 1);
        SetToggleOption(u"JournalSaveUnicode", unicode ? 1 : 0);
        g_clientConfig.journalSaveFile = path.string();
    }
    // Closing first gets buffered output into the file; a later line opens the log again, as
    // LogFileBytes relies on. A file that does not exist also gives an empty vector.
    [[nodiscard]] std::vector<uint8_t> FileBytes()
    {
        CloseJournalLog();
        std::ifstream in(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_path;
};

TEST_F(JournalTest, TheHundredAndFirstLineDropsTheFirst)
{
    for (int line = 0; line < 101; ++line)
        AddJournalLineA(("line " + std::to_string(line)).c_str(), static_cast<uint16_t>(line));
    EXPECT_EQ(g_journalCount, 100);
    ASSERT_NE(g_journalHead, nullptr);
    EXPECT_EQ(g_journalHead->text, "line 1");
    // The dropped entry was this one's predecessor, so a link left in place would point at an
    // entry no longer in the list.
    EXPECT_EQ(g_journalHead->previous, nullptr);
    EXPECT_EQ(g_journalTail->text, "line 100");
    EXPECT_EQ(g_journalTail->hue, 100);
    // The links still agree both ways.
    int32_t forward = 0;
    const JournalEntry* last = nullptr;
    for (const JournalEntry* entry = g_journalHead; entry != nullptr; entry = entry->next, ++forward)
    {
        EXPECT_EQ(entry->previous, last);
        last = entry;
    }
    EXPECT_EQ(forward, 100);
    EXPECT_EQ(last, g_journalTail);
    // 8-bit lines are measured in font 9: 15 pixels high with the block fonts.
    EXPECT_EQ(g_journalTail->height, testsupport::kBlockGlyphHeight);
}

TEST_F(JournalTest, SuppressedLinesAreNeitherStoredNorLogged)
{
    LogTo(m_path, false);
    // Logging is already on when the flag is set, so an empty file comes from the suppression and
    // not from a disabled log.
    g_journalSuppressed = true;
    AddJournalLineA("hidden", 0);
    AddJournalLineW(u"hidden", 0);
    g_journalSuppressed = false;
    EXPECT_EQ(g_journalCount, 0);
    EXPECT_TRUE(FileBytes().empty());
}

TEST_F(JournalTest, LogFileBytes)
{
    // 8-bit mode: "%s\n" per line; a UTF-16 line keeps only its units below 128 (the e-acute goes).
    LogTo(m_path, false);
    AddJournalLineA("ab", 0);
    AddJournalLineW(u"c\u00E9d", 0);
    const std::vector<uint8_t> narrow = {'a', 'b', '\n', 'c', 'd', '\n'};
    EXPECT_EQ(FileBytes(), narrow);

    // UTF-16 mode appends: each unit little-endian, then 0x000A and 0x000D; an empty line is the end alone.
    LogTo(m_path, true);
    AddJournalLineA("a", 0);
    AddJournalLineW(u"\u00E9", 0);
    AddJournalLineA("", 0);
    // The 6 bytes of the first part must still be in front. The 16 after them are 6 for "a", 6 for
    // the e-acute and 4 for the empty line.
    std::vector<uint8_t> expected = narrow;
    for (const uint8_t byte :
         {0x61, 0x00, 0x0A, 0x00, 0x0D, 0x00, 0xE9, 0x00, 0x0A, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x0D, 0x00})
        expected.push_back(byte);
    EXPECT_EQ(FileBytes(), expected);
}

TEST_F(JournalTest, NothingIsLoggedWithoutTheOptionOrAFileName)
{
    g_clientConfig.journalSaveFile = m_path.string();
    SetToggleOption(u"SaveJournal", 0);
    AddJournalLineA("off", 0);
    // Now the option is on and the name is empty: either one missing is enough to prevent the
    // file, but both lines still reach the journal.
    SetToggleOption(u"SaveJournal", 1);
    g_clientConfig.journalSaveFile.clear();
    AddJournalLineA("no file", 0);
    EXPECT_FALSE(std::filesystem::exists(m_path));
    EXPECT_EQ(g_journalCount, 2);
}

TEST_F(JournalTest, AnUnwritableLogIsReportedOnceAndTheJournalGoesOn)
{
    LogTo(m_path.parent_path() / "no-such-directory" / "journal.log", false);
    testing::internal::CaptureStderr();
    AddJournalLineA("one", 0);
    AddJournalLineA("two", 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("journal log"), std::string::npos) << errors;
    // Equal first and last positions mean a single occurrence, but only together with the check
    // above, since two failed searches would also be equal.
    EXPECT_EQ(errors.find("journal log"), errors.rfind("journal log")) << "reported once: " << errors;
    EXPECT_EQ(JournalLines(), (std::vector<std::string>{"one", "two"}));
}

} // namespace
