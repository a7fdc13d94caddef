/*
 * Finds string tables for a language on disk, parses them and keeps them in one cache list.
 * GetStringTable returns a cached table if FindStringTable has one; otherwise Load picks a file,
 * LoadBytes parses it and the result goes to the front of the list. Search and load try languages
 * in the same order: requested, current, default. The list owns the tables, so pointers to them or
 * their strings end with a reload of that table or with FreeStringTables.
 */
#include "data/StringTables.h"

#include "core/Log.h"
#include "data/IffReader.h"
#include "data/Language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <list>

namespace
{

constexpr size_t kInfoTextRoom = 511;

std::list<std::unique_ptr<CStringTable>> g_stringTables; // newest first

constexpr std::array<const char*, 10> kStartupTables = {
    "intro", "gt_0000", "gt_1010", "gt_2000", "gt_2310", "gt_2400", "gt_5000", "gt_5400", "chat", "optnzqtr",
};

// A null b compares as the empty text, which is also what Load stores for a table without a name.
bool SameNoCase(const std::string& a, const char* b)
{
    if (b == nullptr)
        b = "";
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Cuts a code to three letters, so "ENGLISH" becomes "eng"; null gives an empty text, which Load
// skips.
std::string LowerCode(const char* code)
{
    std::string text;
    for (size_t i = 0; code != nullptr && code[i] != 0 && i < 3; ++i)
        text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(code[i]))));
    return text;
}

// Reads count values of `fields` integers each; stops quietly where the chunk ends.
template <size_t Fields, typename Store> void ReadRecords(CIffReader& reader, int32_t count, Store store)
{
    for (int32_t i = 0; i < count; ++i)
    {
        std::array<int32_t, Fields> values{};
        for (size_t f = 0; f < Fields; ++f)
        {
            // A record cut off in the middle is dropped; the slots not reached keep the value
            // their array was filled with.
            const std::optional<int32_t> value = reader.ReadInt32(false);
            if (!value)
                return;
            values[f] = *value;
        }
        store(static_cast<size_t>(i), values);
    }
}

} // namespace

// The first candidate that yields bytes decides: its parse result is returned and no further
// folder or language is tried, even when parsing fails. For key "chat" and code "enu" the order is
// chat.enu, then the same name in the language folder, then the next code.
bool CStringTable::Load(const char* name, const char* languageCode, const char* fileKey, bool exact)
{
    const std::string key = fileKey != nullptr && fileKey[0] != 0 ? fileKey : (name != nullptr ? name : "");
    std::vector<std::string> codes = {LowerCode(languageCode)};
    if (!exact)
    {
        // The leading colons are needed because the class has a member of the same name.
        codes.push_back(LowerCode(::GetLanguageCode()));
        codes.push_back(GetDefaultLanguage());
    }
    for (const std::string& code : codes)
    {
        if (code.empty())
            continue;
        for (const std::string folder : {"", "language\\"})
        {
            const std::string fileName = folder + key + "." + code;
            const std::vector<uint8_t> bytes = LoadIffFile(fileName.c_str());
            if (bytes.empty())
                continue;
            // The language kept is that of the file found, which may be a fallback;
            // FindStringTable compares against it.
            m_name = name != nullptr ? name : "";
            m_fileKey = key;
            m_languageCode = code;
            return LoadBytes(bytes, fileName.c_str());
        }
    }
    return false;
}

// Requires a DATA form holding a LANG form that begins with INFO. INFO gives the string count and
// the per-string arrays are sized to it, so the chunks after it may come in any order, and a short
// one leaves its remaining slots zero or empty.
bool CStringTable::LoadBytes(const std::vector<uint8_t>& bytes, const char* fileName)
{
    CIffReader reader(bytes);
    reader.SetName(fileName);
    if (!reader.EnterForm(MakeIffTag("DATA")))
        return false;
    if (!reader.EnterForm(MakeIffTag("LANG")))
        return false;
    if (!reader.EnterChunk(MakeIffTag("INFO")))
    {
        LogError("%s: the table does not begin with its INFO chunk; not read", fileName);
        return false;
    }
    m_infoText1 = reader.ReadString().value_or("").substr(0, kInfoTextRoom);
    m_characterSize = reader.ReadInt32(false).value_or(0);
    m_infoValue1 = reader.ReadInt32(false).value_or(0);
    m_infoText2 = reader.ReadString().value_or("").substr(0, kInfoTextRoom);
    m_infoValue2 = reader.ReadInt32(false).value_or(0);
    int32_t count = reader.ReadInt32(false).value_or(0);
    reader.ExitChunk(MakeIffTag("INFO"), true);
    // Every string needs at least its terminator in the file.
    if (count < 1)
        count = 0;
    // A file of 500 bytes claiming 100000 strings gets 500 slots, which bounds the memory a
    // damaged count can take.
    if (static_cast<size_t>(count) > bytes.size())
    {
        LogError("%s: %d strings claimed in a file of %zu bytes; cut to that", fileName, count, bytes.size());
        count = static_cast<int32_t>(bytes.size());
    }
    m_count = count;
    m_strings.assign(static_cast<size_t>(count), CWideString());
    const auto slots = static_cast<size_t>(count);

    // The text chunk need not be read to its end; every other chunk should be.
    reader.ForEachChunk(
        [&](uint32_t tag)
        {
            if (tag == MakeIffTag("TEXT"))
            {
                // Reading stops at the first string that cannot be read; it and those after it
                // stay empty but keep their slots, so string numbers remain valid.
                for (size_t i = 0; i < slots; ++i)
                {
                    if (m_characterSize == 1)
                    {
                        const std::optional<std::string> text = reader.ReadString();
                        if (!text)
                            break;
                        m_strings[i] = text->c_str();
                    }
                    else if (m_characterSize == 2)
                    {
                        // Two-byte text is stored low byte first and ends with a zero unit. Two
                        // characters put the terminator at offset 4, so 6 bytes are skipped to
                        // reach the next string.
                        const std::span<const uint8_t> data = reader.GetChunkData();
                        std::u16string text;
                        size_t at = 0;
                        bool ended = false;
                        for (; at + 1 < data.size(); at += 2)
                        {
                            const auto unit = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
                            if (unit == 0)
                            {
                                ended = true;
                                break;
                            }
                            text.push_back(unit);
                        }
                        if (!ended)
                            break;
                        (void)reader.Skip(static_cast<uint32_t>(at + 2));
                        m_strings[i] = text.c_str();
                    }
                    else
                        break;
                }
            }
            else if (tag == MakeIffTag("COLR"))
            {
                m_colours.assign(slots, 0);
                ReadRecords<3>(reader, count,
                               [&](size_t i, const std::array<int32_t, 3>& v) {
                                   // The first value in the file becomes the highest byte: 255,
                                   // 128, 0 gives 0xFF8000.
                                   m_colours[i] =
                                       uint32_t(v[2]) + uint32_t(v[1]) * 256u + uint32_t(v[0]) * 65536u;
                               });
            }
            else if (tag == MakeIffTag("FONT"))
            {
                m_fonts.assign(slots, 0);
                ReadRecords<1>(reader, count,
                               [&](size_t i, const std::array<int32_t, 1>& v) { m_fonts[i] = v[0]; });
            }
            else if (tag == MakeIffTag("POSN"))
            {
                m_positionsX.assign(slots, 0);
                m_positionsY.assign(slots, 0);
                ReadRecords<2>(reader, count,
                               [&](size_t i, const std::array<int32_t, 2>& v)
                               {
                                   m_positionsX[i] = v[0];
                                   m_positionsY[i] = v[1];
                               });
            }
            else if (tag == MakeIffTag("TIME"))
            {
                m_timeStarts.assign(slots, 0);
                m_timeEnds.assign(slots, 0);
                ReadRecords<2>(reader, count,
                               [&](size_t i, const std::array<int32_t, 2>& v)
                               {
                                   m_timeStarts[i] = v[0];
                                   m_timeEnds[i] = v[1];
                               });
            }
            else if (tag == MakeIffTag("TKEY"))
            {
                m_keyLists.clear();
                for (int32_t i = 0; i < count; ++i)
                {
                    const std::optional<int32_t> index = reader.ReadInt32(false);
                    const std::optional<int32_t> keyCount = reader.ReadInt32(false);
                    if (!index || !keyCount)
                        break;
                    // Checked before any key is read; with a bad count the start of the next list
                    // is unknown, so the loop ends instead of skipping one list.
                    if (*keyCount < 0 || *keyCount > kMaxKeysPerList)
                    {
                        LogError("%s: a key list of %d keys; the rest of the key lists is not read", fileName,
                                 *keyCount);
                        break;
                    }
                    KeyList list;
                    list.stringIndex = *index;
                    bool complete = true;
                    for (int32_t k = 0; k < *keyCount; ++k)
                    {
                        const std::optional<int32_t> key = reader.ReadInt32(false);
                        if (!key)
                        {
                            complete = false;
                            break;
                        }
                        list.keys.push_back(*key);
                    }
                    if (!complete)
                        break;
                    // This test comes after the keys are read, so that a skipped list still leaves
                    // the reader at the next one. It also keeps the index valid for GetString,
                    // which does not check it.
                    if (*index < 0 || *index >= count)
                    {
                        LogError("%s: a key list names string %d of %d; it is skipped", fileName, *index,
                                 count);
                        continue;
                    }
                    m_keyLists.push_back(std::move(list));
                }
            }
            return tag != MakeIffTag("TEXT");
        });
    reader.ExitForm(MakeIffTag("LANG"));
    reader.ExitForm(MakeIffTag("DATA"));
    m_loaded = true;
    return true;
}

// With key lists the number is a key and the first list holding it names the string, so several
// keys can share one string. Without them the number is the string's index. An unknown number
// gives null.
const CWideString* CStringTable::GetString(int32_t number) const
{
    if (m_keyLists.empty())
    {
        if (number < 0 || number >= m_count)
            return nullptr;
        return &m_strings[static_cast<size_t>(number)];
    }
    for (const KeyList& list : m_keyLists)
        if (std::find(list.keys.begin(), list.keys.end(), number) != list.keys.end())
            return &m_strings[static_cast<size_t>(list.stringIndex)];
    return nullptr;
}

// Both ends of a span count, and the first match wins when spans overlap. A string that the TIME
// chunk did not reach has the span 0 to 0 and matches the value 0.
const CWideString* CStringTable::FindByTime(int32_t value, int32_t& index) const
{
    index = -1;
    for (size_t i = 0; i < m_timeStarts.size() && i < m_strings.size(); ++i)
        if (value >= m_timeStarts[i] && value <= m_timeEnds[i])
        {
            index = static_cast<int32_t>(i);
            return &m_strings[i];
        }
    return nullptr;
}

// Matches name, language and file key together, with the name standing in for a missing key as in
// Load. A table that came from a fallback language is listed under that language, so an exact
// search for the requested one does not find it.
CStringTable* FindStringTable(const char* name, const char* languageCode, const char* fileKey, bool exact)
{
    const char* key = fileKey != nullptr && fileKey[0] != 0 ? fileKey : name;
    const auto find = [&](const char* code) -> CStringTable*
    {
        const std::string lower = LowerCode(code);
        for (const auto& table : g_stringTables)
            if (SameNoCase(table->GetName(), name) && SameNoCase(table->GetLanguageCode(), lower.c_str()) &&
                SameNoCase(table->GetFileKey(), key))
                return table.get();
        return nullptr;
    };
    if (CStringTable* table = find(languageCode))
        return table;
    if (exact)
        return nullptr;
    if (CStringTable* table = find(GetLanguageCode()))
        return table;
    return find(GetDefaultLanguage());
}

CStringTable* GetStringTable(const char* name, const char* languageCode, const char* fileKey, bool reload,
                             bool fatal, bool exact)
{
    // The old table goes before the new one is read, so after a failed reload neither is cached.
    // This lookup is not exact, so the table dropped can be one of a fallback language.
    if (reload)
    {
        if (CStringTable* old = FindStringTable(name, languageCode, fileKey, false))
            g_stringTables.remove_if([old](const std::unique_ptr<CStringTable>& t)
                                     { return t.get() == old; });
    }
    else if (CStringTable* cached = FindStringTable(name, languageCode, fileKey, exact))
        return cached;
    auto table = std::make_unique<CStringTable>();
    if (!table->Load(name, languageCode, fileKey, exact))
    {
        if (fatal)
            LogFatal("Couldn't load the string table '%s' for the language '%s'", name != nullptr ? name : "",
                     languageCode != nullptr ? languageCode : "");
        return nullptr;
    }
    g_stringTables.push_front(std::move(table));
    return g_stringTables.front().get();
}

// Fills the cache ahead of use; a table that cannot be loaded is passed over, as the call is not
// fatal.
void LoadStartupStringTables()
{
    for (const char* name : kStartupTables)
        (void)GetStringTable(name, GetLanguageCode(), name, false, false, false);
}

void FreeStringTables()
{
    g_stringTables.clear();
}

int GetCachedStringTableCount()
{
    return static_cast<int>(g_stringTables.size());
}
