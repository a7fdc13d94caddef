#pragma once

#include "AppTestSupport.h"
#include "app/ConfigFile.h"
#include "app/GameServices.h"
#include "app/KeyCommands.h"
#include "app/MainWindow.h"
#include "app/OptionEffects.h"
#include "app/OptionTables.h"
#include "app/Startup.h"
#include "comm/SpeechEntry.h"
#include "comm/TranslationLink.h"
#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "data/Language.h"
#include "gump/Gump.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/SplashGump.h"
#include "net/GameConnection.h"
#include "net/screens/MainMenuGump.h"
#include "platform/Backend.h"
#include "platform/NamedLock.h"
#include "windows/character/CharacterServices.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace shelltest
{

// A fresh headless backend, data directory, option tables and service table for each test; every exit
// is trapped. Tests record what the shell asks of the services through `calls`.
class ShellFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<platform::headless::CHeadlessBackend>();
        m_backend = backend.get();
        platform::SetBackend(std::move(backend));
        m_exits = std::make_unique<apptest::ExitTrap>();
        m_directory = std::make_unique<apptest::TempDir>();
        platform::SetNamedLockDirectoryForTests(m_directory->Str());
        ResetEverything();
        const std::string directory = m_directory->Str();
        const char* argv[] = {"client", "-r", directory.c_str()};
        FileManager::SetCommandLine(3, argv);
        Services() = {};
    }

    void TearDown() override
    {
        m_warRequests.reset();
        g_inWorld = false;
        ShutdownClient();
        Services() = {};
        SetOptionEffects(nullptr);
        ResetEverything();
        FileManager::SetCommandLine(0, nullptr);
        platform::SetNamedLockDirectoryForTests("");
        m_exits.reset();
        m_directory.reset();
        platform::SetBackend(nullptr);
    }

    void ResetEverything()
    {
        FileManager::Shutdown();
        ResetConfigReaderState();
        ResetClientConfigValues();
        ResetOptionTables();
        ResetStartupForTests();
        ResetLogForTests();
        SetRunningClientCounter(nullptr);
        FreeMacros();
        SetOptionsKeyFieldFocused(false);
        DestroyMainMenu();
        DestroySplashGump();
        DeleteSpeechEntry();
        ResetKeyCommandsForTests();
        FreeLanguageData(); // a start-up that stopped early leaves the language chosen
        g_clientConfig.obscenityRuleApplied = true;
    }

    // The seams of the parts not built yet note each call.
    void RecordServices()
    {
        GameServices& services = Services();
        // War-mode requests go out as packets: the recorder notes each one.
        m_warRequests = std::make_unique<CWarRequestRecorder>(*this);
        services.showContextHelp = [this] { calls.push_back("ContextHelp"); };
        services.saveDesktop = [this] { calls.push_back("SaveDesktop"); };
    }

    // A window over the whole screen that notes the mouse and, while it holds the keyboard focus, the keys
    // and characters that reach it (the gump framework's own routing brings them).
    class CInputProbe : public CGump
    {
    public:
        explicit CInputProbe(ShellFixture& fixture)
            : CGump(0, 0, 0, nullptr, 1, 2048, 2048), m_fixture(fixture)
        {
            PixelBlock& block = MakeFrame(0, 2048, 2048);
            std::fill(block.pixels.begin(), block.pixels.end(), uint16_t{0x7FFF});
        }
        void OnMouseDown(int32_t x, int32_t y) override { m_fixture.Note("LeftDown", x, y); }
        void OnMouseUp(int32_t x, int32_t y) override { m_fixture.Note("LeftUp", x, y); }
        void OnRightMouseDown(int32_t x, int32_t y) override { m_fixture.Note("RightDown", x, y); }
        void OnRightMouseUp(int32_t x, int32_t y) override { m_fixture.Note("RightUp", x, y); }
        void OnMouseWheel(int32_t, int32_t, int32_t notches) override
        {
            m_fixture.calls.push_back("Wheel " + std::to_string(notches));
        }
        void HandleKey(uint32_t code) override
        {
            if (code >= kGumpKeyBase)
                m_fixture.calls.push_back("FocusKey " + std::to_string(code));
            else
                m_fixture.typed.push_back(static_cast<char16_t>(code));
        }

    private:
        ShellFixture& m_fixture;
    };

    // The probe on top of every gump; with focus it also takes the keyboard.
    CInputProbe& AddInputProbe(bool focus)
    {
        auto* const probe = new CInputProbe(*this);
        AddGump(probe, nullptr);
        if (focus)
            SetKeyboardFocus(probe);
        return *probe;
    }

    void Note(const char* what, int32_t x, int32_t y)
    {
        calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }

    // Takes every queued message through the window procedure (with the accelerators, as the loop does).
    void Pump()
    {
        platform::Message message;
        while (m_backend->PeekMessage(message))
        {
            if (message.kind == platform::MessageKind::Quit)
            {
                quitCode = message.ExitCode();
                continue;
            }
            if (const auto command = TranslateAccelerator(message, m_backend->Input().Modifiers()))
                m_backend->Messages().Send(platform::Message::User(kCommandMessage, *command));
            m_backend->Messages().Dispatch(message);
        }
    }

    platform::headless::CHeadlessBackend& Backend() { return *m_backend; }
    [[nodiscard]] std::string DataDirectory() const { return m_directory->Str(); }
    const apptest::TempDir& Directory() const { return *m_directory; }

    std::vector<std::string> calls;
    std::u16string typed;
    int32_t quitCode = -1;

private:
    // Notes "War" or "Peace" for each war-mode request (0x72) sent; other packets are dropped.
    class CWarRequestRecorder : public IPacketSink
    {
    public:
        explicit CWarRequestRecorder(ShellFixture& fixture) : m_fixture(fixture) { SetPacketSink(this); }
        ~CWarRequestRecorder() override { SetPacketSink(nullptr); }
        CWarRequestRecorder(const CWarRequestRecorder&) = delete;
        CWarRequestRecorder& operator=(const CWarRequestRecorder&) = delete;
        [[nodiscard]] bool IsOpen() const override { return true; }
        bool Send(std::span<const uint8_t> packet) override
        {
            if (packet.size() == 5 && packet[0] == 0x72)
                m_fixture.calls.push_back(packet[1] != 0 ? "War" : "Peace");
            return true;
        }

    private:
        ShellFixture& m_fixture;
    };

    std::unique_ptr<CWarRequestRecorder> m_warRequests;
    platform::headless::CHeadlessBackend* m_backend = nullptr;
    std::unique_ptr<apptest::ExitTrap> m_exits;
    std::unique_ptr<apptest::TempDir> m_directory;
};

} // namespace shelltest
