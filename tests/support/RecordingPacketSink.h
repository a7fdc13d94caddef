#pragma once

#include "net/GameConnection.h"

#include <cstdint>
#include <span>
#include <vector>

namespace testsupport
{

// Stands in for the connection while it lives: every packet sent is kept, in order.
class CRecordingPacketSink : public IPacketSink
{
public:
    CRecordingPacketSink() { SetPacketSink(this); }
    ~CRecordingPacketSink() override { SetPacketSink(nullptr); }
    CRecordingPacketSink(const CRecordingPacketSink&) = delete;
    CRecordingPacketSink& operator=(const CRecordingPacketSink&) = delete;

    [[nodiscard]] bool IsOpen() const override { return open; }
    bool Send(std::span<const uint8_t> packet) override
    {
        sent.emplace_back(packet.begin(), packet.end());
        return true;
    }

    bool open = true;
    std::vector<std::vector<uint8_t>> sent;
};

} // namespace testsupport
