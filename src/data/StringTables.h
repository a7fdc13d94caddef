#pragma once

#include "core/WideString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A small per-language table of texts with optional colours, fonts, positions, time ranges and key lists,
// read from "<name>.<code>" (or "language\<name>.<code>").
class CStringTable
{
public:
    struct KeyList
    {
        int32_t stringIndex = 0;
        std::vector<int32_t> keys;
    };

    static constexpr int32_t kMaxKeysPerList = 1000;

    // Tries the requested language, then (unless exact) the current and the default language. True when a
    // file was read.
    bool Load(const char* name, const char* languageCode, const char* fileKey, bool exact);
    // Reads one file's bytes; false when they do not hold a table.
    bool LoadBytes(const std::vector<uint8_t>& bytes, const char* fileName);

    // Without key lists the string at that index; with them the string of the first list that holds the
    // number. Null when there is none.
    [[nodiscard]] const CWideString* GetString(int32_t number) const;
    // The first string whose time range holds the value, and its index; null and -1 when none does.
    [[nodiscard]] const CWideString* FindByTime(int32_t value, int32_t& index) const;
    [[nodiscard]] int32_t GetCount() const { return m_count; }

    [[nodiscard]] bool IsLoaded() const { return m_loaded; }
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] const std::string& GetLanguageCode() const { return m_languageCode; }
    [[nodiscard]] const std::string& GetFileKey() const { return m_fileKey; }
    [[nodiscard]] int32_t GetCharacterSize() const { return m_characterSize; }
    [[nodiscard]] const std::vector<uint32_t>& GetColours() const { return m_colours; }
    [[nodiscard]] const std::vector<int32_t>& GetFonts() const { return m_fonts; }
    [[nodiscard]] const std::vector<int32_t>& GetPositionsX() const { return m_positionsX; }
    [[nodiscard]] const std::vector<int32_t>& GetPositionsY() const { return m_positionsY; }
    [[nodiscard]] const std::vector<int32_t>& GetTimeStarts() const { return m_timeStarts; }
    [[nodiscard]] const std::vector<int32_t>& GetTimeEnds() const { return m_timeEnds; }
    [[nodiscard]] const std::vector<KeyList>& GetKeyLists() const { return m_keyLists; }

private:
    bool m_loaded = false;
    std::string m_name;
    std::string m_languageCode;
    std::string m_fileKey;
    std::string m_infoText1;
    std::string m_infoText2;
    int32_t m_characterSize = 0;
    int32_t m_infoValue1 = 0;
    int32_t m_infoValue2 = 0;
    int32_t m_count = 0;
    std::vector<CWideString> m_strings;
    std::vector<int32_t> m_timeStarts;
    std::vector<int32_t> m_timeEnds;
    std::vector<int32_t> m_positionsX;
    std::vector<int32_t> m_positionsY;
    std::vector<uint32_t> m_colours;
    std::vector<int32_t> m_fonts;
    std::vector<KeyList> m_keyLists;
};

// The cached table, or one loaded now and cached; with reload the cached one is dropped first. When loading
// fails: a fatal error with fatal set, else null.
[[nodiscard]] CStringTable* GetStringTable(const char* name, const char* languageCode, const char* fileKey,
                                           bool reload, bool fatal, bool exact);
// The cached table of the language; unless exact, else that of the current, then the default language.
[[nodiscard]] CStringTable* FindStringTable(const char* name, const char* languageCode, const char* fileKey,
                                            bool exact);

// The tables the start-up loads for the current language.
void LoadStartupStringTables();
// Drops every cached table.
void FreeStringTables();
[[nodiscard]] int GetCachedStringTableCount();
