/*
 * Decides which language the client runs in and loads the texts that depend on it. InitLanguage
 * puts a built-in English record in the list, adds those of langcode.iff in front, picks a code
 * and its record, then loads the cliloc files, string tables and skill names. The choice runs
 * first on the system's language and again on a configured code if there is one; either pass ends
 * at "enu" when no record matches. The result sits in g_language until FreeLanguageData empties
 * it, so record pointers handed out are good only between those two calls.
 */
#include "data/Language.h"

#include "app/ConfigFile.h"
#include "app/OptionTables.h"
#include "comm/TranslationLink.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "data/Cliloc.h"
#include "data/IffReader.h"
#include "data/OptionalFiles.h"
#include "data/StringTables.h"
#include "windows/character/CharacterServices.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <list>

namespace
{

constexpr size_t kMaxCodeChunkBytes = 1024;

struct LanguageState
{
    // A std::list, because defaultRecord and current point into it and push_front must not move
    // the records.
    std::list<CLanguage> records; // newest first, the default last
    const CLanguage* defaultRecord = nullptr;
    const CLanguage* current = nullptr;
    // Kept in the case it was chosen in, so "DEU" from the system stays upper case beside a record
    // coded "deu".
    char code[4] = {};
    int index = 0;
    bool loaded = false;
};

LanguageState g_language;
LanguageHooks g_hooks;
std::optional<std::string> g_systemLanguageForTests;

// Compares up to four characters and stops at a shared terminator: "DEU" equals "deu", while "de"
// and "deu" differ at the third. Neither text is read past its terminator, since there the other
// one either ends too or differs.
bool SameCodeNoCase(const char* a, const char* b)
{
    for (int i = 0; i < 4; ++i)
    {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
    return true;
}

// The first match wins. With the newest in front, a file record for "enu" hides the built-in one,
// and of two records with the same code the later in the file is found.
const CLanguage* FindRecord(const char* code)
{
    for (const CLanguage& record : g_language.records)
        if (SameCodeNoCase(record.code, code))
            return &record;
    return nullptr;
}

void SetCode(const std::string& code)
{
    // Clearing first leaves a terminator after at most three characters and no rest of the old
    // code: "IT" after "DEU" gives "IT", not "ITU".
    std::memset(g_language.code, 0, sizeof g_language.code);
    std::memcpy(g_language.code, code.data(), std::min<size_t>(code.size(), 3));
}

// A code read from a file becomes part of file names ("cliloc.%s"): three letters only.
bool IsLetterCode(const std::string& code)
{
    if (code.size() != 3)
        return false;
    for (const char c : code)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

void ReadCodeChunk(CIffReader& reader)
{
    // The fields carry no tags, so the order of these reads is the format, with the id in
    // little-endian order. Nothing reaches the list unless all four succeed.
    const std::optional<std::string> code = reader.ReadString();
    const std::optional<int32_t> id = reader.ReadInt32(false);
    const std::optional<std::string> name = reader.ReadString();
    const std::optional<std::string> country = reader.ReadString();
    if (!code || !id || !name || !country)
    {
        LogError("langcode.iff: a language record ends early; it is skipped");
        return;
    }
    if (!IsLetterCode(*code))
    {
        LogError("langcode.iff: the language code '%.8s' is not three letters; it is skipped", code->c_str());
        return;
    }
    CLanguage record;
    for (int i = 0; i < 3; ++i)
        record.code[i] = static_cast<char>(std::tolower(static_cast<unsigned char>((*code)[size_t(i)])));
    // Only the low byte is kept, as the record's id is eight bits wide; a question mark there (63)
    // becomes id 0.
    const auto idByte = static_cast<uint8_t>(*id & 0xFF);
    record.id = idByte == '?' ? 0 : idByte;
    record.name = *name;
    record.country = *country;
    // In front, so the default record added earlier stays last.
    g_language.records.push_front(std::move(record));
}

void LoadLanguageList()
{
    std::vector<uint8_t> bytes = LoadIffFile("language\\langcode.iff");
    if (bytes.empty())
        bytes = LoadIffFile("langcode.iff");
    if (bytes.empty())
    {
        static constexpr OptionalFile kLangCodeFile{"langcode.iff", "only the default language is offered"};
        FILE* probe = FileManager::Open("langcode.iff", "rb");
        static_cast<void>(ReportOptionalFile(kLangCodeFile, probe));
        FileManager::Close(probe);
        return;
    }
    CIffReader reader(bytes);
    reader.SetName("langcode.iff");
    if (!reader.EnterForm(MakeIffTag("DATA")))
        return;
    // Each exit sits in the branch of its own successful enter, because an exit pops whichever
    // block is innermost.
    if (reader.EnterForm(MakeIffTag("LANG")))
    {
        if (reader.EnterForm(MakeIffTag("WIN3")))
        {
            reader.ForEachChunk(
                [&reader](uint32_t tag)
                {
                    if (tag == MakeIffTag("CODE") && reader.Remaining() <= kMaxCodeChunkBytes)
                        ReadCodeChunk(reader);
                    // False asks for no check that the chunk was read to its end, so passed-over
                    // tags and trailing bytes are not logged.
                    return false;
                });
            reader.ExitForm(MakeIffTag("WIN3"));
        }
        reader.ExitForm(MakeIffTag("LANG"));
    }
    reader.ExitForm(MakeIffTag("DATA"));
}

// Turns the code into a record, an index and the option setting. defaultRecord must be set before.
// A code already present is kept, so the system is asked only while the code is empty.
void ChooseLanguage()
{
    if (g_language.code[0] == 0)
    {
        const std::string system = GetSystemLanguageCode();
        SetCode(system.empty() ? std::string(g_language.defaultRecord->code) : system);
    }
    g_language.current = FindRecord(g_language.code);
    if (g_language.current == nullptr)
    {
        // The code is replaced along with the record so that the two agree. "IT" matches no
        // three-letter record code and becomes "enu".
        SetCode("enu");
        g_language.current = FindRecord("enu");
        if (g_language.current == nullptr)
            g_language.current = g_language.defaultRecord;
    }
    g_language.index = LanguageIndexOfCode(g_language.code);
    SetOptionLanguageIndex(g_language.index);
}

// Needs the cliloc files loaded. Skill 0 takes text 1044060, skill 54 text 1044114.
void LoadSkillNames()
{
    CWideString name;
    for (int skill = 0; skill < kSkillNameCount; ++skill)
    {
        GetClilocString(name, kFirstSkillNameCliloc + skill, false);
        // Zero-filled, and at most 79 characters are copied, so a longer name is cut but still
        // terminated.
        char16_t field[80] = {};
        const char16_t* text = name.GetText() != nullptr ? name.GetText() : u"";
        for (int i = 0; i < 79 && text[i] != 0; ++i)
            field[i] = text[i];
        SetSkillName(skill, field);
    }
}

} // namespace

void SetLanguageHooks(const LanguageHooks& hooks)
{
    g_hooks = hooks;
}

const LanguageHooks& GetLanguageHooks()
{
    return g_hooks;
}

std::string SystemLanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    const char* locale = nullptr;
    // The first variable that is set and not empty decides alone: with LC_ALL "C" and LANG "de_DE"
    // the answer is empty, not "DEU".
    for (const char* value : {lcAll, lcMessages, lang})
        if (value != nullptr && value[0] != 0)
        {
            locale = value;
            break;
        }
    if (locale == nullptr)
        return {};
    // "de_DE.UTF-8", "de", "de@euro": the language is the leading letters.
    std::string language;
    for (const char* p = locale; std::isalpha(static_cast<unsigned char>(*p)) && language.size() < 8; ++p)
        language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    struct Row
    {
        const char* language;
        const char* code;
    };
    static constexpr Row kRows[] = {
        {"en", "ENU"}, {"ko", "KOR"}, {"ja", "JPN"}, {"de", "DEU"}, {"fr", "FRA"}, {"es", "ESP"},
    };
    for (const Row& row : kRows)
        if (language == row.language)
            return row.code;
    // Another language still names one ("IT"), so it is not taken for a missing value; "C" and "POSIX"
    // name none.
    if (language.size() < 2 || language == "posix")
        return {};
    language.resize(std::min<size_t>(language.size(), 3));
    for (char& c : language)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return language;
}

std::string GetSystemLanguageCode()
{
    if (g_systemLanguageForTests)
        return *g_systemLanguageForTests;
    return SystemLanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void SetSystemLanguageForTests(std::optional<std::string> code)
{
    g_systemLanguageForTests = std::move(code);
}

int LanguageIndexOfCode(const char* code)
{
    // The position in this table is the index that ChooseLanguage passes to the options, so the
    // order matters.
    static constexpr const char* kCodes[] = {"ENU", "KOR", "JPN", "DEU", "FRA", "ESP"};
    for (int i = 0; i < 6; ++i)
        if (code != nullptr && SameCodeNoCase(code, kCodes[i]))
            return i;
    return 0;
}

void InitLanguage()
{
    if (g_language.loaded)
        return;
    g_language.loaded = true;

    CLanguage fallback;
    std::memcpy(fallback.code, "enu", 4);
    fallback.id = 101;
    fallback.name = "English";
    fallback.country = "United States";
    // Goes in before the file is read, so that it ends up last; its address stays valid while
    // others are pushed in front.
    g_language.records.push_front(std::move(fallback));
    g_language.defaultRecord = &g_language.records.front();

    LoadLanguageList();
    ChooseLanguage();
    if (const std::optional<std::string> configured = ReadConfigValue(ConfigKeyId::UserLanguageCodeString);
        configured && !configured->empty())
    {
        // Three characters at most, so "DEUTSCH" acts as "DEU". A configured code without a record
        // leads to "enu", not back to the system's language.
        SetCode(configured->substr(0, 3));
        ChooseLanguage();
    }

    g_clilocTable.LoadFile("cliloc.enu");
    // The file name comes from the chosen record, not from the chosen code. English is loaded in
    // every case, and not a second time when it is the language.
    char code[4] = {};
    for (int i = 0; i < 3; ++i)
        code[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(g_language.current->code[i])));
    if (std::strcmp(code, "enu") != 0)
    {
        const std::string name = std::string("cliloc.") + code;
        g_clilocTable.LoadFile(name.c_str());
    }
    LoadStartupStringTables();
    LoadSkillNames();
}

void StartTranslationLink()
{
    InitTranslationLink();
    SetClientLanguageCode(g_language.code);
}

void FreeLanguageData()
{
    StopTranslationLink();
    g_clilocTable.Clear();
    FreeStringTables();
    g_language.records.clear();
    // These pointers led into the list just cleared. With loaded false again, InitLanguage can run
    // anew.
    g_language.defaultRecord = nullptr;
    g_language.current = nullptr;
    std::memset(g_language.code, 0, sizeof g_language.code);
    g_language.index = 0;
    g_language.loaded = false;
}

const char* GetLanguageCode()
{
    return g_language.code;
}

const CLanguage* GetCurrentLanguage()
{
    return g_language.current;
}

int32_t GetLanguageId(const char* code)
{
    if (code == nullptr)
        return g_language.current != nullptr ? g_language.current->id : 0;
    if (const CLanguage* record = FindRecord(code))
        return record->id;
    return g_language.defaultRecord != nullptr ? g_language.defaultRecord->id : 101;
}

// The text belongs to the record found and ends with FreeLanguageData.
const char* GetLanguageName()
{
    if (const CLanguage* record = FindRecord(g_language.code))
        return record->name.c_str();
    if (g_language.defaultRecord == nullptr)
        LogFatal("No default language");
    return g_language.defaultRecord->name.c_str();
}

const char* GetDefaultLanguage()
{
    return "enu";
}

int GetLanguageIndex()
{
    return g_language.index;
}

const CLanguage* GetLanguageRecord(int index)
{
    // Counts the index down along the list; a negative index or one past the end gives null.
    for (const CLanguage& record : g_language.records)
        if (index-- == 0)
            return &record;
    return nullptr;
}

int GetLanguageRecordCount()
{
    return static_cast<int>(g_language.records.size());
}
