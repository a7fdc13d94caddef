// Arbitrary bytes as "langcode.iff": the language list keeps the records it can read and always ends with
// the default, and choosing a language and asking for its id and name stay inside the list.

#include "FuzzSupport.h"
#include "data/Language.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace
{

volatile uint32_t g_sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the system's language, so the choice also meets the fuzzed records.
    static const char* const kSystem[] = {"", "DEU", "FRA", "IT", "KOR", "XYZ", "enu", "A"};
    SetSystemLanguageForTests(std::string(kSystem[data[0] % 8]));
    fuzzsupport::WriteScratchFile("langcode.iff", std::span(data + 1, size - 1));
    InitLanguage();
    const int count = GetLanguageRecordCount();
    if (count < 1 || GetLanguageRecord(count - 1) == nullptr ||
        std::strcmp(GetLanguageRecord(count - 1)->code, GetDefaultLanguage()) != 0)
        __builtin_trap();
    uint32_t sum = 0;
    for (int i = -1; i <= count; ++i)
        if (const CLanguage* record = GetLanguageRecord(i))
            sum += static_cast<uint32_t>(GetLanguageId(record->code) + record->name.size() +
                                         record->country.size());
    sum +=
        static_cast<uint32_t>(std::strlen(GetLanguageCode()) + GetLanguageIndex() + GetLanguageId(nullptr));
    if (const char* name = GetLanguageName())
        sum += static_cast<uint32_t>(std::strlen(name));
    g_sink = g_sink + sum;
    FreeLanguageData();
    return 0;
}
