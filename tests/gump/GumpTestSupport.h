/*
 * Scaffolding for the gump tests: an in-memory art source, a clock set by hand, a probe gump that
 * logs the calls it gets, and a fixture that joins them. SetUp installs the clock and the art
 * lookup around a started manager, and Add creates probes that write to the fixture's single log,
 * so a test can compare the order of events across several gumps. Where a handler supports an
 * action, it logs first and then runs the action, which lets a test change the tree from inside a
 * call. TearDown shuts the manager down while the log still exists, so a probe destroyed there can
 * still write to it.
 */
#pragma once

#include "core/Liveness.h"
#include "gump/Gump.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "platform/Clock.h"
#include "render/TestImages.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gumptest
{

// Synthetic gump art: solid rectangles or explicit pixels, kept in exact-size buffers so that ASan sees a
// read past a record.
class ArtStore
{
public:
    void AddSolid(uint32_t id, uint16_t width, uint16_t height, uint16_t colour)
    {
        std::vector<std::vector<uint16_t>> rows(height, std::vector<uint16_t>(width, colour));
        Add(id, rows);
    }
    void Add(uint32_t id, const std::vector<std::vector<uint16_t>>& rows)
    {
        // Equal neighbours in a row are merged into pairs of colour and count: pixels 5, 5, 7
        // become {5, 2}, {7, 1}. The count has 16 bits, so a run must not exceed 65535 pixels.
        std::vector<std::vector<std::pair<uint16_t, uint16_t>>> runs;
        for (const auto& row : rows)
        {
            std::vector<std::pair<uint16_t, uint16_t>> r;
            for (const uint16_t pixel : row)
            {
                if (!r.empty() && r.back().first == pixel)
                    ++r.back().second;
                else
                    r.push_back({pixel, 1});
            }
            runs.push_back(r);
        }
        // The width comes from the first row alone, so the rows must all have the same length.
        const auto width = static_cast<uint32_t>(rows.empty() ? 0 : rows[0].size());
        // The extra word holds the width in its high half and the height in its low half: 4 x 3
        // gives 0x00040003. Adding an id again replaces its earlier buffer.
        m_records[id] = {std::make_unique<testimages::ExactBuffer>(testimages::GumpArtBytes(runs)),
                         width << 16 | static_cast<uint32_t>(rows.size())};
    }
    [[nodiscard]] std::optional<GumpArtRecord> Find(uint32_t id) const
    {
        const auto found = m_records.find(id);
        if (found == m_records.end())
            return std::nullopt;
        return GumpArtRecord{found->second.buffer->Span(), found->second.extra};
    }

private:
    struct Record
    {
        std::unique_ptr<testimages::ExactBuffer> buffer;
        uint32_t extra = 0;
    };
    std::map<uint32_t, Record> m_records;
};

// One variable for the whole test program; time stands still until a test changes it, and SetUp
// puts it back to 1000.
inline uint32_t g_testTicks = 1000;
inline uint32_t TestTicks()
{
    return g_testTicks;
}

// A gump that records what reaches it and runs a test's action from any handler.
class CProbeGump : public CGump
{
public:
    CProbeGump(std::vector<std::string>* log, std::string name, int32_t x, int32_t y, int32_t w, int32_t h,
               uint16_t colour = 0x7FFF)
        : CGump(x, y, 0, nullptr, 1, w, h), m_log(log), m_name(std::move(name))
    {
        PixelBlock& block = MakeFrame(0, w, h);
        std::fill(block.pixels.begin(), block.pixels.end(), colour);
    }
    // A derived destructor's body runs before this one, so gumps it destroys are logged ahead of
    // this gump.
    ~CProbeGump() override
    {
        if (m_log != nullptr)
            m_log->push_back(m_name + ".deleted");
    }

    void Record(const std::string& what) const
    {
        if (m_log != nullptr)
            m_log->push_back(m_name + "." + what);
    }
    // Handlers call this as their last step, because the action may destroy the gump and no member
    // may be read after that.
    void Run(const std::string& handler)
    {
        const auto found = m_actions.find(handler);
        if (found != m_actions.end())
            found->second(*this);
    }

    void OnMouseDown(int32_t x, int32_t y) override
    {
        Record("down " + std::to_string(x) + "," + std::to_string(y));
        Run("down");
    }
    void OnMouseUp(int32_t x, int32_t y) override
    {
        Record("up " + std::to_string(x) + "," + std::to_string(y));
        Run("up");
    }
    void OnRightMouseDown(int32_t, int32_t) override { Record("rdown"); }
    void OnRightMouseUp(int32_t, int32_t) override
    {
        Record("rup");
        Run("rup");
    }
    void OnMouseWheel(int32_t, int32_t, int32_t delta) override { Record("wheel " + std::to_string(delta)); }
    void OnMouseOver(int32_t x, int32_t y) override
    {
        if (m_logHover)
            Record("over " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseLeave() override { Record("leave"); }
    // The action runs even when m_logHover is off; the flag only keeps the log short.
    void HandleCapturedMouseMove(int32_t x, int32_t y) override
    {
        if (m_logHover)
            Record("move " + std::to_string(x) + "," + std::to_string(y));
        Run("move");
    }
    void HandleKey(uint32_t code) override
    {
        Record("key " + std::to_string(code));
        Run("key");
    }
    void Update() override
    {
        Record("update");
        Run("update");
    }
    void OnChildChanged(CGump*) override
    {
        Record("childChanged");
        Run("childChanged");
    }
    void EndKeyboardEdit() override { Record("endEdit"); }
    [[nodiscard]] GumpKindSet Kinds() const override { return m_kinds; }
    [[nodiscard]] bool IsDisposable() const override { return m_disposable; }
    [[nodiscard]] bool UsesTransparency() const override { return m_transparent; }
    [[nodiscard]] bool IsGameAreaRelative() const override { return m_gameArea; }

    // Not owned; it must outlive the gump, whose destructor still writes to it. Null turns logging
    // off.
    std::vector<std::string>* m_log;
    std::string m_name;
    // The handlers look up "down", "up", "rup", "move", "key", "update" and "childChanged"; an
    // action under another name is not run by them.
    std::map<std::string, std::function<void(CProbeGump&)>> m_actions;
    GumpKindSet m_kinds;
    bool m_disposable = true;
    bool m_transparent = true;
    bool m_logHover = false;
    bool m_gameArea = false;
};

// The manager started and stopped around each test, the art store installed, a manual clock.
class GumpFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the manager starts, so TearDown also notices objects left over from
        // starting it.
        m_liveBefore = GetLiveObjectCount();
        g_testTicks = 1000;
        platform::SetTickSource(TestTicks);
        InitGumpManager();
        ClearGumpArtCache();
        SetGumpArtRecordSource([this](uint32_t id) { return m_art.Find(id); });
    }
    void TearDown() override
    {
        ShutdownGumpManager();
        SetGumpArtRecordSource({});
        ClearGumpArtCache();
        platform::SetTickSource(nullptr);
        EXPECT_EQ(GetLiveObjectCount(), m_liveBefore) << "a gump was left alive";
    }

    CProbeGump* Add(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h,
                    CGump* parent = nullptr)
    {
        auto* gump = new CProbeGump(&m_log, name, x, y, w, h);
        AddGump(gump, parent);
        return gump;
    }
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        // The swap empties m_log in place, so probes keep a valid pointer and the next events
        // start a fresh list.
        log.swap(m_log);
        return log;
    }

    ArtStore m_art;
    std::vector<std::string> m_log;
    size_t m_liveBefore = 0;
};

} // namespace gumptest
