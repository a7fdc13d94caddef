#pragma once

#include "sampledata/ByteWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sampledata
{

struct LanguageRecord
{
    std::string code; // three letters
    uint32_t id = 0;
    std::string name;
    std::string country;
};

// "langcode.iff": FORM DATA > FORM LANG > FORM WIN3 > one CODE chunk per language {code\0, u32 id,
// name\0, country\0}; integers inside chunks are little-endian.
[[nodiscard]] Bytes EncodeLanguageList(const std::vector<LanguageRecord>& languages);

// A cliloc file: a 6-byte header, then records {s32 number, u8 flag, u16 length, UTF-8 text}.
[[nodiscard]] Bytes EncodeCliloc(const std::map<int32_t, std::string>& texts);

// One string of a language string table, with the optional columns the table has.
struct TableString
{
    std::u16string text;
    int32_t timeStart = 0;
    int32_t timeEnd = 0;
};

struct StringTableContents
{
    std::vector<TableString> strings;
    bool hasTimes = false;
};

// "<name>.<code>": FORM DATA > FORM LANG > INFO {text\0, u32 character size 2, u32, text\0, u32,
// u32 count}, TEXT (UTF-16 little-endian strings), TIME when the table has time ranges.
[[nodiscard]] Bytes EncodeStringTable(const StringTableContents& table);

} // namespace sampledata
