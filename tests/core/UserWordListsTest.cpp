// The per-character word lists: the shifted UTF-16 word file, the ignore list's records, their limits, and
// loading and saving through the selected character's folder.

#include "core/UserWordLists.h"

#include "app/ConfigTestSupport.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace
{

using testing::ElementsAre;

// The word file's bytes for a text of ASCII characters: each unit + 7, little-endian.
std::string ShiftedUnits(std::string_view text)
{
    std::string out;
    for (const char c : text)
    {
        out.push_back(static_cast<char>(c + 7));
        out.push_back('\0');
    }
    return out;
}

std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string IgnoreRecord(std::string_view name, uint32_t serial)
{
    std::string record(30, '\0');
    record.replace(0, name.size(), name);
    for (int b = 0; b < 4; ++b)
        record.push_back(static_cast<char>(serial >> (8 * b)));
    return record;
}

TEST(UserWordListsTest, EveryLineEndReadsTheSameWords)
{
    // LF, CR LF, CR and LF CR all end a line; an empty line between is skipped; the last word needs no end.
    for (const std::string_view text : {"grub\nmuck\n\nsludge", "grub\r\nmuck\r\n\r\nsludge\r\n",
                                        "grub\rmuck\r\rsludge", "grub\n\rmuck\n\r\n\rsludge\n\r"})
        EXPECT_THAT(ParseUserObsceneWords(Bytes(ShiftedUnits(text))),
                    ElementsAre(u"grub", u"muck", u"sludge"))
            << text;
}

TEST(UserWordListsTest, TheWordListKeepsItsLimits)
{
    std::string text;
    for (int i = 0; i < 125; ++i)
        text += "w" + std::to_string(i) + "\n";
    const std::vector<std::u16string> words = ParseUserObsceneWords(Bytes(ShiftedUnits(text)));
    ASSERT_EQ(words.size(), 120u);
    EXPECT_EQ(words.back(), u"w119");

    // 29 units of a longer word are kept; an odd last byte is no unit.
    const std::string longWord = ShiftedUnits(std::string(40, 'x')) + "\x11";
    EXPECT_THAT(ParseUserObsceneWords(Bytes(longWord)), ElementsAre(std::u16string(29, u'x')));
}

TEST(UserWordListsTest, TheWordFileIsWrittenShiftedAndReadsBack)
{
    const std::vector<std::u16string> words{u"grub", u"\x4E00\x4E01"};
    const std::string file = BuildUserObsceneWordsFile(words);
    // "grub" + LF, then two units + LF: every unit 7 higher
    const std::string expected =
        ShiftedUnits("grub\n") + std::string("\x07\x4E\x08\x4E", 4) + ShiftedUnits("\n");
    EXPECT_EQ(file, expected);
    EXPECT_EQ(ParseUserObsceneWords(Bytes(file)), words);
}

TEST(UserWordListsTest, TheIgnoreListTakesTwentyWholeNames)
{
    std::string file;
    for (uint32_t i = 0; i < 21; ++i)
        file += IgnoreRecord("Pest " + std::to_string(i), 0x01020300 + i);
    const std::vector<IgnoreEntry> entries = ParseIgnoreList(Bytes(file));
    ASSERT_EQ(entries.size(), 20u); // the 21st record is not loaded
    EXPECT_STREQ(entries[19].name.data(), "Pest 19");
    EXPECT_EQ(entries[19].serial, 0x01020313u);
    EXPECT_EQ(BuildIgnoreListFile(entries), file.substr(0, 20 * 34));

    // A record cut inside its serial still counts (the missing bytes read 0), and a name without its
    // terminator is cut at the field's end; a record cut inside its name does not count.
    const std::string cutSerial = IgnoreRecord(std::string(30, 'N'), 0x0A0B0C0D).substr(0, 32);
    const std::vector<IgnoreEntry> partial = ParseIgnoreList(Bytes(cutSerial));
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(std::string(partial[0].name.data()), std::string(29, 'N'));
    EXPECT_EQ(partial[0].serial, 0x0C0Du);
    EXPECT_EQ(ParseIgnoreList(Bytes(IgnoreRecord("Pest", 1) + std::string(29, 'M'))).size(), 1u);
}

class UserWordListsFileTest : public ConfigFixture
{
};

TEST_F(UserWordListsFileTest, TheSelectedCharactersFilesAreLoadedAndSaved)
{
    SelectCharacter("acct", "Shard One", "Iron Hand");
    const std::string folder = "Desktop/acct/Shard One/Iron Hand/";
    WriteFile(folder + "zqobscene.lst", ShiftedUnits("grub\r\nmuck\r\n"));
    WriteFile(folder + "ignore.lst", IgnoreRecord("Pest", 0x4455) + IgnoreRecord("Bore", 0x6677));
    LoadUserWordLists();
    EXPECT_THAT(GetUserWordLists().obsceneWords, ElementsAre(u"grub", u"muck"));
    EXPECT_TRUE(IsIgnoredSerial(0x6677));
    EXPECT_FALSE(IsIgnoredSerial(0x6678));

    GetUserWordLists().obsceneWords.push_back(u"sludge");
    GetUserWordLists().ignored.pop_back();
    SaveUserWordList(0);
    SaveUserWordList(1);
    SaveUserWordList(2); // nothing
    EXPECT_EQ(ReadFile(folder + "zqobscene.lst"), ShiftedUnits("grub\nmuck\nsludge\n"));
    EXPECT_EQ(ReadFile(folder + "ignore.lst"), IgnoreRecord("Pest", 0x4455));
}

TEST_F(UserWordListsFileTest, MissingFilesOrNoCharacterLeaveTheListsEmpty)
{
    GetUserWordLists().obsceneWords = {u"old"};
    SelectCharacter("acct", "Shard One", "Iron Hand");
    LoadUserWordLists();
    EXPECT_TRUE(GetUserWordLists().obsceneWords.empty());
    EXPECT_TRUE(GetUserWordLists().ignored.empty());

    SelectCharacter("", "", "");
    GetUserWordLists().ignored.push_back({});
    SaveUserWordList(1); // no character: nowhere to write
    EXPECT_FALSE(Exists("ignore.lst"));
    LoadUserWordLists();
    EXPECT_FALSE(IsIgnoredSerial(0));
}

} // namespace
