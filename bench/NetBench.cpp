// Game-phase receive and send costs: Huffman decoding of 1 MiB of compressed traffic beside zlib's
// inflate of the same traffic, the connection's whole receive path (with and without the object store
// behind it), and the Twofish key stream per MiB.

#include "../tests/support/HuffmanEncoder.h"
#include "net/GameConnection.h"
#include "net/GameStreamCipher.h"
#include "net/HuffmanDecoder.h"
#include "net/NetworkPump.h"
#include "net/PacketDispatcher.h"
#include "net/PacketFramer.h"
#include "net/PacketReader.h"
#include "net/PacketTable.h"
#include "net/ReceivePad.h"
#include "net/ShardSession.h"
#include "platform/Socket.h"
#include "render/CellGrid.h"
#include "render/WorldView.h"
#include "testshard/TestShard.h"
#include "world/ObjectStore.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include <zlib.h>

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kReadSize = 4096; // what one recv typically brings

void PutShort(Bytes& packet, const uint32_t value)
{
    packet.push_back(static_cast<uint8_t>(value >> 8));
    packet.push_back(static_cast<uint8_t>(value));
}

void PutLong(Bytes& packet, const uint32_t value)
{
    PutShort(packet, value >> 16);
    PutShort(packet, value);
}

// Traffic shaped like a busy world: moving mobiles, items, speech, walk acknowledgements.
struct Traffic
{
    Bytes plain;                      // the packets one after another
    Bytes compressed;                 // the same, as the server compresses them
    std::vector<std::size_t> packets; // the length of each packet
};

const Traffic& GameTraffic()
{
    static const Traffic traffic = []
    {
        Traffic result;
        std::mt19937 random(42);
        test_support::CHuffmanEncoder encoder;
        static const char* const kWords[] = {"hail",  "the",  "guard",  "vendor",
                                             "sells", "fine", "swords", "bank"};
        while (encoder.Bytes().size() < kMiB)
        {
            Bytes packet;
            const uint32_t serial = 0x00000100u + random() % 64;
            switch (random() % 5)
            {
            case 0: // a mobile moves
                packet.push_back(0x77);
                PutLong(packet, serial);
                PutShort(packet, 0x0190);
                PutShort(packet, 1400 + random() % 32);
                PutShort(packet, 1600 + random() % 32);
                packet.push_back(0);
                packet.push_back(static_cast<uint8_t>(random() % 8));
                PutShort(packet, 0x83EA);
                packet.push_back(0);
                packet.push_back(1);
                break;
            case 1: // an item on the ground
            {
                packet.push_back(0x1A);
                PutShort(packet, 0);
                PutLong(packet, 0x40000000u | (random() % 4096));
                PutShort(packet, 0x0EED + random() % 16);
                PutShort(packet, 1400 + random() % 32);
                PutShort(packet, 1600 + random() % 32);
                packet.push_back(0);
                break;
            }
            case 2: // speech
            {
                packet.push_back(0x1C);
                PutShort(packet, 0);
                PutLong(packet, serial);
                PutShort(packet, 0x0190);
                packet.push_back(0);
                PutShort(packet, 0x03B2);
                PutShort(packet, 3);
                const char* name = "Someone";
                for (int i = 0; i < 30; ++i)
                    packet.push_back(static_cast<uint8_t>(*name != 0 ? *name++ : 0));
                for (int w = 0, words = 3 + static_cast<int>(random() % 8); w < words; ++w)
                {
                    for (const char* c = kWords[random() % 8]; *c != 0; ++c)
                        packet.push_back(static_cast<uint8_t>(*c));
                    packet.push_back(' ');
                }
                packet.push_back(0);
                break;
            }
            case 3: // walk acknowledgement
                packet = {0x22, static_cast<uint8_t>(random()), 1};
                break;
            default: // mobile hit points
                packet.push_back(0xA1);
                PutLong(packet, serial);
                PutShort(packet, 100);
                PutShort(packet, random() % 101);
                break;
            }
            if (IsVariableLengthPacket(packet[0]))
            {
                packet[1] = static_cast<uint8_t>(packet.size() >> 8);
                packet[2] = static_cast<uint8_t>(packet.size());
            }
            encoder.AddPacket(packet);
            result.plain.insert(result.plain.end(), packet.begin(), packet.end());
            result.packets.push_back(packet.size());
        }
        result.compressed = encoder.Bytes();
        return result;
    }();
    return traffic;
}

void SetCounters(benchmark::State& state, const Traffic& traffic, const std::size_t input)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input));
    state.counters["plain_MiB/s"] = benchmark::Counter(static_cast<double>(traffic.plain.size()) / kMiB,
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.counters["input_bytes"] = static_cast<double>(input);
}

void BM_HuffmanDecode(benchmark::State& state)
{
    const Traffic& traffic = GameTraffic();
    CHuffmanDecoder decoder;
    for (auto _ : state)
    {
        std::size_t packets = 0;
        for (std::size_t at = 0; at < traffic.compressed.size(); at += kReadSize)
        {
            std::span<const uint8_t> read(traffic.compressed.data() + at,
                                          std::min(kReadSize, traffic.compressed.size() - at));
            std::size_t consumed = 0;
            while (decoder.HuffmanDecode(read, consumed) == CHuffmanDecoder::EResult::PacketComplete)
            {
                benchmark::DoNotOptimize(decoder.Packet().data());
                ++packets;
                read = read.subspan(consumed);
            }
        }
        if (packets != traffic.packets.size())
            state.SkipWithError("wrong packet count");
    }
    SetCounters(state, traffic, traffic.compressed.size());
}
BENCHMARK(BM_HuffmanDecode)->Unit(benchmark::kMillisecond);

void BM_GamePhaseFraming(benchmark::State& state)
{
    const Traffic& traffic = GameTraffic();
    CPacketFramer framer;
    framer.SetGamePhase(true);
    for (auto _ : state)
    {
        std::size_t packets = 0;
        for (std::size_t at = 0; at < traffic.compressed.size(); at += kReadSize)
        {
            const std::span<const uint8_t> read(traffic.compressed.data() + at,
                                                std::min(kReadSize, traffic.compressed.size() - at));
            if (!framer.Receive(read))
                break;
            std::span<const uint8_t> packet;
            while (framer.Next(packet) == CPacketFramer::EResult::Packet)
            {
                benchmark::DoNotOptimize(packet.data());
                ++packets;
            }
        }
        if (packets != traffic.packets.size())
            state.SkipWithError("wrong packet count");
    }
    SetCounters(state, traffic, traffic.compressed.size());
}
BENCHMARK(BM_GamePhaseFraming)->Unit(benchmark::kMillisecond);

constexpr uint32_t kLoopback = 0x7F000001u;

// What the socket brings: the traffic with the connection's receive pad on it, ending on a whole pad
// (empty packets make up the length) so that every pass over it lines up with the pad again.
struct PaddedTraffic
{
    CGameConnection* connection = nullptr;
    Bytes socketBytes;
};

// A connection in the game phase to a listener on loopback (which never answers), so that its ciphers
// are keyed as for a server, with its shard session.
PaddedTraffic OpenPaddedConnection(const Traffic& traffic, testshard::CTestShard& shard)
{
    PaddedTraffic result;
    platform::SetLocalIpv4AddressForTests(kLoopback);
    SetConnectionSeed(0);
    if (!shard.Listen())
        return result;
    CGameConnection* const connection = CreateGameConnection();
    (void)CreateShardSession(connection);
    connection->SetSeedMode(1);
    connection->SetGamePhase(true);
    if (!connection->Connect(kLoopback, shard.Port()))
        return result;
    result.socketBytes = traffic.compressed;
    while (result.socketBytes.size() % CReceivePad::kPadSize != 0)
        result.socketBytes.push_back(0xD0); // an end symbol alone: an empty packet, never delivered
    CGameStreamCipher cipher;
    CReceivePad pad;
    if (!cipher.Init(StreamKeyWord(GetConnectionSeed(), 1)) || !pad.Init(cipher.Block()))
        return result;
    pad.Apply(result.socketBytes);
    result.connection = connection;
    return result;
}

void CloseNetwork(testshard::CTestShard& shard)
{
    ShutDownNetwork();
    shard.Stop();
    platform::SetLocalIpv4AddressForTests(std::nullopt);
}

// Feeds the socket bytes as reads of kReadSize, each a pass of the pump: the pad comes off, the packets
// are decoded, cut, passed through the pause queue and dispatched.
bool FeedAllReads(CGameConnection& connection, const Bytes& socketBytes, Bytes& read)
{
    for (std::size_t at = 0; at < socketBytes.size(); at += kReadSize)
    {
        const std::size_t size = std::min(kReadSize, socketBytes.size() - at);
        std::copy_n(socketBytes.begin() + static_cast<std::ptrdiff_t>(at), size, read.begin());
        if (!connection.FeedReceivedBytes({read.data(), size}))
            return false;
    }
    return true;
}

// The whole receive path of the client as it stands: pad, decoder, framer, pause queue and the
// dispatcher with its own table of handlers.
void BM_ReceivePath(benchmark::State& state)
{
    const Traffic& traffic = GameTraffic();
    testshard::CTestShard shard;
    const PaddedTraffic padded = OpenPaddedConnection(traffic, shard);
    if (padded.connection == nullptr)
    {
        state.SkipWithError("no connection");
        CloseNetwork(shard);
        return;
    }
    Bytes read(kReadSize);
    const uint64_t before = padded.connection->m_receiveTotals.packets;
    for (auto _ : state)
        if (!FeedAllReads(*padded.connection, padded.socketBytes, read))
        {
            state.SkipWithError("the connection closed");
            break;
        }
    if (padded.connection->m_receiveTotals.packets - before != traffic.packets.size() * state.iterations())
        state.SkipWithError("wrong packet count");
    SetCounters(state, traffic, padded.socketBytes.size());
    CloseNetwork(shard);
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond);

// The world packets of the traffic, read with the codec and applied to the object store as their
// handlers will: items and mobiles updated, hit points found by serial.
void ApplyWorldItem(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    ObjectUpdateRecord record;
    record.serial = reader.ReadLong();
    record.graphic = reader.ReadShort();
    record.x = static_cast<int16_t>(reader.ReadShort());
    record.y = static_cast<int16_t>(reader.ReadShort());
    record.z = static_cast<int8_t>(reader.ReadByte());
    (void)UpdateObjectFromServer(record);
}

void ApplyMobileMoving(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    ObjectUpdateRecord record;
    record.serial = reader.ReadLong();
    record.graphic = reader.ReadShort();
    record.x = static_cast<int16_t>(reader.ReadShort());
    record.y = static_cast<int16_t>(reader.ReadShort());
    record.z = static_cast<int8_t>(reader.ReadByte());
    record.direction = reader.ReadByte();
    record.hue = reader.ReadShort();
    record.statusFlags = reader.ReadByte();
    (void)UpdateObjectFromServer(record);
}

void ApplyUpdateHits(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    benchmark::DoNotOptimize(FindObjectBySerial(reader.ReadLong()));
}

// Flat land and no tile data: every item is a plain item.
class CEmptyTerrainSource final : public ITerrainSource
{
public:
    std::span<const uint8_t> GetMapBlock(int32_t, int32_t) override { return m_block; }
    std::span<const uint8_t> GetStaticsBlock(int32_t, int32_t) override { return {}; }
    std::span<const uint8_t> GetArtRecord(uint32_t) override { return {}; }
    LandTileInfo GetLandTileInfo(uint16_t) override { return {}; }
    StaticTileInfo GetStaticTileInfo(uint16_t) override { return {}; }

private:
    std::vector<uint8_t> m_block = std::vector<uint8_t>(kMapBlockBytes, 0);
};

// The same path with the world packets applied to the object store: some 4,000 items and 64 mobiles
// keep being updated around the view centre.
void BM_ReceivePathWorldUpdates(benchmark::State& state)
{
    const Traffic& traffic = GameTraffic();
    CEmptyTerrainSource terrain;
    SetTerrainSource(&terrain);
    InitWorldView();
    InitTerrainState();
    SetTickTime(100000, 100);
    InitWorldStore();
    SetViewCentre(1416, 1616, 0);
    (void)CreatePlayerMobile(0x1000, 400);
    const PacketHandler saved[] = {SetPacketHandlerForTests(0x1A, &ApplyWorldItem),
                                   SetPacketHandlerForTests(0x77, &ApplyMobileMoving),
                                   SetPacketHandlerForTests(0xA1, &ApplyUpdateHits)};
    testshard::CTestShard shard;
    const PaddedTraffic padded = OpenPaddedConnection(traffic, shard);
    Bytes read(kReadSize);
    for (auto _ : state)
        if (padded.connection == nullptr || !FeedAllReads(*padded.connection, padded.socketBytes, read))
        {
            state.SkipWithError("the connection closed");
            break;
        }
    SetCounters(state, traffic, padded.socketBytes.size());
    CloseNetwork(shard);
    (void)SetPacketHandlerForTests(0x1A, saved[0]);
    (void)SetPacketHandlerForTests(0x77, saved[1]);
    (void)SetPacketHandlerForTests(0xA1, saved[2]);
    ShutdownWorldStore();
    ClearCellGrid();
    InitTerrainState();
    SetTerrainSource(nullptr);
}
BENCHMARK(BM_ReceivePathWorldUpdates)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateSameTraffic(benchmark::State& state)
{
    const Traffic& traffic = GameTraffic();
    Bytes deflated(compressBound(static_cast<uLong>(traffic.plain.size())));
    uLongf deflatedSize = static_cast<uLongf>(deflated.size());
    if (compress2(deflated.data(), &deflatedSize, traffic.plain.data(),
                  static_cast<uLong>(traffic.plain.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    {
        state.SkipWithError("deflate failed");
        return;
    }
    Bytes inflated(traffic.plain.size());
    for (auto _ : state)
    {
        uLongf size = static_cast<uLongf>(inflated.size());
        if (uncompress(inflated.data(), &size, deflated.data(), deflatedSize) != Z_OK ||
            size != inflated.size())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(inflated.data());
    }
    SetCounters(state, traffic, deflatedSize);
}
BENCHMARK(BM_ZlibInflateSameTraffic)->Unit(benchmark::kMillisecond);

void BM_GameStreamCipher(benchmark::State& state)
{
    Bytes bytes(kMiB, 0x5A);
    CGameStreamCipher cipher;
    if (!cipher.Init(StreamKeyWord(0x7F000001, 1)))
    {
        state.SkipWithError("no cipher");
        return;
    }
    for (auto _ : state)
    {
        cipher.Encipher(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_GameStreamCipher)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
