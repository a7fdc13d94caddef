/*
 * Gives each login-screen test a 640 x 480 frame to draw in, solid-colour art under the ids
 * registered here, and login globals emptied before and after the test. SetUp builds on
 * ControlFixture, then installs the screens and the packet sink; TearDown undoes this before the
 * base teardown. Tests then read results through the message-box and sent-packet helpers.
 */
#pragma once

// The login screens driven by clicks and keys through the window procedure, with synthetic art of known
// sizes, the fixed 6 x 10 fonts and a recording connection.

#include "data/Language.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ControlTestSupport.h"
#include "net/LoginFlow.h"
#include "net/screens/LoginScreens.h"
#include "net/screens/MainMenuGump.h"
#include "render/BackBuffer.h"
#include "support/RecordingPacketSink.h"

#include <memory>
#include <string>

namespace loginscreentest
{

class LoginScreenFixture : public controltest::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        g_backBuffer.ResizeGameArea(640, 480);
        g_backBuffer.SetViewPosition(0, 0);
        m_frame.assign(size_t{640} * 480, 0);
        SelectGumpDC(640, 480, {m_frame.data(), 640, 640, 480});
        // Nine-piece frames of 10 x 10 pieces; buttons 20 x 20; bars 10 x 30.
        for (const uint32_t base : {2600u, 3500u, 5054u})
            for (uint32_t i = 0; i < 9; ++i)
                m_art.AddSolid(base + i, 10, 10, 0x1111);
        for (uint32_t id = 3000; id < 3003; ++id)
            m_art.AddSolid(id, 10, 30, 0x2222);
        // First and last art id of each range, both included: {250, 257} registers eight arts and
        // {9013, 9013} one.
        const uint32_t buttons[][2] = {{5507, 5527}, {5530, 5542}, {5608, 5610}, {1144, 1155},
                                       {250, 257},   {2360, 2371}, {9013, 9013}, {1417, 1417}};
        for (const auto& range : buttons)
            for (uint32_t id = range[0]; id <= range[1]; ++id)
                m_art.AddSolid(id, 20, 20, static_cast<uint16_t>(0x0100 + id % 256));
        // The colour follows the id, so neighbouring buttons differ: 5507 % 256 is 131, giving
        // 0x0183.
        m_art.AddSolid(1140, 360, 260, 0x3333);
        for (uint32_t id = 1141; id < 1144; ++id)
            m_art.AddSolid(id, 200, 20, 0x4444);
        ResetLoginState();
        InstallLoginScreens();
        m_sink = std::make_unique<testsupport::CRecordingPacketSink>();
    }
    void TearDown() override
    {
        // The menu is destroyed while the sink and the installed screens still exist.
        DestroyMainMenu();
        m_sink.reset();
        SetLoginScreens(nullptr);
        ResetLoginState();
        SetSystemLanguageForTests(std::nullopt);
        ControlFixture::TearDown();
    }
    static void ResetLoginState()
    {
        g_accountName.clear();
        g_accountPassword.clear();
        g_currentShardName.clear();
        g_currentCharacterName.clear();
        g_serverList.clear();
        g_characterSlots = {};
        // This only drops the reference; it does not call Destroy on a box.
        g_loginMessageBox = nullptr;
    }
    // The message box on top, or null.
    static CWaitingGump* TopBox()
    {
        // Walks the top-level gumps from the top down, so the first match is the uppermost box;
        // children are not searched.
        for (CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
            if (auto* const box = dynamic_cast<CWaitingGump*>(gump))
                return box;
        return nullptr;
    }
    static std::string TopBoxText()
    {
        CWaitingGump* const box = TopBox();
        // The placeholder makes a missing box fail a text comparison instead of dereferencing
        // null.
        return box != nullptr ? std::string(box->Text8()) : std::string("(no box)");
    }
    // The ids of the packets sent so far, and forgets them.
    std::vector<uint8_t> TakeSentIds()
    {
        std::vector<uint8_t> ids;
        // The first byte is the id, so empty packets are skipped; a second call sees only packets
        // sent since.
        for (const auto& packet : m_sink->sent)
            if (!packet.empty())
                ids.push_back(packet[0]);
        m_sink->sent.clear();
        return ids;
    }

    // SelectGumpDC receives a raw pointer into this vector, so resizing it during a test could
    // leave that pointer dangling.
    std::vector<uint16_t> m_frame;
    std::unique_ptr<testsupport::CRecordingPacketSink> m_sink;
};

} // namespace loginscreentest
