#pragma once

// What the tests of the server-request windows share: the gump fixture with the windows' gump art, the block
// fonts, a hue table whose colour 16 of entry e is e itself (so a swatch's pixel names its entry), item art
// in a fake terrain source, and the packets sent.

#include "GumpTestSupport.h"
#include "render/ArtCache.h"
#include "render/BackBuffer.h"
#include "render/SpanRoutines.h"
#include "render/TestImages.h"
#include "support/FakeTerrainSource.h"
#include "support/RecordingPacketSink.h"
#include "support/TestFonts.h"
#include "world/TerrainSource.h"

#include <cstdint>
#include <vector>

namespace requesttest
{

inline constexpr uint16_t kArtColour = 0x1234;

class RequestWindowFixture : public gumptest::GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        SelectGumpDC(800, 600, {});
        g_backBuffer.ResizeGameArea(800, 600);
        testsupport::LoadBlockFonts();
        m_hues.assign(static_cast<size_t>(kHueEntryCount) * kHueEntryWords, 0);
        for (uint32_t entry = 0; entry < kHueEntryCount; ++entry)
            for (int i = 0; i < kHueRampSize; ++i)
                m_hues[entry * kHueEntryWords + static_cast<uint32_t>(i)] =
                    static_cast<uint16_t>(i == 16 ? entry : 0x4000 | entry);
        SetHueTable(m_hues);
        SetTerrainSource(&m_source);
        ResetArtCache();
    }
    void TearDown() override
    {
        ResetArtCache();
        SetTerrainSource(nullptr);
        SetHueTable({});
        FreeAsciiFonts();
        GumpFixture::TearDown();
    }

    // Static art of the graphic: a solid width x height picture of kArtColour.
    void AddItemArt(uint16_t graphic, uint16_t width, uint16_t height)
    {
        const std::vector<std::vector<testimages::ArtRun>> rows(
            height, {testimages::ArtRun{0, std::vector<uint16_t>(width, kArtColour)}});
        m_source.art[0x4000u + graphic] = testimages::StaticArtBytes(width, rows);
        ResetArtCache();
    }

    // The packets sent with the id.
    [[nodiscard]] std::vector<std::vector<uint8_t>> Sent(uint8_t id) const
    {
        std::vector<std::vector<uint8_t>> packets;
        for (const std::vector<uint8_t>& packet : m_sink.sent)
            if (!packet.empty() && packet[0] == id)
                packets.push_back(packet);
        return packets;
    }

    // A left click at a screen point, through the input routing.
    static void Click(int32_t x, int32_t y)
    {
        GumpMouseDown(x, y);
        GumpMouseUp(x, y);
    }

    testsupport::CRecordingPacketSink m_sink;
    CFakeTerrainSource m_source;
    std::vector<uint16_t> m_hues;
};

} // namespace requesttest
