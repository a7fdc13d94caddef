/*
 * Loads numbered texts from binary files into a shared table and turns them into finished UTF-16
 * strings. File bytes are cut into records and stored under their numbers, so a file loaded later
 * overwrites the texts it repeats. A lookup decodes the stored UTF-8 on demand, and the token
 * filler then replaces the ~n~ marks with arguments, which may themselves name further texts in
 * the table. The files have to be loaded before any lookup, since a number not yet in the table
 * gives an error text or an empty one. Failures while filling tokens come back as visible text,
 * not as a return value.
 */
#include "data/Cliloc.h"

#include "core/FileManager.h"
#include "core/Log.h"
#include "core/WideText.h"
#include "data/Language.h"

#include <algorithm>
#include <array>
#include <cstdio>

CClilocTable g_clilocTable;

namespace
{

// LoadBytes skips these bytes without looking at them.
constexpr size_t kHeaderBytes = 6;
// Four bytes of number, one byte that is not read, and two bytes of text length, low byte first.
constexpr size_t kRecordHeaderBytes = 7;

// Texts whose '#' arguments are shown as they are, not looked up.
constexpr std::array<int32_t, 20> kLiteralArgumentClilocs = {
    1041473, 1041509, 1041601, 1043305, 1046414, 1050045, 1060802, 1060804, 1060805, 1060806,
    1061112, 1061639, 1062449, 1062452, 1062453, 1062454, 1062481, 1062498, 1070722, 1072305,
};
// This number is also in the list above, so its arguments are both left literal and filtered.
constexpr int32_t kFilteredArgumentsCliloc = 1072305;

// Low byte first, whatever the byte order of the machine. There is no bounds check: the caller
// must have made sure that four bytes follow.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}

void AppendAscii(std::u16string& out, const char* text)
{
    // Going through uint8_t stops sign extension where char is signed: the byte 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (; *text != 0; ++text)
        out.push_back(static_cast<char16_t>(static_cast<uint8_t>(*text)));
}

// The error text with "%d : %d" of the two numbers.
std::u16string TokenError(const char* prefix, int32_t a, int32_t b)
{
    // Two int32 values need at most 11 characters each, so with " : " and the terminator 26 are
    // enough.
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, "%d : %d", a, b);
    std::u16string out;
    AppendAscii(out, prefix);
    AppendAscii(out, numbers);
    return out;
}

bool IsClilocNumber(int32_t n)
{
    return n >= kFirstClilocNumber && n <= kLastClilocNumber;
}

} // namespace

bool CClilocTable::LoadFile(const char* name)
{
    FILE* file = FileManager::Open(name, "rb");
    if (file == nullptr)
    {
        LogError("Couldn't open file (%s)!", name);
        return false;
    }
    const int32_t size = FileManager::GetFileSize(file);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    const size_t read = bytes.empty() ? 0 : FileManager::Read(bytes.data(), 1, bytes.size(), file);
    FileManager::Close(file);
    // A short read leaves fewer bytes than the file size promised; the unread tail is cut off so
    // that its zeros are not parsed as records.
    bytes.resize(read);
    // Damaged contents are logged in there but do not change the result: true means that the file
    // opened.
    LoadBytes(bytes, name);
    return true;
}

void CClilocTable::LoadBytes(const std::vector<uint8_t>& bytes, const char* name)
{
    if (bytes.size() < kHeaderBytes)
    {
        LogError("%s: %zu bytes, too short for its header; no texts read", name, bytes.size());
        return;
    }
    size_t position = kHeaderBytes;
    while (position < bytes.size())
    {
        if (bytes.size() - position < kRecordHeaderBytes)
        {
            LogError("%s: the file ends inside the record at %zu; the record is dropped", name, position);
            return;
        }
        const auto number = static_cast<int32_t>(Read32(bytes, position));
        const size_t length = size_t{bytes[position + 5]} | (size_t{bytes[position + 6]} << 8);
        const size_t text = position + kRecordHeaderBytes;
        // Compared by subtraction, which cannot wrap, because the check above guarantees that text
        // is not past the end. Records before the damaged one stay in the table; nothing after it
        // can be found, since the next position depends on this length.
        if (length > bytes.size() - text)
        {
            LogError("%s: text %d at %zu claims %zu bytes, past the end of the file; it is dropped", name,
                     number, position, length);
            return;
        }
        const size_t kept = std::min(length, kMaxClilocTextBytes);
        Set(number, std::string(reinterpret_cast<const char*>(bytes.data() + text), kept));
        // Steps by the length in the file, not by the shortened one. A text of 5000 bytes is
        // stored as 4080, yet the next record starts 5000 bytes on.
        position = text + length;
    }
}

const std::string* CClilocTable::Find(int32_t number) const
{
    const auto found = m_texts.find(number);
    return found == m_texts.end() ? nullptr : &found->second;
}

std::u16string GetClilocText(int32_t number, bool quiet)
{
    CWideString text;
    GetClilocString(text, number, quiet);
    if (text.GetText() == nullptr)
        return {};
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetLength()));
}

void GetClilocString(CWideString& out, int32_t number, bool quiet)
{
    const std::string* text = g_clilocTable.Find(number);
    if (text == nullptr)
    {
        if (quiet)
        {
            out = u"";
            return;
        }
        std::u16string error;
        AppendAscii(error, "Error (DazaVuviva) : StringId Not Found : ");
        AppendAscii(error, std::to_string(number).c_str());
        out = error.c_str();
        return;
    }
    // Shared by all calls, so each decoded text overwrites the one before. The extra unit leaves
    // room for the terminator.
    static char16_t s_decoded[kMaxClilocUnits + 1];
    Utf8ToWide(s_decoded, text->c_str(), kMaxClilocUnits + 1);
    out = s_decoded;
}

std::vector<std::u16string> SplitClilocArguments(const char16_t* arguments)
{
    std::vector<std::u16string> result;
    if (arguments == nullptr || arguments[0] == 0)
        return result;
    std::u16string current;
    for (const char16_t* p = arguments;; ++p)
    {
        if (*p == u'\t' || *p == 0)
        {
            // A tab at the very end adds no argument.
            if (*p == 0 && !result.empty() && current.empty() && p[-1] == u'\t')
                break;
            // "a\t\tb" gives "a", "" and "b"; "a\t" gives just "a", and a lone tab gives one empty
            // argument.
            result.push_back(current);
            current.clear();
            if (*p == 0)
                break;
            continue;
        }
        current.push_back(*p);
    }
    return result;
}

void ApplyClilocArguments(CWideString& text, const char16_t* arguments, int32_t number, bool literal,
                          bool filter)
{
    // Returning here keeps the tokens visible. Passing an empty list on would instead turn a text
    // with ~1~ into an out-of-range error.
    if (arguments == nullptr || arguments[0] == 0)
        return;
    ReplaceClilocTokens(text, SplitClilocArguments(arguments), number, literal, filter);
}

void ReplaceClilocTokens(CWideString& text, const std::vector<std::u16string>& arguments, int32_t number,
                         bool literal, bool filter)
{
    if (std::find(kLiteralArgumentClilocs.begin(), kLiteralArgumentClilocs.end(), number) !=
        kLiteralArgumentClilocs.end())
        literal = true;
    if (number == kFilteredArgumentsCliloc)
        filter = true;

    // This points into text itself, so text must not be assigned while the loop still reads from
    // it. The error paths assign and return at once.
    const char16_t* source = text.GetText();
    if (source == nullptr)
        return;
    const auto count = static_cast<int32_t>(arguments.size());
    std::u16string result;
    CWideString lookup;
    for (size_t i = 0; source[i] != 0; ++i)
    {
        const char16_t unit = source[i];
        // A tilde after a backslash is ordinary text, and the backslash stays in the result as
        // well.
        if (unit != u'~' || (i > 0 && source[i - 1] == u'\\'))
        {
            result.push_back(unit);
            continue;
        }
        size_t end = i + 1;
        // A token without a closing tilde runs to the end of the text.
        while (source[end] != 0 && source[end] != u'~')
            ++end;
        const std::u16string token(source + i + 1, end - i - 1);
        std::u16string tokenText;
        if (!token.empty() && token[0] == u'#')
        {
            const int32_t n = WideToInt(token.c_str() + 1);
            if (!IsClilocNumber(n))
            {
                // An error replaces the whole text, including what was already filled in. It shows
                // the rejected number first and the number of the text second.
                text = TokenError("Error (TID): Token Out of Range : ", n, number).c_str();
                return;
            }
            // Not quiet, so a number in range but missing from the table puts its error text in
            // the token's place. The literal flag has no say here, because the reference stands in
            // the text and not in an argument.
            GetClilocString(lookup, n, false);
            tokenText = lookup.GetText() != nullptr ? lookup.GetText() : u"";
        }
        else
        {
            const int32_t n = WideToInt(token.c_str());
            // Tokens count from 1: with two arguments, ~2~ takes arguments[1], while ~0~ and ~3~
            // are errors.
            if (n < 1 || n > count)
            {
                text = TokenError("Error (TID): Token Out of Range : ", n, number).c_str();
                return;
            }
            const std::u16string& argument = arguments[static_cast<size_t>(n - 1)];
            if (!literal && !argument.empty() && argument[0] == u'#')
            {
                const int32_t m = WideToInt(argument.c_str() + 1);
                if (!IsClilocNumber(m))
                {
                    text = TokenError("Error (TID): Provided Token Out of Range : ", m, number).c_str();
                    return;
                }
                GetClilocString(lookup, m, false);
                tokenText = lookup.GetText() != nullptr ? lookup.GetText() : u"";
            }
            else
                tokenText = argument;
        }
        // The hook works on the characters in place, so the length of tokenText stays as it was.
        // Looked-up texts pass through it too, but the fixed text around the tokens does not.
        if (filter && GetLanguageHooks().filterObscenity != nullptr)
            GetLanguageHooks().filterObscenity(tokenText.data());
        result += tokenText;
        if (source[end] == 0)
            break;
        // Continues after the closing tilde. Inserted text is not scanned again, so a tilde in an
        // argument starts no token.
        i = end;
    }
    text = result.c_str();
}
