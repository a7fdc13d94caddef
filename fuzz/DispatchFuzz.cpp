// Arbitrary bytes from a server through a game connection: framing (login or game phase, through the
// Huffman decoder), the pause queue, the dispatcher with the background filter, and every handler in
// the dispatch table. Nothing may read outside a packet, crash or grow without bound; a stream that
// cannot be cut closes the connection as lost.

#include "FuzzSupport.h"
#include "net/GameConnection.h"
#include "net/NetworkPump.h"
#include "net/ShardSession.h"
#include "platform/Exit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// A connection holds about a megabyte of buffers; it is made once and reused while it lives. A handle, so
// a connection made later at a deleted one's address is not taken for it.
CGameConnection* Reuse(CLiveRef<CGameConnection>& kept)
{
    CGameConnection* connection = IsLiveConnection(kept) ? kept.Get() : nullptr;
    if (connection == nullptr)
    {
        connection = NewGameConnection();
        kept = CLiveRef<CGameConnection>(connection);
    }
    connection->Close();
    return connection;
}

// A handler that ends the program (the account refused outside the selection screen) ends only this input.
struct ProgramEnded
{
};

void InstallExitHook()
{
    platform::SetExitHookForTests([](int, bool) { throw ProgramEnded{}; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    // Handlers that store settings write them into the scratch directory, never into the working one.
    static const std::string& s_scratch = fuzzsupport::ScratchDirectory();
    (void)s_scratch;
    static const bool s_exitHooked = (InstallExitHook(), true);
    (void)s_exitHooked;
    static CLiveRef<CGameConnection> s_current;
    static CLiveRef<CGameConnection> s_background;
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const bool gamePhase = (flags & 1) != 0;
    const bool background = (flags & 2) != 0; // a connection that is not current
    const bool splitRandomly = (flags & 4) != 0;
    const bool withSessions = (flags & 8) != 0; // a loss then removes the session and deletes the connection

    CGameConnection* const current = Reuse(s_current);
    CGameConnection* const other = Reuse(s_background);
    SetCurrentConnection(current);
    if (withSessions)
    {
        (void)CreateShardSession(current);
        (void)CreateShardSession(other);
    }
    CGameConnection* const connection = background ? other : current;
    connection->SetGamePhase(gamePhase);

    std::vector<uint8_t> stream(data + 1, data + size);
    std::size_t at = 0;
    try
    {
        while (at < stream.size())
        {
            std::size_t chunk = stream.size() - at;
            if (splitRandomly)
                chunk = std::min<std::size_t>(chunk, 1 + stream[at] % 61);
            if (!connection->FeedReceivedBytes({stream.data() + at, chunk}))
                break;
            at += chunk;
        }
    }
    catch (const ProgramEnded&)
    {
    }
    // What the pump does at the start of the next pass.
    DestroyAllShardSessions();
    DeleteQueuedConnections();
    return 0;
}
