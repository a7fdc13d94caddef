/*
 * Keeps the list of open shard sessions apart from the ownership of their records. Removing a
 * session only takes it off the live list; FreeRemovedShardSessions later frees each record that
 * the list no longer names. The session being serviced is a plain pointer that removal clears.
 */
#include "net/ShardSession.h"

#include <algorithm>

namespace
{

std::vector<std::unique_ptr<CShardSession>> g_sessionRecords; // owns every record, live or removed
std::vector<CShardSession*> g_sessions;                       // the live ones, in creation order
CShardSession* g_processedSession = nullptr;

} // namespace

const std::vector<CShardSession*>& ShardSessions()
{
    return g_sessions;
}

CShardSession* CreateShardSession(CGameConnection* const connection)
{
    g_sessionRecords.push_back(std::make_unique<CShardSession>());
    // The record has its own allocation, so this pointer stays good when the vector grows.
    CShardSession* const session = g_sessionRecords.back().get();
    session->connection = connection;
    g_sessions.push_back(session);
    return session;
}

void RemoveShardSession(CShardSession* const session)
{
    std::erase(g_sessions, session);
    if (g_processedSession == session)
        g_processedSession = nullptr;
}

bool IsLiveShardSession(const CShardSession* const session)
{
    // Only addresses are compared; the session itself is not read.
    return session != nullptr && std::find(g_sessions.begin(), g_sessions.end(), session) != g_sessions.end();
}

CShardSession* GetProcessedSession()
{
    return g_processedSession;
}

void SetProcessedSession(CShardSession* const session)
{
    g_processedSession = session;
}

void FreeRemovedShardSessions()
{
    std::erase_if(g_sessionRecords, [](const std::unique_ptr<CShardSession>& record)
                  { return !IsLiveShardSession(record.get()); });
}

void DestroyAllShardSessions()
{
    g_sessions.clear();
    g_sessionRecords.clear();
    g_processedSession = nullptr;
}
