#pragma once

#include "gump/Gump.h"

#include <array>
#include <cstdint>
#include <string>

class CWorldObject;

// Overhead texts ("barks"): a short text over a world object, or in the system column at the lower left of
// the game area when it has no owner. Each bark journals its text when made, stacks with the other barks of
// its chain, follows its owner as the view scrolls and goes when its life is over.

// The journal prefix that the next bark construction consumes (and resets to none).
inline constexpr uint8_t kBarkPrefixNone = 1;
inline constexpr uint8_t kBarkPrefixSpeaker = 2; // the name, then ": "
inline constexpr uint8_t kBarkPrefixYouSee = 3;  // "You see: "
extern uint8_t g_barkPrefixMode;
extern std::array<char, 30> g_barkSpeakerName;
void SetBarkSpeakerName(const char* name);
void ResetBarkPrefix();

// Set while a chain's barks are deleted wholesale, so that their destructors do not re-stack.
extern bool g_barkChainDeleting;

class CBarkGump : public CGump
{
public:
    // Builds, journals and shows an 8-bit bark. Use ShowBark: the constructor may leave the bark unshown
    // (an owner inside a container without an open window), and ShowBark then deletes it.
    CBarkGump(CWorldObject* owner, const char* text, uint16_t hue, uint16_t font, CGump* related, bool keep);
    ~CBarkGump() override;

    void Draw(const Rectangle& clip) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void OnHoverTick() override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return !m_inContainer; }
    [[nodiscard]] bool UsesTransparency() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }
    [[nodiscard]] GumpKindSet Kinds() const override { return CGump::Kinds() | KindSet(GumpKind::WorldText); }

    virtual void UpdateAnchor();
    virtual void RenderText(uint16_t hue);
    [[nodiscard]] virtual bool IsAscii() const { return true; }

    [[nodiscard]] bool IsKept() const { return m_keep; }
    [[nodiscard]] bool IsShown() const { return m_shown; }
    [[nodiscard]] uint32_t GetStartTick() const { return m_startTick; }
    [[nodiscard]] uint32_t GetLife() const { return m_life; }
    [[nodiscard]] int32_t GetDesiredY() const { return m_desiredY; }
    [[nodiscard]] CBarkGump* GetOlder() const { return m_older; }
    [[nodiscard]] CBarkGump* GetNewer() const { return m_newer; }
    [[nodiscard]] CWorldObject* GetOwnerObject() const { return m_ownerObject; }
    [[nodiscard]] CGump* GetRelatedGump() const { return m_related; }
    [[nodiscard]] const std::string& GetText() const { return m_text; }
    [[nodiscard]] const char* GetLanguage() const { return m_language.data(); }
    [[nodiscard]] uint16_t GetHue() const { return m_hue; }
    [[nodiscard]] uint16_t GetFont() const { return m_font; }
    // A text shown again for an object that came back keeps the time it had left.
    void SetTiming(uint32_t startTick, uint32_t life)
    {
        m_startTick = startTick;
        m_life = life;
    }

protected:
    // The shared part of both constructors.
    CBarkGump(CWorldObject* owner, uint16_t hue, uint16_t font, CGump* related, bool keep);
    // Measures, places, draws, stacks and shows the bark (after the text and journal copy are in place).
    void Build(bool unicode);
    void SingleClick();

    uint32_t m_startTick = 0;
    uint32_t m_life = 0;
    int32_t m_anchorX = 0;
    int32_t m_anchorY = 0;
    int32_t m_desiredX = 0;
    int32_t m_desiredY = 0;
    bool m_keep = false;
    CBarkGump* m_older = nullptr;
    CBarkGump* m_newer = nullptr;
    CGump* m_related = nullptr;
    CWorldObject* m_ownerObject = nullptr;
    bool m_longPress = false;
    bool m_buttonDown = false;
    uint32_t m_pressTick = 0;
    int32_t m_clickCount = 0;
    std::string m_text;
    std::u16string m_wideText;
    uint16_t m_hue = 0;
    uint16_t m_font = 0;
    std::array<char, 4> m_language{};
    bool m_inContainer = false;
    bool m_shown = false;

private:
    void LinkIntoChain();
};

class CUnicodeBarkGump final : public CBarkGump
{
public:
    // Language: a 3-letter code, or null ("enu").
    CUnicodeBarkGump(CWorldObject* owner, const char16_t* text, uint16_t hue, uint16_t font,
                     const char* language, CGump* related);

    void RenderText(uint16_t hue) override;
    [[nodiscard]] bool IsAscii() const override { return false; }
    [[nodiscard]] const std::u16string& GetWideText() const { return m_wideText; }
};

// The bark shown, or null when it was not shown (and is already deleted).
CBarkGump* ShowBark(CWorldObject* owner, const char* text, uint16_t hue, uint16_t font, CGump* related,
                    bool keep);
CBarkGump* ShowUnicodeBark(CWorldObject* owner, const char16_t* text, uint16_t hue, uint16_t font,
                           const char* language, CGump* related);

// The system column's newest bark.
extern CBarkGump* g_systemBarks;
// The newest bark of an object's chain (null for the system column's owner, null).
[[nodiscard]] CBarkGump* GetNewestBark(const CWorldObject* owner);

[[nodiscard]] bool IsCoveredByBark(const CBarkGump* bark);
void RestackChain(CBarkGump* bark);
// After the view scrolled, once a frame: every chain follows its owner.
void RepositionWorldGumps();
// The owner's trimming: the oldest unkept barks go until at most two remain; or every unkept bark.
void TrimBarks(CWorldObject* owner);
void DeleteUnkeptBarks(CWorldObject* owner);
// The owner is going: all of its barks, newest first.
void DeleteAllBarks(CWorldObject* owner);

// Outlines text drawn into a block of 16-bit pixels with the colour; rows lie stride pixels apart (a block's
// rows are often wider than its picture).
void DrawTextOutline(uint16_t* pixels, int32_t stride, int32_t width, int32_t height, uint16_t colour);
// Rows of 16-bit pixels 50 % over the destination, zero source pixels skipped.
void BlendRowsHalf(int32_t rows, int32_t width, uint16_t* destination, const uint16_t* source,
                   int32_t destinationStride, int32_t sourceStride);

// What the gump manager asks of an overhead text: the gump and world object it is anchored to (null when
// none), and whether its life is over at tick now.
[[nodiscard]] CGump* GetWorldTextAnchorGump(const CGump* worldText);
[[nodiscard]] CWorldObject* GetWorldTextAnchorObject(const CGump* worldText);
[[nodiscard]] bool IsWorldTextExpired(const CGump* worldText, uint32_t now);

// What a translated bark comes back to: a new bark over the object with that serial.
void OnBarkTranslated(uint32_t serial, const char16_t* translated);
