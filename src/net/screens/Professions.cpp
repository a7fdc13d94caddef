/*
 * Turns the text of "prof.txt" into profession records and looks them up by name or number.
 * LoadProfessions reads the whole file into one string, ParseProfessions cuts it into lines, and
 * CProfessionParser collects a block's keywords in one open record that joins the list only at its
 * "End". A bad line is logged and skipped, so one mistake does not stop the rest of the parse. The
 * lookups scan g_professions from the front, so they find nothing before LoadProfessions has run,
 * and the first of several equal records wins.
 */
#include "net/screens/Professions.h"

#include "core/ConfigText.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "core/WideString.h"
#include "data/Cliloc.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

std::vector<std::unique_ptr<ProfessionRecord>> g_professions;

namespace
{

constexpr const char* kFileName = "prof.txt";
constexpr size_t kMaxLineChars = 254;
constexpr int32_t kNoProfessionDescription = 1061225;
constexpr int32_t kAdvancedDescription = 1061226;

// The position in this table is the skill id, from "Alchemy" = 0 to "Spellweaving" = 54. Inserting
// or reordering words would change the id stored for every later skill.
constexpr std::array<const char*, 55> kSkillKeywords = {
    "Alchemy",
    "Anatomy",
    "AnimalLore",
    "ItemID",
    "ArmsLore",
    "Parrying",
    "Begging",
    "Blacksmith",
    "Bowcraft",
    "Peacemaking",
    "Camping",
    "Carpentry",
    "Cartography",
    "Cooking",
    "DetectHidden",
    "Enticement",
    "EvaluateIntelligence",
    "Healing",
    "Fishing",
    "ForensicEvaluation",
    "Herding",
    "Hiding",
    "Provocation",
    "Inscription",
    "Lockpicking",
    "Magery",
    "ResistingSpells",
    "Tactics",
    "Snooping",
    "Musicianship",
    "Poisoning",
    "Archery",
    "SpiritSpeak",
    "Stealing",
    "Tailoring",
    "AnimalTaming",
    "TasteIdentification",
    "Tinkering",
    "Tracking",
    "Veterinary",
    "Swordsmanship",
    "MaceFighting",
    "Fencing",
    "Wrestling",
    "Lumberjacking",
    "Mining",
    "Meditation",
    "Stealth",
    "Disarm",
    "Necromancy",
    "Focus",
    "Chivalry",
    "Bushido",
    "Ninjitsu",
    "Spellweaving",
};

// Splits off the next token: leading separators skipped, the token ends at the next separator.
std::string_view NextToken(std::string_view& rest, std::string_view separators)
{
    const size_t start = rest.find_first_not_of(separators);
    if (start == std::string_view::npos)
    {
        // Only separators were left, so the rest is emptied too. An empty token is the callers'
        // sign that the line has ended.
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // With no further separator find_first_of gives npos, and the minimum turns that into the full
    // length, so the last token runs to the end of the line.
    const size_t end = std::min(rest.find_first_of(separators), rest.size());
    const std::string_view token = rest.substr(0, end);
    // The separator itself stays at the front of the rest; the next call skips it.
    rest.remove_prefix(end);
    return token;
}

constexpr std::string_view kBlanks = " \t\r\n";
// Quotes, commas and dots separate here as well, so both "Magery, 50" and "Magery 50" yield the
// tokens Magery and 50.
constexpr std::string_view kListSeparators = " ,.\t\"\r\n";

// The whole token must be a number that fits T: "12" passes, while "12a", an empty token, or 70000
// for a uint16_t gives nullopt.
template <typename T> std::optional<T> ParseNumber(std::string_view token)
{
    T value{};
    const char* const end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The limit counts bytes, not letters. A longer name is shortened and logged, but its record is
// kept.
std::string CutName(std::string_view text, size_t lineNumber)
{
    if (text.size() > ProfessionRecord::kMaxNameChars)
    {
        LogMessage("prof.txt line %zu: a name longer than %zu characters is cut", lineNumber,
                   ProfessionRecord::kMaxNameChars);
        text = text.substr(0, ProfessionRecord::kMaxNameChars);
    }
    return std::string(text);
}

// A line-by-line state machine with two states, inside a block or outside one. Feed it the lines
// in file order, then call Finish once.
class CProfessionParser
{
public:
    explicit CProfessionParser(std::vector<std::unique_ptr<ProfessionRecord>>& out) : m_out(out) {}

    void Line(std::string_view line, size_t lineNumber);
    void Finish();

private:
    void Keyword(std::string_view keyword, std::string_view rest, size_t lineNumber);
    void Refuse(size_t lineNumber, const char* why);

    // Only a reference: the caller's list must outlive the parser.
    std::vector<std::unique_ptr<ProfessionRecord>>& m_out;
    // The open block, or null outside one. The parser owns it until "End" moves it into the list.
    std::unique_ptr<ProfessionRecord> m_current;
};

void CProfessionParser::Refuse(size_t lineNumber, const char* why)
{
    LogMessage("prof.txt line %zu refused: %s", lineNumber, why);
}

void CProfessionParser::Line(std::string_view line, size_t lineNumber)
{
    // This comes before the test for "Begin" and "End", so an overlong line neither opens nor
    // closes a block, and an open block goes on with the next line.
    if (line.size() > kMaxLineChars)
    {
        Refuse(lineNumber, "longer than 254 characters");
        return;
    }
    // The word may stand anywhere in the line, so indentation does not matter, but its case does.
    if (line.find("Begin") != std::string_view::npos)
    {
        if (m_current != nullptr)
            Refuse(lineNumber, "a block began before the last one ended; the unfinished one is dropped");
        m_current = std::make_unique<ProfessionRecord>();
        return;
    }
    if (line.find("End") != std::string_view::npos)
    {
        if (m_current == nullptr)
        {
            Refuse(lineNumber, "\"End\" outside a block");
            return;
        }
        // The move leaves m_current null, which puts the parser outside a block again. A block
        // without keywords is stored too, with its default values.
        m_out.push_back(std::move(m_current));
        return;
    }
    std::string_view rest = line;
    const std::string_view keyword = NextToken(rest, kBlanks);
    if (keyword.empty())
        return;
    Keyword(keyword, rest, lineNumber);
}

void CProfessionParser::Keyword(std::string_view keyword, std::string_view rest, size_t lineNumber)
{
    enum class Kind
    {
        Name,
        TrueName,
        Desc,
        NameId,
        DescId,
        TopLevel,
        Gump,
        Type,
        Children,
        Skill,
        Stat,
    };
    static constexpr std::array<std::pair<const char*, Kind>, 11> kKeywords = {{
        {"Name", Kind::Name},
        {"TrueName", Kind::TrueName},
        {"Desc", Kind::Desc},
        {"NameId", Kind::NameId},
        {"DescId", Kind::DescId},
        {"TopLevel", Kind::TopLevel},
        {"Gump", Kind::Gump},
        {"Type", Kind::Type},
        {"Children", Kind::Children},
        {"Skill", Kind::Skill},
        {"Stat", Kind::Stat},
    }};
    // Unknown words are dropped without a log line, and before the check for an open block, so
    // free text between blocks causes no message.
    const auto found =
        std::find_if(kKeywords.begin(), kKeywords.end(),
                     [&](const auto& entry) { return ConfigWordEquals(keyword, entry.first); });
    if (found == kKeywords.end())
        return;
    if (m_current == nullptr)
    {
        Refuse(lineNumber, "a keyword outside a \"Begin\" ... \"End\" block");
        return;
    }
    ProfessionRecord& record = *m_current;
    const Kind kind = found->second;

    // Handled before the value is split into tokens, because a quoted text may contain blanks. For
    // the rest ' "Mage"' the quotes are at 1 and 6, so 4 characters from position 2 are taken.
    if (kind == Kind::TrueName)
    {
        const size_t open = rest.find('"');
        // A missing first quote is passed on as npos, so the single test below covers both missing
        // quotes.
        const size_t close = open == std::string_view::npos ? open : rest.find('"', open + 1);
        if (close == std::string_view::npos)
        {
            Refuse(lineNumber, "\"TrueName\" without a quoted text");
            return;
        }
        record.trueName = CutName(rest.substr(open + 1, close - open - 1), lineNumber);
        return;
    }
    // Names are appended, so a second "Children" line in a block adds to the first. A line with no
    // names is accepted.
    if (kind == Kind::Children)
    {
        for (std::string_view name = NextToken(rest, kListSeparators); !name.empty();
             name = NextToken(rest, kListSeparators))
            record.children.push_back(CutName(name, lineNumber));
        return;
    }

    // Skill and Stat carry a name and an amount, which may be quoted or parted by commas; the
    // other keywords take one value that ends at a blank.
    const std::string_view separators = kind == Kind::Skill || kind == Kind::Stat ? kListSeparators : kBlanks;
    const std::string_view value = NextToken(rest, separators);
    if (value.empty())
    {
        Refuse(lineNumber, "a keyword without a value");
        return;
    }
    switch (kind)
    {
    case Kind::Name:
    {
        std::string name(value);
        // Quotes go before the length is checked, so they do not count towards the 127 characters.
        std::erase(name, '"');
        record.name = CutName(name, lineNumber);
        return;
    }
    // "true" sets the flag and other values leave it alone, whereas "Type" below overwrites its
    // flag with each line.
    case Kind::TopLevel:
        if (ConfigWordEquals(value, "true"))
            record.topLevel = true;
        return;
    case Kind::Type:
        record.category = ConfigWordEquals(value, "Category");
        return;
    case Kind::Desc:
    case Kind::NameId:
    case Kind::DescId:
    case Kind::Gump:
    {
        const std::optional<int32_t> number = ParseNumber<int32_t>(value);
        // The field keeps its earlier value, 0 unless a previous line set it.
        if (!number)
        {
            Refuse(lineNumber, "not a decimal number");
            return;
        }
        if (kind == Kind::Desc)
            record.professionNumber = *number;
        else if (kind == Kind::NameId)
            record.nameCliloc = *number;
        else if (kind == Kind::DescId)
            record.descriptionCliloc = *number;
        else
            record.iconArt = *number;
        return;
    }
    case Kind::Skill:
    case Kind::Stat:
    {
        // The second token is the amount. If it is missing the token is empty, which fails to
        // parse and ends in the same refusal as a bad number.
        const std::optional<uint16_t> amount = ParseNumber<uint16_t>(NextToken(rest, kListSeparators));
        if (!amount)
        {
            Refuse(lineNumber, "no value from 0 to 65535 after the name");
            return;
        }
        if (kind == Kind::Skill)
        {
            // A keyword not in the table keeps its place with the id -1.
            record.skills.push_back({static_cast<uint16_t>(SkillIdFromKeyword(value)), *amount});
            return;
        }
        if (ConfigWordEquals(value, "Str"))
            record.strength = *amount;
        else if (ConfigWordEquals(value, "Dex"))
            record.dexterity = *amount;
        else if (ConfigWordEquals(value, "Int"))
            record.intelligence = *amount;
        else
            Refuse(lineNumber, "a stat other than Str, Dex or Int");
        return;
    }
    // Both have returned above; they are listed so that the switch names each Kind.
    case Kind::TrueName:
    case Kind::Children:
        return;
    }
}

// Must follow the last Line call, since only the end of the text shows that a block was never
// closed.
void CProfessionParser::Finish()
{
    if (m_current != nullptr)
    {
        LogMessage("prof.txt: the last block has no \"End\" and is dropped");
        m_current.reset();
    }
}

} // namespace

void ParseProfessions(std::string_view text, std::vector<std::unique_ptr<ProfessionRecord>>& out)
{
    CProfessionParser parser(out);
    size_t lineNumber = 0;
    while (!text.empty())
    {
        ++lineNumber;
        // A last line without a line break ends at the end of the text. "Begin\r\nEnd" gives
        // "Begin" and then "End".
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Done before Line, so the carriage return does not count towards the 254 characters.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        parser.Line(line, lineNumber);
    }
    parser.Finish();
}

void LoadProfessions()
{
    // Parsing appends, so a second run would double the records. After a missing file the list is
    // still empty, and the next call tries again.
    if (!g_professions.empty())
        return;
    FILE* const file = FileManager::Open(kFileName, "r");
    if (file == nullptr)
    {
        LogMessage("prof.txt not found: only the advanced choice is offered");
        return;
    }
    std::string text;
    std::array<char, 4096> chunk{};
    for (size_t got = 0; (got = FileManager::Read(chunk.data(), 1, chunk.size(), file)) > 0;)
        text.append(chunk.data(), got);
    FileManager::Close(file);
    ParseProfessions(text, g_professions);
}

// Returns the table position. The parser narrows the -1 of an unknown word to 65535 when it stores
// it.
int32_t SkillIdFromKeyword(std::string_view keyword)
{
    for (size_t id = 0; id < kSkillKeywords.size(); ++id)
        if (ConfigWordEquals(keyword, kSkillKeywords[id]))
            return static_cast<int32_t>(id);
    return -1;
}

// The list keeps ownership. Each record has its own allocation, so the pointer stays valid when
// the list grows, but not once the record is removed.
ProfessionRecord* FindProfession(std::string_view name)
{
    for (const std::unique_ptr<ProfessionRecord>& record : g_professions)
        if (ConfigWordEquals(record->name, name))
            return record.get();
    return nullptr;
}

namespace
{

const ProfessionRecord* FindByNumber(int32_t professionNumber)
{
    for (const std::unique_ptr<ProfessionRecord>& record : g_professions)
        if (record->professionNumber == professionNumber)
            return record.get();
    return nullptr;
}

} // namespace

std::u16string GetProfessionName(int32_t professionNumber)
{
    const ProfessionRecord* const record = FindByNumber(professionNumber);
    return record != nullptr ? GetClilocText(record->nameCliloc, true) : std::u16string();
}

std::u16string GetProfessionDescription(int32_t professionNumber)
{
    // -1 and 0 are answered before the search. A record without a "Desc" line also has the number
    // 0, and its description is therefore not used here.
    if (professionNumber == -1)
        return GetClilocText(kNoProfessionDescription, true);
    if (professionNumber == 0)
        return GetClilocText(kAdvancedDescription, true);
    const ProfessionRecord* const record = FindByNumber(professionNumber);
    return record != nullptr ? GetClilocText(record->descriptionCliloc, true) : std::u16string();
}
