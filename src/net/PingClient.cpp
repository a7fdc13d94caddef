/*
 * Measures round-trip times by sending small UDP probes to a list of targets from a background
 * thread. The thread calls Pump about once a millisecond; each pass sends the probes that are due,
 * drains the replies into the targets' statistics and may then call the result callback. Adding a
 * target, changing the callback and Pump share m_lock, while GetTarget relies on the atomic-style
 * count alone. One global instance is replaced or destroyed through the free functions at the end.
 */
#include "net/PingClient.h"

#include "core/Log.h"
#include "net/CipherConstants.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <charconv>
#include <chrono>
#include <string>

namespace
{

std::unique_ptr<CPingClient> g_pingClient;

} // namespace

uint16_t PingEchoPort()
{
    const std::optional<std::string> text = platform::ReadSetting(kNetworkSettingsKey, "PingPort");
    if (!text)
        return CPingClient::kDefaultEchoPort;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be a number from 1 to 65535; the end check rejects trailing characters,
    // as in "7000x".
    if (error != std::errc() || end != text->data() + text->size() || value == 0 || value > 0xFFFF)
    {
        LogError("net: setting PingPort is not a port; %u is used", CPingClient::kDefaultEchoPort);
        return CPingClient::kDefaultEchoPort;
    }
    return static_cast<uint16_t>(value);
}

CPingClient::CPingClient() : m_port(PingEchoPort())
{
    if (!m_thread.Start(
            [this]
            {
                while (!m_stop.load())
                {
                    Pump();
                    // The sleep is outside Pump, so the lock is free between passes for AddTarget
                    // and SetResultCallback.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }))
        LogError("net: the ping thread could not be started");
}

CPingClient::~CPingClient()
{
    Stop();
}

void CPingClient::Stop()
{
    // Must be set before the join, which would otherwise wait for a loop that does not end.
    m_stop = true;
    m_thread.Join();
}

int CPingClient::AddTarget(const uint32_t address)
{
    const platform::CCriticalSectionLock lock(m_lock);
    const int count = m_count.load();
    if (count >= static_cast<int>(kMaxTargets))
        return -1;
    auto target = std::make_unique<PingTarget>();
    target->address = address;
    // Counting from now delays the first probe until more than kProbeIntervalMs has passed.
    target->lastProbe = platform::Ticks();
    // The slot is filled before the count grows, so GetTarget, which takes no lock, does not
    // accept an index whose slot is still empty.
    m_targets[static_cast<size_t>(count)] = std::move(target);
    m_count = count + 1;
    // This is the new count, not an index: the first target returns 1 and is found at
    // GetTarget(0).
    return count + 1;
}

const PingTarget* CPingClient::GetTarget(const int index) const
{
    if (index < 0 || index >= m_count.load() || index >= static_cast<int>(kMaxTargets))
        return nullptr;
    return m_targets[static_cast<size_t>(index)].get();
}

void CPingClient::SetResultCallback(const ResultCallback callback)
{
    // Pump calls the callback under this lock, so a change from another thread waits until a
    // running callback has returned.
    const platform::CCriticalSectionLock lock(m_lock);
    m_callback = callback;
}

void CPingClient::ClearResultCallback()
{
    SetResultCallback(nullptr);
}

void CPingClient::Pump()
{
    const platform::CCriticalSectionLock lock(m_lock);
    if (!m_socket.IsOpen())
    {
        // Opening is tried once; after a failure later passes return here instead of logging every
        // millisecond.
        if (m_socketTried)
            return;
        m_socketTried = true;
        // An ephemeral port: replies are told apart by the address they come from.
        if (!platform::OpenUdp(m_socket, 0))
        {
            LogError("net: the ping socket could not be made");
            return;
        }
    }
    const uint32_t now = platform::Ticks();
    const int count = m_count.load();
    for (int i = 0; i < count; ++i)
    {
        PingTarget& target = *m_targets[static_cast<size_t>(i)];
        // Unsigned subtraction survives a wrap of the tick count: 0x10 - 0xFFFFFFF0 is 32.
        if (now - target.lastProbe <= kProbeIntervalMs)
            continue;
        std::array<uint8_t, kProbeBytes> probe{};
        probe[0] = static_cast<uint8_t>(kDefaultEchoPort >> 8);
        probe[1] = static_cast<uint8_t>(kDefaultEchoPort);
        // The target index and the send tick, low byte first, are read back from the reply, so no
        // table of outstanding probes is needed.
        probe[2] = static_cast<uint8_t>(i);
        probe[7] = static_cast<uint8_t>(now);
        probe[8] = static_cast<uint8_t>(now >> 8);
        probe[9] = static_cast<uint8_t>(now >> 16);
        probe[10] = static_cast<uint8_t>(now >> 24);
        const platform::IoResult sent = platform::SendDatagram(m_socket, target.address, m_port, probe);
        if (sent.status == platform::EIoStatus::Done)
        {
            // Moves only on success, so a failed send is tried again on the next pass.
            target.lastProbe = now;
            target.probesSent = target.probesSent.load() + 1;
        }
    }

    bool arrived = false;
    for (;;)
    {
        std::array<uint8_t, kProbeBytes> reply{};
        uint32_t from = 0;
        uint16_t fromPort = 0;
        const platform::IoResult got = platform::ReceiveDatagram(m_socket, reply, from, fromPort);
        if (got.status != platform::EIoStatus::Done)
            break;
        arrived = true;
        // The tick ends at byte 10, so a usable reply has at least 11 bytes.
        if (got.bytes < 11)
            continue;
        const auto index = static_cast<int8_t>(reply[2]);
        if (index < 0 || index >= count)
            continue;
        PingTarget& target = *m_targets[static_cast<size_t>(index)];
        // The index comes from the network, so the sender must also be the target it names.
        if (from != target.address)
            continue;
        const uint32_t sentAt = uint32_t{reply[7]} | (uint32_t{reply[8]} << 8) | (uint32_t{reply[9]} << 16) |
                                (uint32_t{reply[10]} << 24);
        const uint32_t elapsed = platform::Ticks() - sentAt;
        if (elapsed < target.smallestMs.load())
            target.smallestMs = elapsed;
        if (elapsed > target.largestMs.load())
            target.largestMs = elapsed;
        const uint32_t replies = target.repliesReceived.load();
        // Running mean in whole milliseconds: an average of 40 over 3 replies and a new time of 60
        // give (60 + 120) / 4 = 45. It needs the reply count from before this reply.
        target.averageMs = (elapsed + replies * target.averageMs.load()) / (replies + 1);
        target.repliesReceived = replies + 1;
    }

    if (m_callback != nullptr)
    {
        const uint32_t since = platform::Ticks() - m_lastCallback;
        // With replies the callback runs at most every 500 ms; without them it still runs once
        // more than kProbeIntervalMs has passed.
        if ((arrived && since >= 500) || since > kProbeIntervalMs)
        {
            m_lastCallback = platform::Ticks();
            m_callback(0);
        }
    }
}

CPingClient* ResetPingClient()
{
    // Destroying first joins the old thread before a new one starts. Pointers obtained earlier
    // from GetPingClient are invalid afterwards.
    DestroyPingClient();
    g_pingClient = std::make_unique<CPingClient>();
    return g_pingClient.get();
}

void DestroyPingClient()
{
    g_pingClient.reset();
}

CPingClient* GetPingClient()
{
    return g_pingClient.get();
}
