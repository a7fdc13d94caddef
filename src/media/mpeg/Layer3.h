#pragma once

#include "media/mpeg/BitReader.h"

#include <cstdint>

struct MpegFrameHeader;
class CSynthesisFilterBank;

constexpr int32_t kGranuleLines = 576;

// The side information of one granule of one channel.
struct Layer3Granule
{
    int32_t part23Length = 0;
    int32_t bigValues = 0;
    int32_t globalGain = 0;
    int32_t scalefacCompress = 0;
    int32_t windowSwitching = 0;
    int32_t blockType = 0;
    int32_t mixedBlock = 0;
    int32_t tableSelect[3] = {};
    int32_t subblockGain[3] = {};
    int32_t region0Count = 0;
    int32_t region1Count = 0;
    int32_t preflag = 0;
    int32_t scalefacScale = 0;
    int32_t count1Table = 0;
};

struct Layer3SideInfo
{
    int32_t mainDataBegin = 0;
    int32_t privateBits = 0;
    int32_t scfsi[2][4] = {};
    Layer3Granule granules[2][2]; // [granule][channel]
};

// The bytes of main data that earlier frames left: a frame's main data may begin up to 511 bytes before
// the frame itself. Kept as one run of bytes, the oldest first, with zeros after the end so that the bit
// reader's look-ahead stays inside.
class CMainDataReservoir
{
public:
    static constexpr int32_t kKeptBytes = 512;
    static constexpr int32_t kCapacity = 4096;

    void Clear() { m_size = 0; }
    // Drops all but the last kKeptBytes, then appends count bytes from the frame (zeros where the frame's
    // data ends early); returns how many bytes were there before the new ones.
    int32_t Append(CBitReader& frame, int32_t count);
    [[nodiscard]] const uint8_t* Data() const { return m_bytes; }
    [[nodiscard]] int32_t Size() const { return m_size; }

private:
    uint8_t m_bytes[kCapacity + 16] = {};
    int32_t m_size = 0;
};

// Layer III decoding state: the reservoir, the scalefactors that granule 1 may reuse, the overlap halves
// of the inverse MDCT, and the per-granule work arrays (no allocation while decoding).
class CLayer3Decoder
{
public:
    // Opening a stream: the reservoir, the overlap and the scalefactors start empty.
    void Reset();
    // Decodes the frame whose side information starts at the bit reader's position (just after the header
    // and any CRC); bodyBytes is the frame size after those. Writes granules x 576 samples per channel into
    // pcm. False when the frame's main data begins before what the stream has delivered (then it is silent).
    bool Decode(const MpegFrameHeader& header, CBitReader& bits, int32_t bodyBytes,
                CSynthesisFilterBank& synthesis, int16_t* pcm);

    [[nodiscard]] const Layer3SideInfo& SideInfo() const { return m_side; }

private:
    void ReadSideInfo(const MpegFrameHeader& header, CBitReader& bits);
    void ReadScalefactors(const MpegFrameHeader& header, CBitReader& bits, int32_t granule, int32_t channel);
    void ReadHuffman(const MpegFrameHeader& header, CBitReader& bits, const Layer3Granule& g, int32_t channel,
                     uint64_t end);
    void Requantise(const MpegFrameHeader& header, int32_t channel, const Layer3Granule& g);
    void Stereo(const MpegFrameHeader& header, int32_t granule);
    void Reorder(const MpegFrameHeader& header, int32_t channel, const Layer3Granule& g);
    void Antialias(int32_t channel, const Layer3Granule& g);
    void InverseMdct(int32_t channel, const Layer3Granule& g);

    CMainDataReservoir m_reservoir;
    Layer3SideInfo m_side;
    // Long bands 0..21 and short bands 0..12 in three windows.
    int32_t m_scalefacLong[2][22] = {};
    int32_t m_scalefacShort[2][13][3] = {};
    // The largest scalefactor a band's length allows (low sampling frequencies: the intensity position
    // that means "no intensity"), long bands then short bands.
    int32_t m_maxLong[2][22] = {};
    int32_t m_maxShort[2][13] = {};
    int32_t m_preflag[2] = {};
    int32_t m_quantised[2][kGranuleLines] = {};
    int32_t m_nonzero[2] = {kGranuleLines, kGranuleLines};
    alignas(16) float m_lines[2][kGranuleLines] = {};
    alignas(16) float m_overlap[2][kGranuleLines] = {};
    alignas(16) float m_output[2][kGranuleLines] = {}; // [channel][subband x 18 + slot]
};
