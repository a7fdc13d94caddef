#pragma once

#include "app/OptionTables.h"
#include "app/SpeechQueue.h"
#include "comm/Journal.h"
#include "comm/SystemMessages.h"
#include "comm/TranslationLink.h"
#include "core/ClientConfig.h"
#include "core/UserWordLists.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "render/BackBuffer.h"
#include "render/Projection.h"
#include "support/TestFonts.h"
#include "windows/character/BarkGump.h"
#include "world/InWorldFixture.h"

#include <string>
#include <vector>

// The world of InWorldTest with the block fonts loaded, a 640 x 480 game area and gump screen, an empty
// journal and gump list, the options at their defaults and the speech budget empty.
class SpeechTest : public InWorldTest
{
protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    void SetUp() override
    {
        InWorldTest::SetUp();
        ResetOptionTables();
        g_clientConfig = {};
        InitGumpManager();
        g_backBuffer.ResizeGameArea(kWidth, kHeight);
        m_frame.assign(size_t{kWidth} * kHeight, 0);
        SelectGumpDC(kWidth, kHeight, {m_frame.data(), kWidth, kWidth, kHeight});
        testsupport::LoadBlockFonts();
        InitJournal();
        ResetTranslationLinkForTests();
        GetUserWordLists() = {};
        ClearQueuedSpeech();
        g_speechBudget = {};
        g_gmNoticeShown = false;
    }
    void TearDown() override
    {
        ShutdownGumpManager();
        DestroyJournal();
        ClearQueuedSpeech();
        GetUserWordLists() = {};
        ResetOptionTables();
        g_clientConfig = {};
        InWorldTest::TearDown();
    }

    // The journal, oldest first: 8-bit lines as they are, UTF-16 lines narrowed (all test texts are ASCII).
    static std::vector<std::string> JournalLines()
    {
        std::vector<std::string> lines;
        for (const JournalEntry* entry = g_journalHead; entry != nullptr; entry = entry->next)
            lines.push_back(entry->isUnicode != 0 ? std::string(entry->wide.begin(), entry->wide.end())
                                                  : entry->text);
        return lines;
    }
    static void IgnoreSpeaker(uint32_t serial)
    {
        IgnoreEntry entry;
        entry.serial = serial;
        GetUserWordLists().ignored.push_back(entry);
    }
    static int32_t CountChain(const CWorldObject* owner)
    {
        int32_t count = 0;
        for (const CBarkGump* bark = GetNewestBark(owner); bark != nullptr; bark = bark->GetOlder())
            ++count;
        return count;
    }

    std::vector<uint16_t> m_frame;
};
