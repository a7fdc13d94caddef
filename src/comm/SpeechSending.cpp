/*
 * Builds speech packets and limits how fast they go out. SendSpeechW and SendSpeechA compare the
 * speech budget with the spam limit, then either send at once and charge the budget or show a
 * notice and queue the line. SendUnicodeSpeechPacket picks the form: an emote in asterisks, a
 * packet with keyword ids when the text matches the keyword table, or plain UTF-16. Both forms
 * share PutHeader and SendWithLength, which must run first and last because the length field is
 * filled in only when the packet is complete.
 */
#include "comm/SpeechSending.h"

#include "app/SpeechQueue.h"
#include "comm/SystemMessages.h"
#include "comm/TranslationLink.h"
#include "core/ClientConfig.h"
#include "core/WideString.h"
#include "net/GameConnection.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

// Longest line accepted: the packet's 16-bit length.
constexpr size_t kMaxSpeechPacket = 0xFFFF;

// Copies exactly length units, so text needs no terminator but must hold that many. Null or a
// negative length gives an empty line.
std::u16string TrimTrailingSpaces(const char16_t* text, int32_t length)
{
    std::u16string line(text != nullptr ? text : u"",
                        text != nullptr ? static_cast<size_t>(std::max(length, 0)) : 0);
    while (!line.empty() && line.back() == u' ')
        line.pop_back();
    return line;
}

// Replaces the packet's content with the 12 bytes both forms begin with: the id, two length bytes
// left at 0, the type, hue and font with the high byte first, and four language bytes.
void PutHeader(std::vector<uint8_t>& packet, uint8_t type, uint16_t hue, uint16_t font)
{
    packet = {0xAD,
              0,
              0,
              type,
              static_cast<uint8_t>(hue >> 8),
              static_cast<uint8_t>(hue & 0xFF),
              static_cast<uint8_t>(font >> 8),
              static_cast<uint8_t>(font & 0xFF)};
    // At most three characters are copied into four zeroed bytes, so the field always ends in NUL;
    // a null code leaves it all zero.
    const char* const code = GetClientLanguageCode();
    char language[4] = {};
    if (code != nullptr)
        std::strncpy(language, code, 3);
    packet.insert(packet.end(), language, language + 4);
}

// Call it last, as it writes the final size into bytes 1 and 2: 300 bytes become 0x01, 0x2C. A
// packet too large for the field is dropped without a message.
void SendWithLength(std::vector<uint8_t>& packet)
{
    if (packet.size() > kMaxSpeechPacket)
        return;
    packet[1] = static_cast<uint8_t>(packet.size() >> 8);
    packet[2] = static_cast<uint8_t>(packet.size() & 0xFF);
    static_cast<void>(SendPacket(packet));
}

// Writes the text as UTF-16 with the high byte first and a two-byte terminator; three units make
// 12 + 6 + 2 = 20 bytes.
void SendPlain(const std::u16string& units, uint8_t type, uint16_t hue, uint16_t font)
{
    std::vector<uint8_t> packet;
    PutHeader(packet, type, hue, font);
    for (const char16_t unit : units)
    {
        packet.push_back(static_cast<uint8_t>(unit >> 8));
        packet.push_back(static_cast<uint8_t>(unit & 0xFF));
    }
    packet.push_back(0);
    packet.push_back(0);
    SendWithLength(packet);
}

// Every unit by itself (no surrogate pairs), bytes lowered with the C library's tolower.
std::string LowerUtf8(const std::u16string& units)
{
    std::string bytes;
    for (const char16_t unit : units)
    {
        if (unit < 0x80)
            bytes.push_back(static_cast<char>(unit));
        else if (unit < 0x800)
        {
            // Two bytes hold 11 bits: U+00E9 gives 0xC3, 0xA9.
            bytes.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
        else
        {
            // Three bytes hold all 16 bits: U+20AC gives 0xE2, 0x82, 0xAC.
            bytes.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    // Only A-Z: the C locale's tolower, whatever locale the process runs in.
    for (char& byte : bytes)
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    return bytes;
}

// Bytes from 0x80 up belong to UTF-8 sequences and count as part of a word. The unsigned value is
// needed because isspace and ispunct are undefined for negative characters.
bool IsWordEdge(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    return c < 0x80 && (std::isspace(c) != 0 || std::ispunct(c) != 0);
}

bool ContainsAsWord(const std::string& text, const std::string& word)
{
    // An empty word would be found at every position, so the pattern "**" matches nothing.
    if (word.empty())
        return false;
    // A hit inside another word does not end the search: for "bank" in "embank bank" the hit at 2
    // follows an "m" and fails, and the one at 7 matches.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    {
        const bool startOk = at == 0 || IsWordEdge(text[at - 1]);
        const size_t end = at + word.size();
        const bool endOk = end == text.size() || IsWordEdge(text[end]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

// Looks only at what was spent before, not at the new line's length, so one long line may carry
// the count past the limit.
bool CanSpeakNow()
{
    return g_speechBudget.count < g_clientConfig.spamLimit;
}

} // namespace

// Returns the ids of all matching patterns, sorted and without duplicates. A pattern without a
// star must equal the text, "*x" matches its end, "x*" its start and "*x*" a whole word inside it;
// stars placed otherwise match nothing. The comparison is case-sensitive, so the caller passes
// text already lowered.
std::vector<uint16_t> MatchSpeechKeywords(const std::string& text, std::span<const SpeechKeyword> table)
{
    std::vector<uint16_t> ids;
    for (const SpeechKeyword& entry : table)
    {
        const std::string& pattern = entry.text;
        const auto stars = std::count(pattern.begin(), pattern.end(), '*');
        bool match = false;
        if (stars == 0)
            match = text == pattern;
        else if (stars == 1 && pattern.front() == '*')
        {
            // No word edge is required here: "*bank" also matches "embank". A lone "*" leaves an
            // empty tail and matches every text.
            const std::string tail = pattern.substr(1);
            match =
                text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
        }
        else if (stars == 1 && pattern.back() == '*')
            match = text.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
        else if (stars == 2 && pattern.size() >= 2 && pattern.front() == '*' && pattern.back() == '*')
            match = ContainsAsWord(text, pattern.substr(1, pattern.size() - 2));
        if (match)
            ids.push_back(entry.id);
    }
    // Sorting has to come first, since unique removes only neighbouring duplicates: 7, 3, 7
    // becomes 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Packs the count and then each id as 12-bit numbers without gaps. The single id 0x123 gives 0x00,
// 0x11, 0x23.
std::vector<uint8_t> PackSpeechKeywords(std::span<const uint16_t> ids)
{
    const size_t count = ids.size();
    // The count and the ids need 12 * count + 12 bits, a multiple of 4, so adding 4 more rounds up
    // to whole bytes: one id takes 3 bytes, two take 5 with the last half byte zero.
    std::vector<uint8_t> block((12 * count + 16) / 8, 0);
    size_t bit = 0;
    const auto put12 = [&block, &bit](uint32_t value)
    {
        // The highest bit goes first, and bit runs on across calls, which lets a number start in
        // the middle of a byte.
        for (int shift = 11; shift >= 0; --shift, ++bit)
            if (((value >> shift) & 1) != 0 && bit / 8 < block.size())
                block[bit / 8] = static_cast<uint8_t>(block[bit / 8] | (0x80 >> (bit % 8)));
    };
    put12(static_cast<uint32_t>(count) & 0xFFF);
    for (const uint16_t id : ids)
        put12(id & 0xFFFu);
    return block;
}

// Sends the keyword form and returns the number of ids. With 0 nothing was sent, and the caller
// has to send the line in plain form.
int32_t EncodeSpeechKeywords(const char16_t* text, int32_t length, uint8_t type)
{
    const std::u16string units(text != nullptr ? text : u"",
                               text != nullptr ? static_cast<size_t>(std::max(length, 0)) : 0);
    const std::string utf8 = LowerUtf8(units);
    const std::vector<uint16_t> ids = MatchSpeechKeywords(utf8, GetSpeechKeywords());
    if (ids.empty())
        return 0;
    // The top two bits are masked off, so the test also holds for a type that already carries the
    // 0xC0 mark set below.
    const bool emote = (type & 0x3F) == kSpeechTypeEmote;
    std::vector<uint8_t> packet;
    PutHeader(packet, static_cast<uint8_t>(type | 0xC0),
              emote ? g_clientConfig.emoteHue : g_clientConfig.speechHue,
              emote ? kEmoteFontNumber : kSpeechFontNumber);
    const std::vector<uint8_t> block = PackSpeechKeywords(ids);
    packet.insert(packet.end(), block.begin(), block.end());
    // In this form the text is UTF-8 after the keyword block, closed by a single zero byte instead
    // of two.
    packet.insert(packet.end(), utf8.begin(), utf8.end());
    packet.push_back(0);
    SendWithLength(packet);
    return static_cast<int32_t>(ids.size());
}

// Trailing spaces go first, so an emote typed as "waves " becomes "*waves*". Emotes return before
// the keyword search and are always sent in plain form.
void SendUnicodeSpeechPacket(const char16_t* text, int32_t length, uint8_t type)
{
    const std::u16string line = TrimTrailingSpaces(text, length);
    if (type == kSpeechTypeEmote)
    {
        SendPlain(u"*" + line + u"*", type, g_clientConfig.emoteHue, kEmoteFontNumber);
        return;
    }
    if (EncodeSpeechKeywords(line.c_str(), static_cast<int32_t>(line.size()), type) > 0)
        return;
    SendPlain(line, type, g_clientConfig.speechHue, kSpeechFontNumber);
}

void ShowSpamQueuedMessage()
{
    // Keeps the division below valid when the configured limit is 0 or negative.
    const int32_t limit = std::max(g_clientConfig.spamLimit, 1);
    // Capped at half the int32_t range, to leave room for adding the budget count.
    const auto queued = static_cast<int32_t>(std::min<size_t>(QueuedSpeechLength(), 0x7FFFFFFF / 2));
    // A rough wait in whole seconds: with a limit of 10, a count of 25 and 15 characters queued it
    // is (25 + 15 - 10) / 10 = 3.
    const int32_t seconds = (g_speechBudget.count + queued - limit) / limit;
    const std::string message = "[Spam detected, speech queued for " + std::to_string(seconds) + " seconds]";
    ShowSystemMessage(0, 3, message.c_str());
}

// An empty line is accepted, but null or a negative length is ignored. The budget is charged with
// the length passed in, before trailing spaces are trimmed.
void SendSpeechW(const char16_t* text, int32_t length, uint8_t type)
{
    if (text == nullptr || length < 0)
        return;
    if (CanSpeakNow())
    {
        SendUnicodeSpeechPacket(text, length, type);
        AddToSpeechBudget(length);
        return;
    }
    // Shown before the line is queued, so the seconds do not include this line.
    ShowSpamQueuedMessage();
    // The copy supplies the terminator that the pointer handed to CWideString needs; text itself
    // may lack one.
    const std::u16string line(text, static_cast<size_t>(length));
    QueueSpeechW(CWideString(line.c_str()), static_cast<uint32_t>(length), type);
}

void SendSpeechA(const char* text, int32_t length, uint8_t type)
{
    if (text == nullptr || length < 0)
        return;
    std::u16string wide;
    // Each byte becomes the unit of the same value, again through uint8_t so that bytes from 0x80
    // up are not sign-extended.
    for (int32_t index = 0; index < length; ++index)
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(text[index])));
    if (CanSpeakNow())
    {
        SendUnicodeSpeechPacket(wide.c_str(), length, type);
        AddToSpeechBudget(length);
        return;
    }
    ShowSpamQueuedMessage();
    // The queue keeps UTF-16 lines; the widened line sends the same bytes.
    QueueSpeechW(CWideString(wide.c_str()), static_cast<uint32_t>(length), type);
}

// Sends at once whatever the budget says and charges nothing to it; a caller that wants the line
// counted must do so itself.
void SendSpeechUnbudgeted(const char* text, int32_t length, uint8_t type)
{
    if (text == nullptr || length < 0)
        return;
    std::u16string wide;
    for (int32_t index = 0; index < length; ++index)
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(text[index])));
    SendUnicodeSpeechPacket(wide.c_str(), length, type);
}
