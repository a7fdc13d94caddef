#pragma once

// What the tests of the server-request packets share: the world with the player in it, the gump manager on
// a 640 x 480 game area with the block fonts, synthetic gump art, the packets the client sends, and the
// packets given to the dispatcher's handler for their id.

#include "WorldPacketBytes.h"
#include "comm/SpeechTestSupport.h"
#include "gump/GumpArt.h"
#include "gump/GumpTestSupport.h"
#include "net/PacketDispatcher.h"
#include "render/SpanRoutines.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace requestpackets
{

using worldtest::CPacketBytes;

class RequestPacketsTest : public SpeechTest
{
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        ClearGumpArtCache();
        SetGumpArtRecordSource([this](uint32_t id) { return m_art.Find(id); });
        // Every colour of every hue is a visible one.
        m_hues.assign(static_cast<size_t>(kHueEntryCount) * kHueEntryWords, 0x7C1F);
        SetHueTable(m_hues);
        m_sink.sent.clear();
    }
    void TearDown() override
    {
        SpeechTest::TearDown();
        SetHueTable({});
        SetGumpArtRecordSource({});
        ClearGumpArtCache();
    }

    // Through the dispatcher's row for the packet's id.
    static void Dispatch(std::span<const uint8_t> packet)
    {
        const PacketHandler handler = GetPacketHandler(packet[0]);
        ASSERT_NE(handler, nullptr) << "no handler for 0x" << std::hex << int{packet[0]};
        handler(packet);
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
    // The open windows that are of the class, newest first.
    template <class Window> [[nodiscard]] static std::vector<Window*> OpenWindows()
    {
        std::vector<Window*> windows;
        for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
            if (auto* const window = dynamic_cast<Window*>(gump))
                windows.push_back(window);
        return windows;
    }
    // A text with its 16-bit length first (the length may claim more than is written).
    static void CountedText(CPacketBytes& packet, const std::string& text, size_t claimed = std::string::npos)
    {
        packet.U16(static_cast<uint32_t>(claimed == std::string::npos ? text.size() : claimed));
        for (const char c : text)
            packet.U8(static_cast<uint8_t>(c));
    }
    // A text with its 8-bit length first.
    static void ByteCountedText(CPacketBytes& packet, const std::string& text)
    {
        packet.U8(static_cast<uint32_t>(text.size()));
        for (const char c : text)
            packet.U8(static_cast<uint8_t>(c));
    }

    gumptest::ArtStore m_art;
    std::vector<uint16_t> m_hues;
};

} // namespace requestpackets
