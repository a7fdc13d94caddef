// The buff repository with a recording buff bar and a manual calendar: stored records, icons and timers.
#include "platform/Clock.h"
#include "windows/character/BuffIconArtTable.h"
#include "world/DataRepository.h"
#include "world/Timers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Seconds that the tests move forward by hand. It is a global because Calendar is handed to the
// platform as a plain function, with no object to carry state.
int64_t g_calendar = 1'700'000'000;
int64_t Calendar()
{
    return g_calendar;
}

// A buff bar that keeps its icons by gump id, as the real one does, and logs every call.
class CRecordingBuffBar : public IBuffIconBar
{
public:
    // Adds without looking for a duplicate, so a repository that adds where it should update shows
    // up as an extra icon.
    void AddIcon(const BuffIconRecord& icon, int32_t restoring) override
    {
        log.push_back("add " + std::to_string(icon.gumpId) + (restoring != 0 ? " restoring" : ""));
        icons.push_back(icon);
    }
    // Only the second text is taken over; the shown icon keeps its old timer id and duration. A
    // gump id that is not shown changes nothing but the log.
    void UpdateIcon(const BuffIconRecord& icon) override
    {
        log.push_back("update " + std::to_string(icon.gumpId));
        for (BuffIconRecord& shown : icons)
            if (shown.gumpId == icon.gumpId)
                shown.secondText = icon.secondText;
    }
    void RemoveIcon(const BuffIconRecord& icon) override
    {
        log.push_back("remove " + std::to_string(icon.gumpId));
        for (auto it = icons.begin(); it != icons.end(); ++it)
            if (it->gumpId == icon.gumpId)
            {
                // The erase invalidates the iterator, so the loop has to end here; at most one
                // icon goes per call.
                icons.erase(it);
                break;
            }
    }
    // Matches by gump id, not by buff number, and an icon with master id 0 never counts as shown.
    // The query is not logged, so the expected logs list just the calls that act on the bar.
    [[nodiscard]] bool HasIcon(const BuffIconRecord& icon) const override
    {
        if (icon.masterId == 0)
            return false;
        for (const BuffIconRecord& shown : icons)
            if (shown.gumpId == icon.gumpId)
                return true;
        return false;
    }
    void RemoveAllIcons() override
    {
        log.push_back("removeAll");
        icons.clear();
    }
    void BeginUpdate() override { log.push_back("begin"); }
    void EndUpdate() override { log.push_back("end"); }
    void Redraw(int32_t) override { log.push_back("redraw"); }

    std::vector<BuffIconRecord> icons;
    std::vector<std::string> log;
};

// The repository, the timers, the bar pointer and the calendar are all global, so each test starts
// from cleared state and puts the defaults back afterwards.
class BuffRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calendar = 1'700'000'000;
        platform::SetCalendarSource(Calendar);
        g_timerManager.Clear();
        g_dataRepository.Clear();
        // Set after the repository is cleared: clearing with a bar attached logs removeAll, which
        // would spoil the expected logs.
        SetBuffIconBar(&m_bar);
    }
    void TearDown() override
    {
        // The bar is a member of the fixture, so the global pointer has to go before the fixture
        // does. Taking it away first also keeps the clearing below from calling it.
        SetBuffIconBar(nullptr);
        g_dataRepository.Clear();
        g_timerManager.Clear();
        platform::SetCalendarSource(nullptr);
    }

    // An add for one buff with fixed text numbers, which the tests look for again in the icon.
    static BuffUpdateEntry Add(int32_t abil, int32_t duration, std::u16string text = u"")
    {
        BuffUpdateEntry record;
        record.entryId = 1;
        record.abil = abil;
        record.firstNumber = 1075000;
        record.secondNumber = 1075001;
        record.secondText = std::move(text);
        record.duration = duration;
        return record;
    }
    // Entry id 0 goes with the remove action; the buff number alone says which record is meant.
    static BuffUpdateEntry Remove(int32_t abil)
    {
        BuffUpdateEntry record;
        record.entryId = 0;
        record.abil = abil;
        return record;
    }
    // Timers are found by the buff number, which serves as their master id.
    static double TimeLeftOf(int32_t abil)
    {
        return g_timerManager.GetTimeLeft(g_timerManager.FindTimerByMasterId(abil));
    }

    CRecordingBuffBar m_bar;
};

TEST(BuffIconArtTableTest, KnownNumbersAndTheEdges)
{
    const struct
    {
        // 1001 and 1048 are the outermost numbers here that have art, and 1049 lies just past
        // them. 1003 and 1004 are gaps inside the range, where -1 means no art.
        int32_t buff, art;
    } cases[] = {{1001, 30028}, {1002, 30026}, {1003, -1}, {1004, -1}, {1010, 30029}, {1048, 30018},
                 {1049, -1},    {0, -1},       {-5, -1},   {3000, -1}, {2999, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CBuffIconArtTable::GetArt(c.buff), c.art) << c.buff;
}

TEST_F(BuffRepositoryTest, AddShowsTheIconAndStartsASlowTimer)
{
    g_dataRepository.UpdateFromServer(Add(1010, 30, u"5\tseconds"), CDataRepository::kActionAddOrUpdate);
    ASSERT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    EXPECT_EQ(m_bar.log, (std::vector<std::string>{"add 30029", "redraw"}));
    ASSERT_EQ(m_bar.icons.size(), 1u);
    const BuffIconRecord& icon = m_bar.icons[0];
    EXPECT_EQ(icon.masterId, 1010);
    EXPECT_EQ(icon.duration, 30);
    EXPECT_EQ(icon.firstNumber, 1075000);
    EXPECT_EQ(icon.secondNumber, 1075001);
    EXPECT_EQ(icon.secondText, u"5\tseconds");
    const int32_t timer = g_timerManager.FindTimerByMasterId(1010);
    EXPECT_EQ(icon.timerId, timer);
    ASSERT_NE(g_timerManager.Find(timer), nullptr);
    EXPECT_EQ(g_timerManager.Find(timer)->GetType(), CTimer::kTypeEveryFiveSeconds);
    // One full period of the five-second timer: 30 - 5 leaves 25.
    g_calendar += 5;
    g_timerManager.CheckTimers(g_calendar);
    EXPECT_EQ(TimeLeftOf(1010), 25);
}

TEST_F(BuffRepositoryTest, SecondAddReplacesTheRecordAndRestartsTheTimer)
{
    g_dataRepository.UpdateFromServer(Add(1010, 30, u"first"), CDataRepository::kActionAddOrUpdate);
    // Lets the first countdown run to 20, so that a restart can be told from a timer that just
    // goes on.
    g_calendar += 10;
    g_timerManager.CheckTimers(g_calendar);
    EXPECT_EQ(TimeLeftOf(1010), 20);
    m_bar.log.clear();
    // The bar already shows gump 30029, so this add arrives there as an update, not as a second
    // icon.
    g_dataRepository.UpdateFromServer(Add(1010, 60, u"second"), CDataRepository::kActionAddOrUpdate);
    ASSERT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].secondText, u"second");
    EXPECT_EQ(g_timerManager.Count(), 1u);
    EXPECT_EQ(g_timerManager.Find(g_timerManager.FindTimerByMasterId(1010))->GetLength(), 60);
    EXPECT_EQ(m_bar.log, (std::vector<std::string>{"update 30029", "redraw"}));
    // Counted from the restart: 60 - 5 = 55. The old countdown would be at 15 by now.
    g_calendar += 5;
    g_timerManager.CheckTimers(g_calendar);
    EXPECT_EQ(TimeLeftOf(1010), 55);
}

TEST_F(BuffRepositoryTest, DurationZeroRemovesTheTimerAndStillShowsTheIcon)
{
    g_dataRepository.UpdateFromServer(Add(1010, 30), CDataRepository::kActionAddOrUpdate);
    ASSERT_TRUE(g_timerManager.DoesTimerExist(1010));
    // With the icon gone from the bar, HasIcon answers false and the next update has to add it
    // again.
    m_bar.icons.clear();
    m_bar.log.clear();
    g_dataRepository.UpdateFromServer(Add(1010, 0), CDataRepository::kActionAddOrUpdate);
    EXPECT_FALSE(g_timerManager.DoesTimerExist(1010));
    EXPECT_EQ(m_bar.log, (std::vector<std::string>{"add 30029", "redraw"}));
    ASSERT_EQ(m_bar.icons.size(), 1u);
    // No timer belongs to the icon, which -1 stands for.
    EXPECT_EQ(m_bar.icons[0].timerId, -1);
}

TEST_F(BuffRepositoryTest, RemoveTakesTheRecordTheIconAndTheTimer)
{
    g_dataRepository.UpdateFromServer(Add(1010, 30), CDataRepository::kActionAddOrUpdate);
    // A second buff, there to show that the removal leaves other records and timers alone.
    g_dataRepository.UpdateFromServer(Add(1001, 30), CDataRepository::kActionAddOrUpdate);
    m_bar.log.clear();
    g_dataRepository.UpdateFromServer(Remove(1010), CDataRepository::kActionRemove);
    ASSERT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].abil, 1001);
    EXPECT_EQ(m_bar.log, (std::vector<std::string>{"remove 30029", "redraw"}));
    EXPECT_FALSE(g_timerManager.DoesTimerExist(1010));
    EXPECT_TRUE(g_timerManager.DoesTimerExist(1001));
}

TEST_F(BuffRepositoryTest, TypesOutsideTheRangeChangeNothing)
{
    // 1000 and 1049 lie directly outside the accepted 1001 to 1048; zero and a negative number are
    // turned away as well, for adding and for removing.
    for (const int32_t abil : {1000, 1049, 0, -1})
    {
        g_dataRepository.UpdateFromServer(Add(abil, 30), CDataRepository::kActionAddOrUpdate);
        g_dataRepository.UpdateFromServer(Remove(abil), CDataRepository::kActionRemove);
    }
    EXPECT_TRUE(g_dataRepository.GetStoredBuffs().empty());
    EXPECT_TRUE(m_bar.log.empty());
    EXPECT_EQ(g_timerManager.Count(), 0u);
}

TEST_F(BuffRepositoryTest, TypeWithoutArtIsStoredWithoutIconOrTimer)
{
    // 1003 is inside the range but has no art, so the record is kept while the bar gets no call,
    // not even a redraw.
    g_dataRepository.UpdateFromServer(Add(1003, 30), CDataRepository::kActionAddOrUpdate);
    EXPECT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    EXPECT_TRUE(m_bar.log.empty());
    EXPECT_EQ(g_timerManager.Count(), 0u);
}

TEST_F(BuffRepositoryTest, WithoutABarRecordsAndTimersAreKeptAndRestoredLater)
{
    SetBuffIconBar(nullptr);
    BuffUpdateEntry fromComp = Add(1010, 30);
    fromComp.comp = 1001; // the update's icon takes the art of 1001
    g_dataRepository.UpdateFromServer(fromComp, CDataRepository::kActionAddOrUpdate);
    g_dataRepository.UpdateFromServer(Add(1003, 30), CDataRepository::kActionAddOrUpdate);
    g_dataRepository.UpdateFromServer(Add(1002, 40), CDataRepository::kActionAddOrUpdate);
    BuffUpdateEntry unstored = Add(1005, 50);
    // Entry id -1 keeps this update out of the records: four updates leave three of them.
    unstored.entryId = -1;
    g_dataRepository.UpdateFromServer(unstored, CDataRepository::kActionAddOrUpdate);
    EXPECT_EQ(g_dataRepository.GetStoredBuffs().size(), 3u);
    EXPECT_EQ(g_timerManager.Count(), 3u);
    // Time passes while no bar is set, to show that the countdowns do not depend on one.
    g_calendar += 10;
    g_timerManager.CheckTimers(g_calendar);

    SetBuffIconBar(&m_bar);
    // The bar is emptied first, the adds are bracketed by begin and end, and one redraw follows.
    // 1010 comes back with its own art 30029, not with the 30028 that comp 1001 stands for.
    g_dataRepository.RestoreIcons();
    // Restored icons take the art of their buff type; 1003 has none and the unstored 1005 is not there.
    EXPECT_EQ(m_bar.log, (std::vector<std::string>{"removeAll", "begin", "add 30029 restoring",
                                                   "add 30026 restoring", "end", "redraw"}));
    ASSERT_EQ(m_bar.icons.size(), 2u);
    // The bar finds the running countdown by the icon's master id.
    EXPECT_EQ(m_bar.icons[0].masterId, 1010);
    EXPECT_EQ(m_bar.icons[0].timerId, -1);
    // The timers kept running without a bar: 30 - 10 = 20 for 1010 and 40 - 10 = 30 for 1002.
    EXPECT_EQ(TimeLeftOf(m_bar.icons[0].masterId), 20);
    EXPECT_EQ(TimeLeftOf(m_bar.icons[1].masterId), 30);
}

TEST_F(BuffRepositoryTest, ClearEmptiesTheBarAndTheRecords)
{
    g_dataRepository.UpdateFromServer(Add(1010, 30), CDataRepository::kActionAddOrUpdate);
    // Drops the entries of the add, so that the log holds only what Clear does.
    m_bar.log.clear();
    g_dataRepository.Clear();
    EXPECT_TRUE(g_dataRepository.GetStoredBuffs().empty());
    EXPECT_EQ(m_bar.log, std::vector<std::string>{"removeAll"});
}

TEST_F(BuffRepositoryTest, TextsKeepAHundredUnitsUpToTheFiller)
{
    std::u16string longText(150, u'x');
    g_dataRepository.UpdateFromServer(Add(1010, 30, longText), CDataRepository::kActionAddOrUpdate);
    // The unit 0xFFFF ends the text, so "cd" is dropped. The literal is split because c and d are
    // hex digits and would otherwise be read as part of the escape.
    g_dataRepository.UpdateFromServer(Add(1001, 30,
                                          u"ab\xFFFF"
                                          u"cd"),
                                      CDataRepository::kActionAddOrUpdate);
    ASSERT_EQ(m_bar.icons.size(), 2u);
    EXPECT_EQ(m_bar.icons[0].secondText, std::u16string(100, u'x'));
    EXPECT_EQ(m_bar.icons[1].secondText, u"ab");
    // The stored record is cut to 100 units as well, not just the copy given to the bar.
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].secondText.size(), 100u);
}

TEST_F(BuffRepositoryTest, AYearLongBuffIsCutWithOneLogLine)
{
    // Capturing has to start before the update, since the line is written to standard error during
    // the call.
    testing::internal::CaptureStderr();
    // 31,536,000 seconds, which still fits the 32-bit duration but is over the repository's limit.
    g_dataRepository.UpdateFromServer(Add(1010, 365 * 24 * 3600), CDataRepository::kActionAddOrUpdate);
    const std::string log = testing::internal::GetCapturedStderr();
    // Counting line ends proves that the cut is reported once, although it affects both the timer
    // and the record.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("buff 1010"), std::string::npos) << log;
    EXPECT_EQ(g_timerManager.Find(g_timerManager.FindTimerByMasterId(1010))->GetLength(),
              CDataRepository::kMaxDurationSeconds);
    // The record holds the shortened duration too, so it agrees with the length of the running
    // timer.
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].duration, CDataRepository::kMaxDurationSeconds);
}

} // namespace
