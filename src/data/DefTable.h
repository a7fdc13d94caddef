#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// A remap table from one ".def" file: an id the client cannot show maps to replacement ids and a hue.
struct DefEntry
{
    std::vector<uint16_t> replacements;
    int32_t hue = 0;
};

struct DefRecord
{
    uint16_t id = 0;
    DefEntry entry;
};

class CDefTable
{
public:
    virtual ~CDefTable() = default;

    // Reads the records of a text file; the first record of an id wins. A file that does not open leaves
    // the table empty.
    virtual void Load(const std::string& path);
    // The low 16 bits of id are listed.
    [[nodiscard]] virtual bool Has(int32_t id) const;
    // Inserts the id or replaces its entry.
    virtual void Add(uint16_t id, DefEntry entry);

    [[nodiscard]] const DefEntry* Find(int32_t id) const;
    // The id itself when it is not listed (or lists nothing); otherwise one of its replacements, always the
    // same one for the same seed.
    [[nodiscard]] uint16_t PickReplacement(int32_t id, uint32_t seed) const;

    // One line of a file: a record "id {r1, r2, ...} hue # comment", or nothing.
    [[nodiscard]] static std::optional<DefRecord> ParseLine(const char* line);

protected:
    std::unordered_map<uint16_t, DefEntry> m_entries;

private:
    // One bit for each listed id, so that Has (asked for every tile and body drawn) does not hash; empty
    // while nothing is listed.
    std::vector<uint64_t> m_listed;
};

// Bodies: an id below 2048 that an available optional animation file serves is not listed.
class CBodyDefTable : public CDefTable
{
public:
    [[nodiscard]] bool Has(int32_t id) const override;
};

// Art: keeps only ids without art of their own; afterwards clears the partial-hue tile flag of statics whose
// replacement lacks it.
class CArtDefTable : public CDefTable
{
public:
    void Load(const std::string& path) override;
    void Add(uint16_t id, DefEntry entry) override;
};

// Sounds: keeps only ids without a usable sound of their own.
class CSoundDefTable : public CDefTable
{
public:
    void Add(uint16_t id, DefEntry entry) override;
};

// The ten remap tables; null until loaded.
struct CDefTables
{
    std::unique_ptr<CDefTable> sound;
    std::unique_ptr<CDefTable> gump;
    std::unique_ptr<CDefTable> anim1;
    std::unique_ptr<CDefTable> anim2;
    std::unique_ptr<CDefTable> anim3;
    std::unique_ptr<CDefTable> anim4;
    std::unique_ptr<CDefTable> art;
    std::unique_ptr<CDefTable> texterr;
    std::unique_ptr<CDefTable> body;
    std::unique_ptr<CDefTable> corpse;

    // Needs the data files, the tile data and the body conversion table loaded first.
    static void LoadAll();
    static void FreeAll();
};

extern CDefTables g_defTables;
