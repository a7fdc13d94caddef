/*
 * Puts lines of text on screen as barks, either over a world object or, with a null object, in the
 * system column. The client's own messages go straight to the bark calls, while
 * ShowIncomingSpeechW filters a copy of the server's line and picks the route from its speech
 * type. The routes share g_barkPrefixMode, a global that must be set before the bark is made
 * because it keeps its value between calls. Speech from a found speaker also passes the ignore
 * list and, for ordinary speech types, the translation link.
 */
#include "comm/SystemMessages.h"

#include "app/OptionTables.h"
#include "comm/TranslationLink.h"
#include "core/TextFilters.h"
#include "core/UserWordLists.h"
#include "core/WideString.h"
#include "data/AsciiFont.h"
#include "data/Cliloc.h"
#include "gump/GumpManager.h"
#include "render/BackBuffer.h"
#include "windows/character/BarkGump.h"
#include "world/Item.h"
#include "world/ObjectStore.h"

bool g_gmNoticeShown = false;

namespace
{

constexpr uint16_t kGameMasterHue = 34;
constexpr int32_t kGameMasterNotice = 1074834;
// A type 6 line with this serial goes to the system column without an object lookup.
constexpr uint32_t kNoSerial = 0xFFFFFFFF;

uint16_t ToFont(int32_t font)
{
    return static_cast<uint16_t>(font);
}

// Each byte becomes one UTF-16 unit. The step through uint8_t prevents sign extension: byte 0xE9
// becomes 0x00E9, not 0xFFE9 where char is signed.
std::u16string Widen(const std::string& text)
{
    std::u16string wide;
    for (const char byte : text)
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(byte)));
    return wide;
}

void ShowInSystemColumn(const IncomingSpeech& speech, const std::u16string& text, uint16_t hue, uint16_t font)
{
    g_barkPrefixMode = kBarkPrefixNone;
    static_cast<void>(ShowUnicodeBark(nullptr, text.c_str(), hue, font, speech.language.c_str(), nullptr));
}

void ShowOverSpeaker(const IncomingSpeech& speech, const std::u16string& text, bool translate, bool replace)
{
    CItem* const speaker = FindObjectBySerial(speech.serial);
    // With no object to hang the text on, the line still appears in the system column.
    if (speaker == nullptr)
    {
        ShowInSystemColumn(speech, text, speech.hue, speech.font);
        return;
    }
    if (IsIgnoredSerial(speech.serial))
        return;
    SetBarkSpeakerName(speech.name.c_str());
    g_barkPrefixMode = kBarkPrefixSpeaker;
    // The order of the tests matters: IsForeignLanguage also records the source language, so it
    // runs only when a translation is wanted. A result of -1 means no request was made, and the
    // original text is shown below; any other id leaves the line to OnBarkTranslated.
    if (translate && IsAutomaticTranslation() && IsForeignLanguage(speech.language.c_str()) &&
        QueueTranslation(nullptr, text.c_str(), &OnBarkTranslated, speaker, speech.serial) != -1)
        return;
    if (replace)
        DeleteUnkeptBarks(speaker);
    else
        TrimBarks(speaker);
    static_cast<void>(
        ShowUnicodeBark(speaker, text.c_str(), speech.hue, speech.font, speech.language.c_str(), nullptr));
}

} // namespace

void ShowSystemMessage(uint16_t hue, int32_t font, const char* text)
{
    // Checked before the prefix mode is touched, so a dropped message leaves that global as it
    // was.
    if (!IsAsciiFontLoaded(font))
        return;
    g_barkPrefixMode = kBarkPrefixNone;
    static_cast<void>(ShowBark(nullptr, text, hue, ToFont(font), nullptr, false));
}

void ShowSystemMessageW(uint16_t hue, int32_t font, const char16_t* text, const char* language)
{
    g_barkPrefixMode = kBarkPrefixNone;
    static_cast<void>(ShowUnicodeBark(nullptr, text, hue, ToFont(font), language, nullptr));
}

void ShowOverheadTextW(CWorldObject* object, const char16_t* text, uint16_t hue, uint16_t font,
                       const char* language, CGump* related)
{
    TrimBarks(object);
    static_cast<void>(ShowUnicodeBark(object, text, hue, font, language, related));
}

void ShowIncomingSpeechW(const IncomingSpeech& speech)
{
    // While the death fade has a step other than 0 the line is dropped whole, so even types 15 and
    // 16 leave g_gmNoticeShown alone.
    if (g_backBuffer.GetDeathFadeStep() != 0)
        return;
    // The filter writes into the buffer it is given, so it works on a copy and the caller's speech
    // stays unchanged.
    std::u16string text = speech.text;
    if (IsObscenityFilterOn())
        ApplyObscenityFilters(text.data());
    const std::u16string name = Widen(speech.name);
    switch (speech.type & 0xFF)
    {
    case 0:
    case 2:
    case 3:
    case 4:
    case 8:
    case 9:
        ShowOverSpeaker(speech, text, true, false);
        break;
    case 6:
    {
        CItem* const object = speech.serial == kNoSerial ? nullptr : FindObjectBySerial(speech.serial);
        if (object == nullptr)
        {
            ShowInSystemColumn(speech, text, speech.hue, speech.font);
            break;
        }
        if (IsIgnoredSerial(speech.serial))
            break;
        SetBarkSpeakerName(speech.name.c_str());
        g_barkPrefixMode = kBarkPrefixYouSee;
        // The container or paperdoll window that holds the item.
        CGump* const holder =
            object->GetOwner() != nullptr
                ? FindGumpForObject(object->GetOwner(), object->IsWorn(), false, g_topGump, false)
                : nullptr;
        TrimBarks(object);
        static_cast<void>(
            ShowUnicodeBark(object, text.c_str(), speech.hue, speech.font, speech.language.c_str(), holder));
        break;
    }
    case 7:
        ShowOverSpeaker(speech, text, false, true);
        break;
    case 13:
        // The system column sets no journal prefix, so the channel and name become part of the
        // text, as in "[Guild][Ann]: hello". A nonzero ignore option drops the line.
        if (GetToggleOption(u"IgnoreGuildChat") == 0)
            ShowInSystemColumn(speech, u"[Guild][" + name + u"]: " + text,
                               static_cast<uint16_t>(GetColorOption(u"GuildChatColor")), kSpeechFont);
        break;
    case 14:
        if (GetToggleOption(u"IgnoreAllianceChat") == 0)
            ShowInSystemColumn(speech, u"[Alliance][" + name + u"]: " + text,
                               static_cast<uint16_t>(GetColorOption(u"AllianceChatColor")), kSpeechFont);
        break;
    case 15:
        // The notice comes before the first type 15 line and then stays away until a type 16 line
        // clears the flag. For the sequence 15, 15, 16, 15 it appears before the first and the
        // last line.
        if (!g_gmNoticeShown)
        {
            g_gmNoticeShown = true;
            CWideString notice;
            GetClilocString(notice, kGameMasterNotice, false);
            // GetText can be null, and a string must not be built from a null pointer.
            ShowInSystemColumn(speech, notice.GetText() != nullptr ? notice.GetText() : u"", kGameMasterHue,
                               kSpeechFont);
        }
        ShowInSystemColumn(speech, u"[GM][" + name + u"]: " + text, kGameMasterHue, kSpeechFont);
        break;
    case 16:
        g_gmNoticeShown = false;
        ShowInSystemColumn(speech, u"[GM][" + name + u"]: " + text, kGameMasterHue, kSpeechFont);
        break;
    default:
        break;
    }
}
