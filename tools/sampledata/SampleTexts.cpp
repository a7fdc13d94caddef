/*
 * Builds the client's language files in memory and returns them as a map from file name to encoded
 * bytes; nothing is written to disk here. Cliloc texts are gathered by number in one map per
 * language and stay UTF-8 up to the encoder, while string tables are converted to UTF-16 and are
 * addressed by position. The order of entries in a string table is therefore part of the data,
 * whereas the cliloc texts may be listed in any order.
 */
#include "sampledata/SampleTexts.h"

#include "platform/Text.h"
#include "sampledata/LanguageWriter.h"
#include "sampledata/ProfessionsWriter.h"
#include "sampledata/SkillsWriter.h"

#include <vector>

namespace sampledata
{

namespace
{

// Skill n has the text 1044060 + n, so the skill texts take up a run of kSkillCount numbers from
// here.
constexpr int32_t kFirstSkillCliloc = 1044060;
// City n has the text 1075072 + n; city 1, Dunmere, is thus 1075073, the number used in the nested
// argument example of the table below.
constexpr int32_t kFirstCityCliloc = 1075072;

// One cliloc text in both languages. The English text must not be null, as it is turned into a
// std::string without a check; only the German one may be missing.
struct Text
{
    // The key in the cliloc maps. If two entries share a number, the later one replaces the
    // earlier.
    int32_t number;
    const char* english;
    const char* german; // null: English only
};

// Cliloc texts (UTF-8).
const Text kClilocTexts[] = {
    // Server list: column titles and the sort line.
    {1044577, "Ping", "Ping"},
    {1044578, "Packet Loss", "Paketverlust"},
    {1044579, "Shard", "Shard"},
    {1044580, "Sort by:", "Sortieren nach:"},
    // Character selection, world entry and logout.
    {1043323, "Use the settings stored on the server", "Auf dem Server gespeicherte Einstellungen verwenden"},
    {1043327, "Saving your settings on the server...", "Einstellungen werden auf dem Server gespeichert..."},
    {1062552,
     "Your computer may not meet the requirements of this client. Some effects may be slow or missing.",
     "Ihr Computer erf\xC3\xBCllt m\xC3\xB6glicherweise nicht die Anforderungen dieses Clients."},
    {1062848, "You have been logged out.", "Sie wurden abgemeldet."},
    // Login errors from the server.
    {3000005, "You have been idle for too long.", "Sie waren zu lange unt\xC3\xA4tig."},
    {3000006, "That character could not be found.", "Dieser Charakter wurde nicht gefunden."},
    {3000007, "That character password is invalid.", "Das Charakterpasswort ist ung\xC3\xBCltig."},
    {3000008, "That character does not exist.", "Dieser Charakter existiert nicht."},
    {3000009, "That character is being played right now.", "Dieser Charakter wird gerade gespielt."},
    {3000012, "Another character from this account is currently online.",
     "Ein anderer Charakter dieses Kontos ist gerade online."},
    {3000013, "Could not attach to the game server.", "Keine Verbindung zum Spielserver."},
    {3000014, "Could not log in. Please try again later.",
     "Anmeldung fehlgeschlagen. Bitte versuchen Sie es sp\xC3\xA4ter erneut."},
    {3000015, "The game server could not be reached.", "Der Spielserver ist nicht erreichbar."},
    // Account-login refusals.
    {3000033, "The account name or password is not right.", "Kontoname oder Passwort stimmen nicht."},
    {3000034, "This account is in use right now.", "Dieses Konto wird gerade benutzt."},
    {3000035, "The login server is full. Please try again later.",
     "Der Anmeldeserver ist voll. Bitte versuchen Sie es sp\xC3\xA4ter erneut."},
    {3000036, "The password is not right for this account.", "Das Passwort passt nicht zu diesem Konto."},
    {3000037, "The login server turned the login away.", "Der Anmeldeserver hat die Anmeldung abgewiesen."},
    {1062849, "This account has been closed.", "Dieses Konto wurde geschlossen."},
    {3000611, "You have been disconnected from the server.", "Die Verbindung zum Server wurde getrennt."},
    // System lines.
    {3000265, "System: ~1_MESSAGE~", "System: ~1_MESSAGE~"},
    // Character creation.
    {3000326, "Choose a Trade for Your Character", nullptr},
    {1061225, "Choose a profession to begin, or set everything yourself.", nullptr},
    {1061226, "Set your character's statistics and skills by hand.",
     "Legen Sie Werte und Fertigkeiten Ihres Charakters selbst fest."},
    {1072211, "Choose the gender of your character", "W\xC3\xA4hlen Sie das Geschlecht Ihres Charakters"},
    {1072212, "Human", "Mensch"},
    {1072213, "Elf", "Elf"},
    {1074235, "Choose a city to begin in.", nullptr},
    {kFirstCityCliloc + 0, "<b>Fenwold</b><br>A farming town among the western fields.", nullptr},
    {kFirstCityCliloc + 1, "<b>Dunmere</b><br>A walled city on the northern lake.", nullptr},
    {kFirstCityCliloc + 2, "<b>Aldholm</b><br>An old harbour of fishers and shipwrights.", nullptr},
    {kFirstCityCliloc + 3, "<b>Silverwick</b><br>A mining town below the silver hills.", nullptr},
    {kFirstCityCliloc + 4, "<b>Varnis</b><br>The market city at the crossing of the great roads.", nullptr},
    {kFirstCityCliloc + 5, "<b>Olvesse</b><br>A quiet village of healers and scholars.", nullptr},
    {kFirstCityCliloc + 6, "<b>Kessrom</b><br>A frontier fort at the edge of the southern marsh.", nullptr},
    {kFirstCityCliloc + 7, "<b>Tarnveyl</b><br>A forest town of rangers and woodcutters.", nullptr},
    {kFirstCityCliloc + 8, "<b>Orwick</b><br>A hill town known for its smiths.", nullptr},
    // A text with arguments, nested reference included: "~2_TOWN~" may be given as "#1075073".
    {1000001, "~1_NAME~ greets you in ~2_TOWN~.", "~1_NAME~ begr\xC3\xBC\xC3\x9Ft Sie in ~2_TOWN~."},
};

// German skill names for the first few skills; the others stay English.
const char* const kGermanSkills[] = {"Alchemie", "Anatomie", "Tierkunde", "Gegenstandskunde", "Waffenkunde"};

// Tooltip texts 100000 + n.
const std::vector<std::pair<const char*, const char*>> kTooltips = {
    {"Manage your account", "Konto verwalten"},             // 0
    {"Sign up for a new account", "Neues Konto anlegen"},   // 1
    {"Support", "Hilfe"},                                   // 2
    {"", ""},                                               // 3
    {"", ""},                                               // 4
    {"Watch the introduction again", "Einleitung ansehen"}, // 5
    {"Credits", "Mitwirkende"},                             // 6
    {"", ""},                                               // 7
    {"Log in", "Anmelden"},                                 // 8
    {"Your account name", "Ihr Kontoname"},                 // 9
    {"Your password", "Ihr Passwort"},                      // 10
    {"Quit", "Beenden"},                                    // 11
    {"", ""},
    {"", ""},
    {"", ""},
    {"Play on the shard you played last", "Auf dem zuletzt gespielten Shard spielen"}, // 15
    {"", ""},
    {"", ""},
    {"Back", "Zur\xC3\xBC"
             "ck"},         // 18
    {"Continue", "Weiter"}, // 19
    {"", ""},
    {"", ""},
    {"Play this character", "Diesen Charakter spielen"}, // 22
    {"Play this character", "Diesen Charakter spielen"}, // 23
    {"Create a new character", "Neuen Charakter erstellen"},
    {"Delete this character", "Diesen Charakter l\xC3\xB6schen"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"Hair colour", "Haarfarbe"}, // 35
    {"Hair style", "Frisur"},     // 36
    {"Facial hair", "Bart"},      // 37
    {"", ""},
    {"Skin tone", "Hautton"},          // 39
    {"Shirt colour", "Hemdfarbe"},     // 40
    {"Trousers colour", "Hosenfarbe"}, // 41
    {"Skirt colour", "Rockfarbe"},     // 42
    {"Male", "M\xC3\xA4nnlich"},       // 43
    {"Female", "Weiblich"},            // 44
    {"Accept", "Annehmen"},            // 45
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"Sort by packet loss", "Nach Paketverlust sortieren"}, // 58
    {"Sort by ping", "Nach Ping sortieren"},                // 59
    {"Sort by name", "Nach Namen sortieren"},               // 60
};

// The literals in these tables are UTF-8 with letters outside ASCII spelled as byte escapes, while
// the string tables hold UTF-16, so each string passes through here on its way into a table.
std::u16string Utf16(const char* text)
{
    return platform::Utf8ToUtf16(text);
}

// A string's index in the table is its position in the list, so inserting or removing a text
// renumbers those after it. Only the strings are filled in; a table with time ranges needs them
// set afterwards, as the introduction's does.
StringTableContents Table(const std::vector<const char*>& texts)
{
    StringTableContents table;
    for (const char* text : texts)
        table.strings.push_back({Utf16(text)});
    return table;
}

} // namespace

// Each call builds all the files afresh from the constant tables. Within the cliloc part the order
// of steps matters: skill names go in first, then the fixed texts, then the profession texts, and
// a later step can overwrite a number set by an earlier one. Both maps must be complete before
// they are encoded.
std::map<std::string, Bytes> BuildLanguageFiles()
{
    std::map<std::string, Bytes> files;
    // The three-letter code is also the suffix of a language's files, as in "cliloc.deu".
    files["langcode.iff"] = EncodeLanguageList({
        {"enu", 101, "English", "United States"},
        {"deu", 102, "German", "Germany"},
        // Listed without texts of its own: the client falls back on English for every text.
        {"jpn", 103, "Japanese", "Japan"},
    });

    // Being ordered maps, these hand the encoder ascending numbers although kClilocTexts is not
    // sorted: 1062849, for one, stands after 3000037.
    std::map<int32_t, std::string> english;
    std::map<int32_t, std::string> german;
    for (int skill = 0; skill < kSkillCount; ++skill)
        english[kFirstSkillCliloc + skill] = std::string(SkillName(skill));
    // The index in kGermanSkills is the skill number, so that list must keep the order of
    // SkillName: "Tierkunde" at index 2 becomes text 1044062. It must also not grow longer than
    // kSkillCount, or German would have skill texts that English lacks.
    for (size_t skill = 0; skill < std::size(kGermanSkills); ++skill)
        german[kFirstSkillCliloc + static_cast<int32_t>(skill)] = kGermanSkills[skill];
    for (const Text& text : kClilocTexts)
    {
        english[text.number] = text.english;
        // A null German text leaves the number out of the map altogether, so the client falls back
        // on English for it. The check is also needed because a std::string cannot be made from a
        // null pointer.
        if (text.german != nullptr)
            german[text.number] = text.german;
    }
    // Only the English map receives the profession texts, and it must do so before the encoding on
    // the next line.
    AddProfessionTexts(english);
    files["cliloc.enu"] = EncodeCliloc(english);
    files["cliloc.deu"] = EncodeCliloc(german);

    StringTableContents tooltipsEnglish;
    StringTableContents tooltipsGerman;
    // Every pair goes into both tables without filtering, so the two stay the same length and an
    // index means the same tooltip in each. "Quit" at index 11 is text 100011; dropping a pair
    // before it would turn it into 100010.
    for (const auto& [en, de] : kTooltips)
    {
        tooltipsEnglish.strings.push_back({Utf16(en)});
        tooltipsGerman.strings.push_back({Utf16(de)});
    }
    files["tooltips.enu"] = EncodeStringTable(tooltipsEnglish);
    files["tooltips.deu"] = EncodeStringTable(tooltipsGerman);
    // Tables of a single string, so the text has index 0 in both languages.
    files["professn.enu"] = EncodeStringTable(Table({"Advanced"}));
    files["professn.deu"] = EncodeStringTable(Table({"Erweitert"}));

    // The strings are found by index, so this list and the German one below must keep the same ten
    // entries in the same order. %1 and %2 mark the places of arguments and have to survive
    // translation.
    files["chat.enu"] = EncodeStringTable(Table({
        "You have joined the conference.",
        "You have left the conference.",
        "The conference is empty.",
        "Enter a conference name:",
        "Enter your chat name:",
        "That name is already in use.",
        "You are not allowed to speak in this conference.",
        "%1 has joined the conference.",
        "%1 has left the conference.",
        "%1: %2",
    }));
    // A hex escape runs on until a character that is no hex digit. In "d\xC3\xBCrfen" the r ends
    // it, but a letter from a to f right after the escape would be swallowed, so such a literal
    // must be split in two, as the tooltip for "Back" is.
    files["chat.deu"] = EncodeStringTable(Table({
        "Sie haben die Konferenz betreten.",
        "Sie haben die Konferenz verlassen.",
        "Die Konferenz ist leer.",
        "Name der Konferenz:",
        "Ihr Chatname:",
        "Dieser Name wird bereits verwendet.",
        "Sie d\xC3\xBCrfen in dieser Konferenz nicht sprechen.",
        "%1 hat die Konferenz betreten.",
        "%1 hat die Konferenz verlassen.",
        "%1: %2",
    }));

    // Subtitles of the introduction, with time ranges in milliseconds.
    StringTableContents intro =
        Table({"Long ago, the realm was whole.", "Then the shards were scattered.", "Now a new age begins."});
    // Table fills in the strings alone, so the flag and the times are added here, before the table
    // is encoded.
    intro.hasTimes = true;
    for (size_t i = 0; i < intro.strings.size(); ++i)
    {
        // Subtitles start every 4 seconds and stay for 3.5, which leaves half a second blank
        // between them: the second runs from 4000 to 7500 and the third starts at 8000.
        intro.strings[i].timeStart = static_cast<int32_t>(i * 4000);
        intro.strings[i].timeEnd = static_cast<int32_t>(i * 4000 + 3500);
    }
    // The introduction and the gump text tables below are built in English only.
    files["intro.enu"] = EncodeStringTable(intro);

    // The gump text tables by base id (an entry n of "gt_2000" is gump text 2000 + n).
    files["gt_0000.enu"] = EncodeStringTable(Table({"OK", "Cancel", "Yes", "No", "Close", "Apply"}));
    files["gt_1010.enu"] = EncodeStringTable(Table({"Account Name", "Password", "Log in to Vantor Online"}));
    // "New" at index 1 is gump text 2001 and "Delete" 2002. A table that grows must stop short of
    // the next table's base id, or two files would claim the same number.
    files["gt_2000.enu"] = EncodeStringTable(Table({"Character Selection", "New", "Delete"}));
    // "Strength", "Dexterity" and "Intelligence" become gump texts 2310 to 2312.
    files["gt_2310.enu"] = EncodeStringTable(Table({"Strength", "Dexterity", "Intelligence"}));
    files["gt_2400.enu"] = EncodeStringTable(Table({"Hair Style", "Facial Hair Style", "Skin Tone"}));
    files["gt_4000.enu"] = EncodeStringTable(Table({"Journal", "Skills", "Status"}));
    files["gt_5000.enu"] = EncodeStringTable(Table({"Options", "Log Out", "Help"}));
    files["gt_5400.enu"] = EncodeStringTable(Table({"Paperdoll", "Backpack", "Map"}));
    files["optnzqtr.enu"] = EncodeStringTable(Table({"Translation"}));
    return files;
}

} // namespace sampledata
