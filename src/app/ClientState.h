#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The process-wide session values that are not configuration keys: the player's serial, the step interval,
// the war-mode request bytes, the speech keyword table and which facet map files are installed; and the
// services built on them: "chardata.mul", data paths and the world reset at login and logout.

// Serial of the player's mobile; 0 until the server names it.
extern uint32_t g_playerSerial;
// Milliseconds between two game steps.
extern uint32_t g_stepInterval;
constexpr uint32_t kDefaultStepIntervalMs = 50;

// The three bytes after the war flag in the war-mode request.
extern std::array<uint8_t, 3> g_warModeRequestBytes;
// Bit N: facet N's map file exists (bit 1 follows bit 0: facet 1 uses facet 0's map file).
extern uint32_t g_mapFileMask;

// Runs once: the defaults, "zq.cfg" and the login configuration over them, "chardata.mul", the macros, the
// speech keyword table, and the map-file probe. A second call does nothing.
void InitClientState();
// Exit handler: frees what the client state holds.
void DestroyClientState();
// Tests: the next InitClientState runs again.
void ResetClientStateForTests();

// A number below n from the runtime's generator (0 when n is 0); std::srand seeds it.
[[nodiscard]] uint32_t RandomBelow(uint32_t n);

// "chardata.mul": the per-slot speech and emote hues. Loading sets both arrays to their defaults (52 and
// 549), reads the character's own file or else the one on the search paths, and makes the selected slot's
// entries current; with no file at all the current hues are left as they are.
void LoadCharacterData();
// Writes the current form to the character's own file, else to "chardata.mul" on the search paths.
void SaveCharacterData();
inline constexpr const char* kCharacterDataName = "chardata.mul";
// The file's bytes over the arrays: the 20-byte older form, or " ver 1\n" and six hues of each kind. False
// (arrays untouched) for a file of any other form, a version other than 1, or one cut short.
[[nodiscard]] bool ParseCharacterData(std::span<const uint8_t> bytes, std::array<uint16_t, 6>& speechHues,
                                      std::array<uint16_t, 6>& emoteHues);

// The speech keyword table from "speech.mul": records {uint16 id, uint16 length, length bytes of text},
// both numbers big-endian. A record that runs past the file's end ends the table.
struct SpeechKeyword
{
    std::string text;
    uint16_t id = 0;
};
void LoadSpeechKeywords();
[[nodiscard]] const std::vector<SpeechKeyword>& GetSpeechKeywords();
// Puts a table in place of the loaded one.
void SetSpeechKeywords(std::vector<SpeechKeyword> keywords);
// The records of a whole file; truncated tells whether a record ran past the end.
[[nodiscard]] std::vector<SpeechKeyword> ParseSpeechKeywords(std::span<const uint8_t> bytes, bool& truncated);
inline constexpr const char* kSpeechKeywordName = "speech.mul";

// Map-file probe: "map%u.mul" for 0 and 2 to 15 in the data directory.
[[nodiscard]] uint32_t ProbeMapFiles();

// The data (or installation) directory followed by the name; the name alone without a directory, "./"
// without either. Ending the program when the installation directory is empty is the fatal error of
// BuildInstallPath.
[[nodiscard]] std::string BuildDataPath(const std::string& name);
[[nodiscard]] std::string BuildInstallPath(const std::string& name);
[[nodiscard]] std::string JoinDataPath(const std::string& directory, const std::string& name);

// The world reset at login (the login confirmation) and at logout; both do the same, in this order: the
// facet 0, the back buffer's ring position, every world object but the player, the statics window, the walk
// state and the update range.
void ResetWorldForLogin();
void ResetWorldState();
