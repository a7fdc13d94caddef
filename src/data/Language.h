#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One language of the language list: a three-letter code in lower case, an id and two names.
struct CLanguage
{
    char code[4] = {};
    uint8_t id = 0;
    std::string name;
    std::string country;
};

// The obscenity filter of the speech code, which cliloc arguments pass through when asked; it overwrites
// listed words in place. Start-up installs it; without it texts pass unchanged.
struct LanguageHooks
{
    void (*filterObscenity)(char16_t* text) = nullptr;
};
void SetLanguageHooks(const LanguageHooks& hooks);
[[nodiscard]] const LanguageHooks& GetLanguageHooks();

inline constexpr int kSkillNameCount = 55;
inline constexpr int32_t kFirstSkillNameCliloc = 1044060;

// Once: the language list ("language\langcode.iff" or "langcode.iff" and the built-in "enu"), the choice
// of language (UserLanguageCodeString, else the system's language, else "enu"), the cliloc texts of
// English and of that language, the start-up string tables and the skill names. A second call does
// nothing until FreeLanguageData.
void InitLanguage();
// After InitLanguage: the translation link is set up and told the language code.
void StartTranslationLink();
// Exit handler: stops the translation link and frees the texts, the string tables and the language list.
void FreeLanguageData();

// The current code: three characters and a zero, as chosen (it may be upper case).
[[nodiscard]] const char* GetLanguageCode();
[[nodiscard]] const CLanguage* GetCurrentLanguage();
// With a code: the id of the first record of that code (any case), else the default's id; with null the
// current record's id, or 0.
[[nodiscard]] int32_t GetLanguageId(const char* code);
[[nodiscard]] const char* GetLanguageName();
// "enu".
[[nodiscard]] const char* GetDefaultLanguage();
// 0 ENU, 1 KOR, 2 JPN, 3 DEU, 4 FRA, 5 ESP, any other 0.
[[nodiscard]] int GetLanguageIndex();
[[nodiscard]] int LanguageIndexOfCode(const char* code);

// The system's language: the client's code in upper case ("DEU") for English, Korean, Japanese, German,
// French and Spanish, the upper-cased language letters for any other ("IT"), empty when none is set ("C").
// On this system it comes from the locale variables LC_ALL, LC_MESSAGES and LANG, in that order of
// precedence; a test may set it instead.
[[nodiscard]] std::string GetSystemLanguageCode();
[[nodiscard]] std::string SystemLanguageFromLocale(const char* lcAll, const char* lcMessages,
                                                   const char* lang);
void SetSystemLanguageForTests(std::optional<std::string> code);

// The language list, newest first; it ends with the default record.
[[nodiscard]] const CLanguage* GetLanguageRecord(int index);
[[nodiscard]] int GetLanguageRecordCount();
