/*
 * Encodes language data in memory: a language list and string tables as nested IFF forms, and
 * numbered texts as a flat list of records. Each IFF encoder fills the chunk contents first and
 * wraps them from the inside out, because a form's size depends on what it holds.
 */
#include "sampledata/LanguageWriter.h"

#include "sampledata/IffWriter.h"

namespace sampledata
{

namespace
{

void PutString(CByteWriter& out, const std::string& text)
{
    out.PutText(text);
    out.Put8(0);
}

} // namespace

Bytes EncodeLanguageList(const std::vector<LanguageRecord>& languages)
{
    Bytes chunks;
    for (const LanguageRecord& language : languages)
    {
        Bytes data;
        CByteWriter out(data);
        PutString(out, language.code);
        out.Put32(language.id);
        PutString(out, language.name);
        PutString(out, language.country);
        const Bytes chunk = CIffWriter::Chunk("CODE", data);
        chunks.insert(chunks.end(), chunk.begin(), chunk.end());
    }
    return CIffWriter::Form("DATA", {CIffWriter::Form("LANG", {CIffWriter::Form("WIN3", {chunks})})});
}

Bytes EncodeCliloc(const std::map<int32_t, std::string>& texts)
{
    Bytes bytes;
    CByteWriter out(bytes);
    out.Put32(2);
    out.Put16(1);
    // The map yields the records in ascending order of number.
    for (const auto& [number, text] : texts)
    {
        out.Put32(static_cast<uint32_t>(number));
        out.Put8(0);
        // The length counts bytes, not characters, and has 16 bits, so a text must stay below
        // 65536 bytes.
        out.Put16(static_cast<uint16_t>(text.size()));
        out.PutText(text);
    }
    return bytes;
}

Bytes EncodeStringTable(const StringTableContents& table)
{
    Bytes info;
    CByteWriter infoOut(info);
    PutString(infoOut, "sample");
    infoOut.Put32(2);
    infoOut.Put32(0);
    PutString(infoOut, "");
    infoOut.Put32(0);
    infoOut.Put32(static_cast<uint32_t>(table.strings.size()));

    // Strings carry no number: a string's place here is its index, and the time pairs below follow
    // the same order.
    Bytes text;
    CByteWriter textOut(text);
    for (const TableString& s : table.strings)
    {
        for (const char16_t unit : s.text)
            textOut.Put16(unit);
        textOut.Put16(0);
    }
    // Left empty when the table has no times; an empty part adds nothing to the form, not even a
    // chunk header.
    Bytes times;
    if (table.hasTimes)
    {
        Bytes data;
        CByteWriter out(data);
        for (const TableString& s : table.strings)
        {
            out.Put32(static_cast<uint32_t>(s.timeStart));
            out.Put32(static_cast<uint32_t>(s.timeEnd));
        }
        times = CIffWriter::Chunk("TIME", data);
    }
    return CIffWriter::Form("DATA", {CIffWriter::Form("LANG", {CIffWriter::Chunk("INFO", info),
                                                               CIffWriter::Chunk("TEXT", text), times})});
}

} // namespace sampledata
