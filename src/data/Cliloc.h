#pragma once

#include "core/WideString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Numbered texts in UTF-8, later files replacing the texts of earlier ones.
class CClilocTable
{
public:
    // Reads "cliloc.<code>"-style files through the file manager. False when the file cannot be opened
    // (logged); a record that runs past the end of the file is dropped with a log line.
    bool LoadFile(const char* name);
    // The records of a file's bytes (header included).
    void LoadBytes(const std::vector<uint8_t>& bytes, const char* name);
    void Set(int32_t number, std::string text) { m_texts[number] = std::move(text); }
    [[nodiscard]] const std::string* Find(int32_t number) const;
    void Clear() { m_texts.clear(); }
    [[nodiscard]] size_t Size() const { return m_texts.size(); }

private:
    std::map<int32_t, std::string> m_texts;
};

extern CClilocTable g_clilocTable;

inline constexpr size_t kMaxClilocTextBytes = 4080;
inline constexpr int32_t kMaxClilocUnits = 8191;
inline constexpr int32_t kFirstClilocNumber = 500000;
inline constexpr int32_t kLastClilocNumber = 1999999;

// The text of a number in UTF-16 (at most 8191 units). A missing number gives an error text naming it, or
// the empty text with quiet set.
void GetClilocString(CWideString& out, int32_t number, bool quiet);
// The same as a string.
[[nodiscard]] std::u16string GetClilocText(int32_t number, bool quiet);

// Fills the tokens of a cliloc text from tab-separated arguments; null or empty arguments leave it as it is.
void ApplyClilocArguments(CWideString& text, const char16_t* arguments, int32_t number, bool literal,
                          bool filter);
// The token filler behind ApplyClilocArguments.
void ReplaceClilocTokens(CWideString& text, const std::vector<std::u16string>& arguments, int32_t number,
                         bool literal, bool filter);
// Splits at each tab: two tabs in a row give an empty argument, a tab at the very end adds none.
[[nodiscard]] std::vector<std::u16string> SplitClilocArguments(const char16_t* arguments);
