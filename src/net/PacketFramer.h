#pragma once

#include "net/HuffmanDecoder.h"
#include "net/NetLimits.h"
#include "net/PacketTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// Cuts the bytes received on one connection into complete packets by the packet-length table.
// Login phase: the bytes are packets as they stand. Game phase: they are the decoder's stream (the
// receive pad already removed), and each decoded packet must be exactly one packet of the table.
// Bytes arrive in any chunks; the packets that come out do not depend on how the bytes were split.
// A broken stream (an id without a row, a declared length below 3, a length that does not match the
// decoded packet or cannot fit the buffers, more bytes than the buffer holds) is reported once and
// then for good; the connection treats it as lost.
class CPacketFramer
{
public:
    enum class EResult
    {
        NeedMore, // no complete packet yet
        Packet,   // a packet was cut
        Error,    // the stream is broken; see Error()
    };

    enum class EError
    {
        None,
        UnknownId,       // an id without a row of the table
        LengthTooShort,  // a variable-length packet that declares fewer than 3 bytes
        LengthTooLong,   // a packet that can never fit the buffer
        LengthMismatch,  // game phase: the decoded packet is not as long as its id says
        BufferFull,      // more bytes received than the buffer holds
        DecoderOverflow, // game phase: a packet outgrew the decoder's output
    };

    explicit CPacketFramer(std::size_t rawCapacity = kRawReceiveBufferSize,
                           std::size_t decodedCapacity = kDecompressedBufferSize);

    // Appends received bytes. False (and the stream broken) when they do not fit; FreeSpace tells
    // how many fit.
    [[nodiscard]] bool Receive(std::span<const uint8_t> bytes);
    [[nodiscard]] std::size_t FreeSpace() const;

    // The next complete packet, valid until the next call of Next or Receive. Here in the header, with the
    // game phase's cutting, because the receive loop calls it for every packet.
    [[nodiscard]] EResult Next(std::span<const uint8_t>& packet)
    {
        packet = {};
        if (m_error != EError::None)
            return EResult::Error;
        return m_gamePhase ? NextGamePacket(packet) : NextLoginPacket(packet);
    }

    // Later bytes, and those not yet cut, are game-phase stream.
    void SetGamePhase(bool on) { m_gamePhase = on; }
    [[nodiscard]] bool IsGamePhase() const { return m_gamePhase; }

    [[nodiscard]] EError Error() const { return m_error; }
    [[nodiscard]] static const char* ErrorText(EError error);

    // Empties the buffers and clears the error and the phase (a new connection).
    void Reset();

private:
    [[nodiscard]] EResult Fail(EError error);
    [[nodiscard]] EResult NextLoginPacket(std::span<const uint8_t>& packet);
    [[nodiscard]] EResult NextGamePacket(std::span<const uint8_t>& packet)
    {
        for (;;)
        {
            std::size_t consumed = 0;
            const CHuffmanDecoder::EResult result =
                m_decoder.HuffmanDecode({m_raw.get() + m_start, m_end - m_start}, consumed);
            m_start += consumed;
            if (m_start == m_end)
                m_start = m_end = 0;
            if (result == CHuffmanDecoder::EResult::NeedMore)
                return EResult::NeedMore;
            if (result == CHuffmanDecoder::EResult::Overflow)
                return Fail(EError::DecoderOverflow);

            const std::span<const uint8_t> decoded = m_decoder.Packet();
            if (decoded.empty())
                continue; // two end symbols in a row: nothing to deliver
            const uint8_t id = decoded[0];
            if (!HasPacketTableRow(id))
                return Fail(EError::UnknownId);
            if (IsVariableLengthPacket(id))
            {
                if (decoded.size() < kVariableHeaderSize)
                    return Fail(EError::LengthMismatch);
                if (GetPacketLength(decoded) < kVariableHeaderSize)
                    return Fail(EError::LengthTooShort);
            }
            const std::size_t length = GetPacketLength(decoded);
            if (length > m_decodedCapacity)
                return Fail(EError::LengthTooLong);
            if (length != decoded.size())
                return Fail(EError::LengthMismatch);
            packet = decoded;
            return EResult::Packet;
        }
    }
    void Compact();

    std::unique_ptr<uint8_t[]> m_raw;
    std::size_t m_capacity;
    std::size_t m_start = 0; // first byte not yet cut or decoded
    std::size_t m_end = 0;   // one past the last byte received
    CHuffmanDecoder m_decoder;
    std::size_t m_decodedCapacity;
    bool m_gamePhase = false;
    EError m_error = EError::None;
};
