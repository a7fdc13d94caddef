/*
 * Runs the network in two phases per pass. The first walks a copy of the session list, carries out
 * closes and relays, and collects open sockets in two arrays matched by index; the second polls
 * them and serves the ready ones. Calls in both phases can remove sessions, so liveness is checked
 * again before a pointer is used.
 */
#include "net/NetworkPump.h"

#include "net/GameConnection.h"
#include "net/LoginFlow.h"
#include "net/ShardSession.h"
#include "platform/Socket.h"

#include <array>
#include <vector>

namespace
{

constexpr uint32_t kPollTimeoutMs = 1;

} // namespace

void PumpNetwork()
{
    // Deletion comes before the walk, so nothing collected below can be freed by it in this pass.
    DeleteQueuedConnections();
    FreeRemovedShardSessions();
    if (GetCurrentConnection() == nullptr)
        (void)CreateGameConnection();

    std::array<platform::PollEntry, kMaxPolledSockets> entries{};
    std::array<CShardSession*, kMaxPolledSockets> polled{};
    std::size_t count = 0;

    // Handlers and losses can remove sessions while the list is walked: walk a copy and skip the gone.
    const std::vector<CShardSession*> sessions = ShardSessions();
    for (CShardSession* const session : sessions)
    {
        if (!IsLiveShardSession(session))
            continue;
        SetProcessedSession(session);
        if (session->closeRequest && session->connection != nullptr)
            session->connection->Close();
        if (session->relayPending)
        {
            // Cleared before connecting, so the relay runs once and the session is not written to
            // after a call that may remove it.
            session->relayPending = false;
            ConnectToGameServer(session->relayAddress, session->relayPort);
            if (!IsLiveShardSession(session))
                continue;
        }
        CGameConnection* const connection = session->connection;
        if (connection == nullptr)
            continue;
        if (!connection->IsOpen())
        {
            // Later sessions wait until this one is gone.
            if (!g_suppressConnectionLost)
                connection->OnConnectionLost("");
            // Leaves only the collecting loop; sessions gathered before this one are still polled
            // below.
            break;
        }
        // Past the limit the walk goes on, so later sessions still get their closes and relays.
        if (count == kMaxPolledSockets)
            continue;
        entries[count] = {&connection->Handle(), true, connection->HasPendingOutput()};
        polled[count] = session;
        ++count;
    }

    if (count > 0 && platform::PollSockets({entries.data(), count}, kPollTimeoutMs) > 0)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            CShardSession* const session = polled[i];
            if (!IsLiveShardSession(session))
                continue;
            CGameConnection* const connection = session->connection;
            // The entry must still describe this session's open socket.
            if (connection == nullptr || !connection->IsOpen() || entries[i].socket != &connection->Handle())
                continue;
            SetProcessedSession(session);
            if (entries[i].failed)
            {
                (void)connection->OnSocketError();
                continue;
            }
            // A false result ends this entry's turn, so no read follows.
            if (entries[i].writable && !connection->OnWritable())
                continue;
            if (entries[i].readable)
                (void)connection->OnReadable();
        }
    }

    SetProcessedSession(nullptr);
    if (const auto pumpGm = GetNetworkHooks().pumpGmSocket)
        pumpGm();
}

void ShutDownNetwork()
{
    for (CShardSession* const session : ShardSessions())
    {
        if (session->connection == nullptr)
            continue;
        if (session->connection->IsOpen())
            session->connection->Close();
        // Closed and queued while the sessions still exist, because their pointers lead to the
        // connections.
        QueueConnectionForDeletion(session->connection);
    }
    DestroyAllConnections();
    DestroyAllShardSessions();
}
