/*
 * Decodes Layer III frames to PCM. Each frame's main data goes into a byte reservoir, since a
 * granule's bits may begin in earlier frames. Per granule, both channels pass through
 * scalefactors, Huffman decoding and requantisation; then come joint stereo, reordering, alias
 * reduction, the inverse MDCT and the integer synthesis, in that order. The steps hand on their
 * lines in m_lines, and m_nonzero bounds the lines that may be nonzero, so a step that spreads
 * energy upwards must raise it. Reservoir, overlap and scalefactors live on between calls, so
 * frames must arrive in stream order.
 */
#include "media/mpeg/Layer3.h"

#include "media/mpeg/Layer3Huffman.h"
#include "media/mpeg/Layer3Tables.h"
#include "media/mpeg/MpegHeader.h"
#include "media/mpeg/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{

constexpr int32_t kMaxQuantised = 8206;  // 15 + the 13 linbits' largest value
constexpr int32_t kExponentOffset = 402; // quarter powers of two from -402 to 45

// Tables computed once at start-up, so that the inner loops only multiply and add.
struct Layer3Constants
{
    float power43[kMaxQuantised + 1];
    float quarterPowers[kExponentOffset + 46];
    // The alias-reduction butterflies.
    float cs[8];
    float ca[8];
    // The 36-point inverse MDCT as an 18-point DCT-IV, and the windows of block types 0, 1, 3 (index 2 is
    // the short window in its first 12 entries).
    float dct18[18][18];
    // The entries of the short window from 12 on stay zero and are not used.
    float windows[4][36];
    // The 12-point inverse MDCT of a short window.
    float imdct12[12][6];
    // Intensity stereo of MPEG-1: left and right factors of positions 0..6.
    float intensityLeft[7];
    float intensityRight[7];
};

Layer3Constants BuildLayer3Constants()
{
    // Zeroed first, because the loops below do not fill every entry of the window table.
    Layer3Constants t{};
    for (int32_t i = 0; i <= kMaxQuantised; ++i)
        t.power43[i] = static_cast<float>(std::pow(static_cast<double>(i), 4.0 / 3.0));
    // Entry 402 is 2^0 = 1 and entry 406 is 2, as four quarter powers double the value.
    for (int32_t q = 0; q < kExponentOffset + 46; ++q)
        t.quarterPowers[q] = static_cast<float>(std::exp2((q - kExponentOffset) / 4.0));
    constexpr double kAlias[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
    for (int32_t i = 0; i < 8; ++i)
    {
        // Dividing by the root makes cs^2 + ca^2 = 1, so each butterfly is a rotation and keeps
        // the energy. For -0.6 the root is about 1.166, which gives cs 0.857 and ca -0.514.
        const double root = std::sqrt(1.0 + kAlias[i] * kAlias[i]);
        t.cs[i] = static_cast<float>(1.0 / root);
        t.ca[i] = static_cast<float>(kAlias[i] / root);
    }
    const double pi = std::numbers::pi;
    for (int32_t j = 0; j < 18; ++j)
        for (int32_t k = 0; k < 18; ++k)
            t.dct18[j][k] = static_cast<float>(std::cos(pi / 72.0 * (2 * j + 1) * (2 * k + 1)));
    for (int32_t i = 0; i < 36; ++i)
    {
        const auto longWindow = static_cast<float>(std::sin(pi / 36.0 * (i + 0.5)));
        t.windows[0][i] = longWindow;
        // The start window leads from long to short blocks: the long rise, ones for 18 to 23, the
        // falling half of a short window for 24 to 29, then zeros. The stop window below is its
        // mirror image.
        float start = 0.0f;
        if (i < 18)
            start = longWindow;
        else if (i < 24)
            start = 1.0f;
        else if (i < 30)
            start = static_cast<float>(std::sin(pi / 12.0 * (i - 18 + 0.5)));
        t.windows[1][i] = start;
        float stop = 0.0f;
        if (i >= 18)
            stop = longWindow;
        else if (i >= 12)
            stop = 1.0f;
        else if (i >= 6)
            stop = static_cast<float>(std::sin(pi / 12.0 * (i - 6 + 0.5)));
        t.windows[3][i] = stop;
        if (i < 12)
            t.windows[2][i] = static_cast<float>(std::sin(pi / 12.0 * (i + 0.5)));
    }
    for (int32_t i = 0; i < 12; ++i)
        for (int32_t k = 0; k < 6; ++k)
            t.imdct12[i][k] = static_cast<float>(std::cos(pi / 24.0 * (2 * i + 1 + 6) * (2 * k + 1)));
    for (int32_t p = 0; p < 7; ++p)
    {
        // At position 6 the angle is pi / 2, where the tangent has no finite value, so the limit
        // is set by hand: all left. Position 3 has a ratio of 1 and gives each side one half.
        if (p == 6)
        {
            t.intensityLeft[p] = 1.0f;
            t.intensityRight[p] = 0.0f;
            continue;
        }
        const double ratio = std::tan(p * pi / 12.0);
        t.intensityLeft[p] = static_cast<float>(ratio / (1.0 + ratio));
        t.intensityRight[p] = static_cast<float>(1.0 / (1.0 + ratio));
    }
    return t;
}

// Filled during static initialisation, so static initialisers in other translation units must not
// depend on it.
const Layer3Constants g_layer3 = BuildLayer3Constants();

int32_t SampleRateIndex(const MpegFrameHeader& header)
{
    // The band tables stand in groups of three per value of lowSamplingFrequency: samplingIndex 2
    // with a value of 1 gives index 5.
    return header.samplingIndex + 3 * header.lowSamplingFrequency;
}

bool IsShortBlock(const Layer3Granule& g)
{
    return g.windowSwitching != 0 && g.blockType == 2;
}

// The long bands that a mixed block keeps below line 36.
int32_t MixedLongBands(const MpegFrameHeader& header)
{
    // ReadScalefactors reads the same numbers of long scalefactors for mixed blocks, 8 and 6, so
    // the two must change together.
    return header.lowSamplingFrequency != 0 ? 6 : 8;
}

float QuarterPower(int32_t exponent)
{
    // The highest exponent comes from a global gain of 255: 255 - 210 = 45. The clamp keeps any
    // sum of gains and scalefactors inside the table.
    return g_layer3.quarterPowers[std::clamp(exponent, -kExponentOffset, 45) + kExponentOffset];
}

// A subband value for the integer synthesis: times 16384, rounded to the nearest (ties to even), clamped.
int16_t ToSubbandInteger(float value)
{
    // The float adder rounds ties to even, exactly below 2^22; clamped first.
    constexpr float kRound = 12582912.0f;
    // The sum with 1.5 x 2^23 lands where neighbouring floats are 1 apart, so adding rounds and
    // subtracting restores the size: 2.5 becomes 2 and 3.5 becomes 4. A compiler option that lets
    // float sums be regrouped would remove the rounding.
    const float clamped = std::min(std::max(value * 16384.0f, -32768.0f), 32767.0f);
    return static_cast<int16_t>((clamped + kRound) - kRound);
}

} // namespace

// Appends count bytes of the frame and returns the offset at which they start, from which Decode
// counts back by mainDataBegin. The copy works on whole bytes, so the reader must stand on a byte
// boundary.
int32_t CMainDataReservoir::Append(CBitReader& frame, int32_t count)
{
    // Only the newest kKeptBytes are kept. This must come before the offset is taken, as the move
    // shifts all older data; source and target may overlap, hence memmove.
    if (m_size > kKeptBytes)
    {
        std::memmove(m_bytes, m_bytes + m_size - kKeptBytes, kKeptBytes);
        m_size = kKeptBytes;
    }
    const int32_t before = m_size;
    // A body shorter than its side information gives a negative count, which becomes 0.
    count = std::clamp(count, 0, kCapacity - m_size);
    const uint64_t at = frame.Position() / 8;
    const size_t available = at < frame.Size() ? frame.Size() - static_cast<size_t>(at) : 0;
    const auto copied = static_cast<int32_t>(std::min<size_t>(available, static_cast<size_t>(count)));
    if (copied > 0)
        std::memcpy(m_bytes + m_size, frame.Data() + at, static_cast<size_t>(copied));
    // Bytes that a cut frame lacks become zeros, so the offsets of later frames stay right. The 16
    // further zeros are not counted in m_size, and m_bytes must have room for them behind
    // kCapacity.
    std::memset(m_bytes + m_size + copied, 0, static_cast<size_t>(count - copied) + 16);
    m_size += count;
    frame.Skip(8 * static_cast<uint64_t>(count));
    return before;
}

// Needed whenever the stream is not continued, for instance after a seek: otherwise the old
// overlap would sound in the new audio and scalefactors could be reused across the gap.
void CLayer3Decoder::Reset()
{
    m_reservoir.Clear();
    std::memset(m_overlap, 0, sizeof m_overlap);
    std::memset(m_scalefacLong, 0, sizeof m_scalefacLong);
    std::memset(m_scalefacShort, 0, sizeof m_scalefacShort);
    m_nonzero[0] = m_nonzero[1] = kGranuleLines;
}

// Reads the fields in bitstream order into m_side; a changed order or width would shift every
// field after it. The low sampling frequencies have one granule, a shorter back pointer, no scfsi
// and no preflag bit.
void CLayer3Decoder::ReadSideInfo(const MpegFrameHeader& header, CBitReader& bits)
{
    const bool lsf = header.lowSamplingFrequency != 0;
    const int32_t channels = header.channels;
    m_side.mainDataBegin = static_cast<int32_t>(bits.Get(lsf ? 8 : 9));
    m_side.privateBits =
        static_cast<int32_t>(bits.Get(lsf ? (channels == 1 ? 1 : 2) : (channels == 1 ? 5 : 3)));
    if (!lsf)
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t band = 0; band < 4; ++band)
                m_side.scfsi[c][band] = static_cast<int32_t>(bits.Get(1));
    for (int32_t gr = 0; gr < (lsf ? 1 : 2); ++gr)
        for (int32_t c = 0; c < channels; ++c)
        {
            Layer3Granule& g = m_side.granules[gr][c];
            // Reset first, since some fields are not sent in every case: preflag at the low
            // sampling frequencies, or the third table with window switching.
            g = Layer3Granule{};
            g.part23Length = static_cast<int32_t>(bits.Get(12));
            // The 9 bits can say up to 511 pairs, but a granule only has room for half its lines;
            // the limit keeps ReadHuffman inside its array.
            g.bigValues = std::min(static_cast<int32_t>(bits.Get(9)), kGranuleLines / 2);
            g.globalGain = static_cast<int32_t>(bits.Get(8));
            g.scalefacCompress = static_cast<int32_t>(bits.Get(lsf ? 9 : 4));
            g.windowSwitching = static_cast<int32_t>(bits.Get(1));
            if (g.windowSwitching != 0)
            {
                g.blockType = static_cast<int32_t>(bits.Get(2));
                g.mixedBlock = static_cast<int32_t>(bits.Get(1));
                g.tableSelect[0] = static_cast<int32_t>(bits.Get(5));
                g.tableSelect[1] = static_cast<int32_t>(bits.Get(5));
                for (int32_t w = 0; w < 3; ++w)
                    g.subblockGain[w] = static_cast<int32_t>(bits.Get(3));
                // With window switching the region sizes are implied. The two counts sum to 20, so
                // region 2 would start at band 20 + 2 = 22, the end of the lines, and stays empty;
                // that is why only two tables were read.
                g.region0Count = g.blockType == 2 && g.mixedBlock == 0 ? 8 : 7;
                g.region1Count = 20 - g.region0Count;
            }
            else
            {
                for (int32_t r = 0; r < 3; ++r)
                    g.tableSelect[r] = static_cast<int32_t>(bits.Get(5));
                g.region0Count = static_cast<int32_t>(bits.Get(4));
                g.region1Count = static_cast<int32_t>(bits.Get(3));
            }
            if (!lsf)
                g.preflag = static_cast<int32_t>(bits.Get(1));
            g.scalefacScale = static_cast<int32_t>(bits.Get(1));
            g.count1Table = static_cast<int32_t>(bits.Get(1));
        }
}

// Decodes one frame and returns whether the reservoir reached back far enough for its main data. A
// frame that cannot be decoded still writes its full length of PCM, so the output keeps its
// timing.
bool CLayer3Decoder::Decode(const MpegFrameHeader& header, CBitReader& bits, int32_t bodyBytes,
                            CSynthesisFilterBank& synthesis, int16_t* pcm)
{
    const bool lsf = header.lowSamplingFrequency != 0;
    const int32_t channels = header.channels;
    const int32_t granules = lsf ? 1 : 2;
    const int32_t sideBytes = lsf ? (channels == 1 ? 9 : 17) : (channels == 1 ? 17 : 32);
    ReadSideInfo(header, bits);
    // Done even when this frame turns out to be undecodable, because following frames may point
    // back into its bytes.
    const int32_t before = m_reservoir.Append(bits, bodyBytes - sideBytes);
    // With 100 bytes held and a back pointer of 300 the start is -200: the data lies before the
    // reservoir, as happens when decoding begins in mid-stream.
    const int32_t start = before - m_side.mainDataBegin;
    // Window switching with block type 0 is forbidden: such a frame is not decoded either.
    bool silent = start < 0;
    for (int32_t gr = 0; gr < granules; ++gr)
        for (int32_t c = 0; c < channels; ++c)
            if (m_side.granules[gr][c].windowSwitching != 0 && m_side.granules[gr][c].blockType == 0)
                silent = true;
    CBitReader main(m_reservoir.Data(), static_cast<size_t>(m_reservoir.Size()));
    uint64_t position = 8 * static_cast<uint64_t>(std::max(start, 0));
    alignas(16) int16_t slot[2][kSubbands];
    for (int32_t gr = 0; gr < granules; ++gr)
    {
        for (int32_t c = 0; c < channels; ++c)
        {
            const Layer3Granule& g = m_side.granules[gr][c];
            if (silent)
            {
                // Zero lines still go through InverseMdct, which plays out the overlap of the
                // granule before and so fades instead of cutting off.
                std::memset(m_lines[c], 0, sizeof m_lines[c]);
                m_nonzero[c] = 0;
                continue;
            }
            // Each channel starts where part23Length puts it, not where the reader stopped, so a
            // damaged channel or padding does not shift the next one.
            main.SetPosition(position);
            // The length covers scalefactors and Huffman data together, hence it counts from
            // before the scalefactors.
            const uint64_t end = position + static_cast<uint64_t>(g.part23Length);
            ReadScalefactors(header, main, gr, c);
            ReadHuffman(header, main, g, c, end);
            Requantise(header, c, g);
            position = end;
        }
        // Joint stereo needs the requantised lines of both channels, so the channel loop is split
        // here. It also comes before Reorder, because it addresses the lines window by window.
        if (!silent)
            Stereo(header, gr);
        for (int32_t c = 0; c < channels; ++c)
        {
            const Layer3Granule& g = m_side.granules[gr][c];
            if (!silent)
            {
                Reorder(header, c, g);
                Antialias(c, g);
            }
            InverseMdct(c, g);
        }
        // The inverse MDCT leaves 18 successive samples per subband, while the synthesis takes one
        // sample of all 32 subbands; this loop turns the order round.
        for (int32_t t = 0; t < 18; ++t)
        {
            for (int32_t c = 0; c < channels; ++c)
                for (int32_t sb = 0; sb < kSubbands; ++sb)
                    slot[c][sb] = ToSubbandInteger(m_output[c][sb * 18 + t]);
            synthesis.SynthesizeInteger(pcm, slot[0], channels);
            pcm += channels * kSubbands;
        }
    }
    return start >= 0;
}

// Fills the channel's scalefactors, along with the values that mark an illegal intensity position,
// which Stereo compares against. Bands that the block type does not use keep older values.
void CLayer3Decoder::ReadScalefactors(const MpegFrameHeader& header, CBitReader& bits, int32_t granule,
                                      int32_t channel)
{
    const Layer3Granule& g = m_side.granules[granule][channel];
    int32_t* longs = m_scalefacLong[channel];
    int32_t(*shorts)[3] = m_scalefacShort[channel];
    if (header.lowSamplingFrequency == 0)
    {
        const Layer3SlenPair slen = Layer3Slen(g.scalefacCompress);
        // In MPEG-1 position 7 is the illegal one; 0 to 6 index the intensity tables.
        std::fill(std::begin(m_maxLong[channel]), std::end(m_maxLong[channel]), 7);
        std::fill(std::begin(m_maxShort[channel]), std::end(m_maxShort[channel]), 7);
        m_preflag[channel] = g.preflag;
        if (IsShortBlock(g))
        {
            int32_t firstShort = 0;
            if (g.mixedBlock != 0)
            {
                // A mixed block sends 8 long bands and then short bands from 3 on, as the three
                // lowest short bands cover the same lines.
                for (int32_t sfb = 0; sfb < 8; ++sfb)
                    longs[sfb] = static_cast<int32_t>(bits.Get(slen.slen1));
                firstShort = 3;
            }
            for (int32_t sfb = firstShort; sfb < 12; ++sfb)
                for (int32_t w = 0; w < 3; ++w)
                    shorts[sfb][w] = static_cast<int32_t>(bits.Get(sfb < 6 ? slen.slen1 : slen.slen2));
            // The top short band has no scalefactor in the stream; zero means that only the gains
            // act on it.
            shorts[12][0] = shorts[12][1] = shorts[12][2] = 0;
            return;
        }
        constexpr int32_t kGroups[5] = {0, 6, 11, 16, 21};
        for (int32_t group = 0; group < 4; ++group)
        {
            // This works only because m_scalefacLong is not cleared between the granules.
            if (granule == 1 && m_side.scfsi[channel][group] != 0)
                continue; // granule 0's values stand
            for (int32_t sfb = kGroups[group]; sfb < kGroups[group + 1]; ++sfb)
                longs[sfb] = static_cast<int32_t>(bits.Get(group < 2 ? slen.slen1 : slen.slen2));
        }
        longs[21] = 0;
        return;
    }

    // 13818-3: four partitions whose lengths and counts scalefac_compress gives.
    int32_t compress = g.scalefacCompress;
    int32_t slen[4] = {};
    int32_t table = 0;
    m_preflag[channel] = 0;
    const bool intensityRight =
        channel == 1 && header.mode == kMpegModeJointStereo && (header.modeExtension & 1) != 0;
    if (!intensityRight)
    {
        if (compress < 400)
        {
            // For 250 the upper part is 15 and the low four bits are 10, which gives the lengths
            // 3, 0, 2, 2.
            slen[0] = (compress >> 4) / 5;
            slen[1] = (compress >> 4) % 5;
            slen[2] = (compress & 15) >> 2;
            slen[3] = compress & 3;
        }
        else if (compress < 500)
        {
            compress -= 400;
            // For 450 the remainder is 50, which gives the lengths 2, 2, 2 and an unused fourth
            // partition.
            slen[0] = (compress >> 2) / 5;
            slen[1] = (compress >> 2) % 5;
            slen[2] = compress & 3;
            table = 1;
        }
        else
        {
            compress -= 500;
            slen[0] = compress / 3;
            slen[1] = compress % 3;
            table = 2;
            // These streams have no preflag bit; this range of the code implies it.
            m_preflag[channel] = 1;
        }
    }
    else
    {
        // The lowest bit is not part of the lengths here: Stereo takes it to choose the base of
        // the intensity ratios. A code of 200 thus becomes 100 and gives the lengths 2, 4, 4.
        compress >>= 1;
        if (compress < 180)
        {
            slen[0] = compress / 36;
            slen[1] = (compress % 36) / 6;
            slen[2] = (compress % 36) % 6;
            table = 3;
        }
        else if (compress < 244)
        {
            compress -= 180;
            slen[0] = (compress & 63) >> 4;
            slen[1] = (compress & 15) >> 2;
            slen[2] = compress & 3;
            table = 4;
        }
        else
        {
            compress -= 244;
            slen[0] = compress / 3;
            slen[1] = compress % 3;
            table = 5;
        }
    }
    const int32_t kind = IsShortBlock(g) ? (g.mixedBlock != 0 ? 2 : 1) : 0;
    const int32_t* counts = Layer3PartitionCounts(table, kind);
    int32_t values[39] = {};
    int32_t maxima[39] = {};
    int32_t n = 0;
    for (int32_t p = 0; p < 4; ++p)
        for (int32_t i = 0; i < counts[p] && n < 39; ++i, ++n)
        {
            values[n] = static_cast<int32_t>(bits.Get(slen[p]));
            // All bits set marks the illegal position: 3 bits give 7. It is kept per value, since
            // the partitions differ in length.
            maxima[n] = (1 << slen[p]) - 1;
        }
    int32_t at = 0;
    if (kind == 0)
    {
        for (int32_t sfb = 0; sfb < 21; ++sfb, ++at)
        {
            longs[sfb] = values[at];
            m_maxLong[channel][sfb] = maxima[at];
        }
        longs[21] = 0;
        m_maxLong[channel][21] = m_maxLong[channel][20];
        return;
    }
    int32_t firstShort = 0;
    if (kind == 2)
    {
        for (int32_t sfb = 0; sfb < 6; ++sfb, ++at)
        {
            longs[sfb] = values[at];
            m_maxLong[channel][sfb] = maxima[at];
        }
        // Six long bands at these sampling frequencies, then short bands from 3 on.
        firstShort = 3;
    }
    for (int32_t sfb = firstShort; sfb < 12; ++sfb)
    {
        for (int32_t w = 0; w < 3; ++w, ++at)
            shorts[sfb][w] = values[at];
        // One maximum serves all three windows, since Stereo looks it up per band.
        m_maxShort[channel][sfb] = maxima[at - 1];
    }
    shorts[12][0] = shorts[12][1] = shorts[12][2] = 0;
    m_maxShort[channel][12] = m_maxShort[channel][11];
}

// Decodes the granule into m_quantised: first pairs from up to three regions, each with its own
// table, then quadruples of values up to 1 until the bits run out. Everything behind the last
// decoded line is set to zero, and m_nonzero records where that starts.
void CLayer3Decoder::ReadHuffman(const MpegFrameHeader& header, CBitReader& bits, const Layer3Granule& g,
                                 int32_t channel, uint64_t end)
{
    int32_t* q = m_quantised[channel];
    const Layer3BandTable& bands = Layer3Bands(SampleRateIndex(header));
    int32_t region1 = 36;
    int32_t region2 = kGranuleLines;
    if (!IsShortBlock(g))
    {
        // The counts in the stream are one less than the number of bands. They can sum to 15 + 7 +
        // 2 = 24, beyond the last boundary, hence the limit of 22.
        region1 = bands.longBands[std::min(g.region0Count + 1, 22)];
        region2 = bands.longBands[std::min(g.region0Count + g.region1Count + 2, 22)];
    }
    const int32_t bigLines = 2 * g.bigValues;
    // Regions end where the big values end: with 50 pairs in a short block the limits are 36, 100
    // and 100, so the third region is empty.
    const int32_t limits[3] = {std::min(region1, bigLines), std::min(region2, bigLines), bigLines};
    int32_t i = 0;
    for (int32_t region = 0; region < 3; ++region)
    {
        const int32_t table = g.tableSelect[region];
        const HuffmanSourceTable& source = Layer3HuffmanSource(table);
        const int32_t limit = limits[region];
        if (source.size == 0)
        {
            // Table 0 holds only zeros and reads nothing (as do the unused tables 4 and 14).
            for (; i < limit; ++i)
                q[i] = 0;
            continue;
        }
        const HuffmanLookup& lookup = Layer3HuffmanLookup(table);
        const int32_t linbits = source.linbits;
        for (; i < limit; i += 2)
        {
            // One look-ahead word holds the code, both escapes and both signs (at most 47 bits).
            const uint64_t word = bits.Peek64();
            int32_t used = 0;
            const int32_t value = DecodeHuffman(lookup, word, used);
            // No code matches: the lines decoded so far are kept and the rest of the granule is
            // silent.
            if (value < 0)
            {
                m_nonzero[channel] = i;
                std::fill(q + i, q + kGranuleLines, 0);
                return;
            }
            // Takes bits from the look-ahead word without moving the reader. n must be at least 1,
            // as a shift by 64 is undefined; this is why linbits is tested before each call.
            const auto take = [&](int32_t n)
            {
                const auto v = static_cast<int32_t>((word << used) >> (64 - n));
                used += n;
                return v;
            };
            // The pair is packed as x in the high and y in the low four bits. The stream then
            // gives the escape of x, the sign of x, the escape of y and the sign of y; a zero has
            // no sign bit. With 4 linbits holding 5, an x of 15 becomes 20.
            int32_t x = value >> 4;
            int32_t y = value & 15;
            if (linbits != 0 && x == 15)
                x += take(linbits);
            if (x != 0 && take(1) != 0)
                x = -x;
            if (linbits != 0 && y == 15)
                y += take(linbits);
            if (y != 0 && take(1) != 0)
                y = -y;
            bits.Skip(static_cast<uint64_t>(used));
            q[i] = x;
            q[i + 1] = y;
        }
    }
    const HuffmanLookup& quads = Layer3QuadLookup(g.count1Table);
    // The number of quadruples is not sent: they go on until the granule's bits or its lines are
    // used up.
    while (i + 4 <= kGranuleLines && bits.Position() < end)
    {
        const uint64_t word = bits.Peek64();
        int32_t used = 0;
        const int32_t value = DecodeHuffman(quads, word, used);
        if (value < 0)
            break;
        int32_t four[4] = {(value >> 3) & 1, (value >> 2) & 1, (value >> 1) & 1, value & 1};
        // The sign bits follow in line order; used only advances for a nonzero value, because the
        // test stops early at zero.
        for (int32_t& v : four)
            if (v != 0 && ((word << used++) >> 63) != 0)
                v = -v;
        bits.Skip(static_cast<uint64_t>(used));
        if (bits.Position() > end)
            break; // the last quadruple ran past the granule's bits: it is dropped
        for (int32_t k = 0; k < 4; ++k)
            q[i + k] = four[k];
        i += 4;
    }
    m_nonzero[channel] = i;
    std::fill(q + i, q + kGranuleLines, 0);
}

// Each line becomes sign(q) x |q|^(4/3) x 2^(exponent / 4), with one exponent per band, or per
// band and window for short blocks.
void CLayer3Decoder::Requantise(const MpegFrameHeader& header, int32_t channel, const Layer3Granule& g)
{
    const int32_t* q = m_quantised[channel];
    float* xr = m_lines[channel];
    const int32_t nonzero = m_nonzero[channel];
    std::fill(xr, xr + kGranuleLines, 0.0f);
    const Layer3BandTable& bands = Layer3Bands(SampleRateIndex(header));
    // A global gain of 210 with all scalefactors at zero gives a factor of 1.
    const int32_t gain = g.globalGain - 210;
    // A scalefactor of 3 lowers the exponent by 6 with the small step and by 12 with the large
    // one, the latter being a factor of 1/8.
    const int32_t shift = g.scalefacScale != 0 ? 4 : 2; // quarter powers per scalefactor step
    const auto put = [&](int32_t from, int32_t to, float factor)
    {
        to = std::min(to, nonzero);
        for (int32_t i = from; i < to; ++i)
        {
            const int32_t v = q[i];
            const float magnitude = g_layer3.power43[std::min(v < 0 ? -v : v, kMaxQuantised)] * factor;
            xr[i] = v < 0 ? -magnitude : magnitude;
        }
    };
    int32_t longBands = 22;
    // Band 13 is one past the last short band, so the second loop does nothing for long blocks.
    int32_t firstShort = 13;
    if (IsShortBlock(g))
    {
        longBands = g.mixedBlock != 0 ? MixedLongBands(header) : 0;
        firstShort = g.mixedBlock != 0 ? 3 : 0;
    }
    for (int32_t sfb = 0; sfb < longBands; ++sfb)
    {
        const int32_t from = bands.longBands[sfb];
        // Bands ascend, and the short bands of a mixed block lie above its long ones, so nothing
        // that follows can hold a nonzero line.
        if (from >= nonzero)
            return;
        const int32_t scale = m_scalefacLong[channel][sfb] + m_preflag[channel] * Layer3Pretab(sfb);
        put(from, bands.longBands[sfb + 1], QuarterPower(gain - shift * scale));
    }
    for (int32_t sfb = firstShort; sfb < 13; ++sfb)
    {
        const int32_t base = 3 * bands.shortBands[sfb];
        if (base >= nonzero)
            return;
        const int32_t width = bands.shortBands[sfb + 1] - bands.shortBands[sfb];
        for (int32_t w = 0; w < 3; ++w)
        {
            // A step of subblock gain is 8 quarter powers, a factor of 1/4 for that window alone.
            const int32_t exponent = gain - 8 * g.subblockGain[w] - shift * m_scalefacShort[channel][sfb][w];
            put(base + w * width, base + (w + 1) * width, QuarterPower(exponent));
        }
    }
}

// Rebuilds left and right in place. Mid/side applies to bands below the intensity bound; from the
// bound on, the left channel carries one signal that is split by position, with the right
// channel's scalefactors as positions.
void CLayer3Decoder::Stereo(const MpegFrameHeader& header, int32_t granule)
{
    if (header.channels != 2 || header.mode != kMpegModeJointStereo)
        return;
    const bool midSide = (header.modeExtension & 2) != 0;
    const bool intensity = (header.modeExtension & 1) != 0;
    float* left = m_lines[0];
    float* right = m_lines[1];
    const int32_t lines = std::max(m_nonzero[0], m_nonzero[1]);
    constexpr float kHalfRoot = std::numbers::sqrt2_v<float> / 2.0f;
    const auto midSideLines = [&](int32_t from, int32_t to)
    {
        if (!midSide)
            return;
        for (int32_t i = from; i < to; ++i)
        {
            const float m = left[i];
            const float s = right[i];
            left[i] = (m + s) * kHalfRoot;
            right[i] = (m - s) * kHalfRoot;
        }
    };
    if (!intensity)
    {
        midSideLines(0, lines);
        // Sum and difference can be nonzero wherever one of the inputs was, so both channels take
        // the larger count.
        m_nonzero[0] = m_nonzero[1] = lines;
        return;
    }
    // The right channel decides the block type here, because its empty upper bands mark where
    // intensity stereo begins.
    const Layer3Granule& g = m_side.granules[granule][1];
    const bool lsf = header.lowSamplingFrequency != 0;
    const float ratioBase = (g.scalefacCompress & 1) != 0 ? std::numbers::sqrt2_v<float> / 2.0f
                                                          : static_cast<float>(std::exp2(-0.25));
    // One band of lines at the intensity position, or mid/side (plain stereo) at the illegal position.
    const auto band = [&](int32_t from, int32_t to, int32_t position, int32_t illegal)
    {
        if (position == illegal)
        {
            midSideLines(from, to);
            return;
        }
        float kl = 1.0f;
        float kr = 1.0f;
        if (!lsf)
        {
            const int32_t p = std::clamp(position, 0, 6);
            kl = g_layer3.intensityLeft[p];
            kr = g_layer3.intensityRight[p];
        }
        else if (position != 0)
        {
            // Odd positions weaken the left side and even ones the right. With the base 1/sqrt(2),
            // position 3 gives the left a factor of 1/2, and position 4 gives it to the right;
            // position 0 leaves both at 1.
            const auto power = static_cast<float>(std::pow(ratioBase, (position + 1) / 2));
            if ((position & 1) != 0)
                kl = power;
            else
                kr = static_cast<float>(std::pow(ratioBase, position / 2));
        }
        for (int32_t i = from; i < to; ++i)
        {
            const float value = left[i];
            left[i] = value * kl;
            right[i] = value * kr;
        }
    };
    const Layer3BandTable& bands = Layer3Bands(SampleRateIndex(header));
    const auto lastNonzero = [&](int32_t from, int32_t to)
    {
        for (int32_t i = to - 1; i >= from; --i)
            if (right[i] != 0.0f)
                return i;
        return -1;
    };
    if (!IsShortBlock(g))
    {
        // An empty right channel gives -1, so that every band is an intensity band.
        const int32_t last = lastNonzero(0, kGranuleLines);
        int32_t first = 0; // the first intensity band
        while (first < 22 && bands.longBands[first] <= last)
            ++first;
        midSideLines(0, bands.longBands[first]);
        for (int32_t sfb = first; sfb < 22; ++sfb)
        {
            const int32_t source = std::min(sfb, 20); // band 21 takes band 20's position
            band(bands.longBands[sfb], bands.longBands[sfb + 1], m_scalefacLong[1][source],
                 m_maxLong[1][source]);
        }
        // Intensity bands write the right channel beyond its old count, so the bound goes up to
        // the full granule.
        m_nonzero[0] = m_nonzero[1] = kGranuleLines;
        return;
    }
    const bool mixed = g.mixedBlock != 0;
    const int32_t firstShort = mixed ? 3 : 0;
    bool shortPartEmpty = true;
    for (int32_t w = 0; w < 3; ++w)
    {
        // Each window finds its own bound: one past the highest band in which the right channel
        // has a nonzero line.
        int32_t first = firstShort;
        for (int32_t sfb = firstShort; sfb < 13; ++sfb)
        {
            const int32_t width = bands.shortBands[sfb + 1] - bands.shortBands[sfb];
            const int32_t from = 3 * bands.shortBands[sfb] + w * width;
            if (lastNonzero(from, from + width) >= 0)
                first = sfb + 1;
        }
        if (first > firstShort)
            shortPartEmpty = false;
        for (int32_t sfb = firstShort; sfb < 13; ++sfb)
        {
            const int32_t width = bands.shortBands[sfb + 1] - bands.shortBands[sfb];
            const int32_t from = 3 * bands.shortBands[sfb] + w * width;
            if (sfb < first)
            {
                midSideLines(from, from + width);
                continue;
            }
            const int32_t source = std::min(sfb, 11); // band 12 takes band 11's position
            band(from, from + width, m_scalefacShort[1][source][w], m_maxShort[1][source]);
        }
    }
    if (mixed)
    {
        const int32_t longBands = MixedLongBands(header);
        int32_t first = longBands;
        // Intensity reaches into the long bands only if the right channel is empty in all three
        // windows above them; otherwise the whole long part is below the bound.
        if (shortPartEmpty)
        {
            const int32_t last = lastNonzero(0, bands.longBands[longBands]);
            first = 0;
            while (first < longBands && bands.longBands[first] <= last)
                ++first;
        }
        midSideLines(0, bands.longBands[first]);
        for (int32_t sfb = first; sfb < longBands; ++sfb)
            band(bands.longBands[sfb], bands.longBands[sfb + 1], m_scalefacLong[1][sfb], m_maxLong[1][sfb]);
    }
    m_nonzero[0] = m_nonzero[1] = kGranuleLines;
}

void CLayer3Decoder::Reorder(const MpegFrameHeader& header, int32_t channel, const Layer3Granule& g)
{
    if (!IsShortBlock(g))
        return;
    const Layer3BandTable& bands = Layer3Bands(SampleRateIndex(header));
    float* xr = m_lines[channel];
    const int32_t firstShort = g.mixedBlock != 0 ? 3 : 0;
    const int32_t nonzero = m_nonzero[channel];
    // Not cleared, as only the range between the first short band and end is filled and copied
    // back.
    alignas(16) float reordered[kGranuleLines];
    int32_t end = 3 * bands.shortBands[firstShort];
    for (int32_t sfb = firstShort; sfb < 13; ++sfb)
    {
        const int32_t base = 3 * bands.shortBands[sfb];
        if (base >= nonzero)
            break;
        const int32_t width = bands.shortBands[sfb + 1] - bands.shortBands[sfb];
        for (int32_t w = 0; w < 3; ++w)
            for (int32_t j = 0; j < width; ++j)
                reordered[base + 3 * j + w] = xr[base + w * width + j];
        end = base + 3 * width;
    }
    const int32_t from = 3 * bands.shortBands[firstShort];
    std::copy(reordered + from, reordered + end, xr + from);
    // Interleaving can move a line up within its band, so the bound rises to the end of the last
    // band touched.
    m_nonzero[channel] = std::max(nonzero, end);
}

void CLayer3Decoder::Antialias(int32_t channel, const Layer3Granule& g)
{
    // Pure short blocks have no alias reduction; a mixed block has it only at the boundary between
    // its two long subbands.
    if (IsShortBlock(g) && g.mixedBlock == 0)
        return;
    float* xr = m_lines[channel];
    int32_t subbands = IsShortBlock(g) ? 2 : std::min(32, (m_nonzero[channel] + 17) / 18 + 1);
    for (int32_t sb = 1; sb < subbands; ++sb)
    {
        float* low = xr + 18 * sb - 1;
        float* high = xr + 18 * sb;
        for (int32_t i = 0; i < 8; ++i)
        {
            // Both inputs are read before either is written, since the rotation works in place.
            const float up = low[-i];
            const float down = high[i];
            low[-i] = up * g_layer3.cs[i] - down * g_layer3.ca[i];
            high[i] = down * g_layer3.cs[i] + up * g_layer3.ca[i];
        }
    }
    m_nonzero[channel] = std::max(m_nonzero[channel], std::min(kGranuleLines, 18 * subbands));
}

// Makes 18 time samples per subband: the first half of the windowed output plus the half kept from
// the granule before. The second half is stored in m_overlap, so each granule must pass here
// exactly once.
void CLayer3Decoder::InverseMdct(int32_t channel, const Layer3Granule& g)
{
    const float* xr = m_lines[channel];
    float* overlap = m_overlap[channel];
    float* out = m_output[channel];
    const int32_t active = std::min(32, (m_nonzero[channel] + 17) / 18);
    for (int32_t sb = 0; sb < 32; ++sb)
    {
        float* o = out + 18 * sb;
        float* ov = overlap + 18 * sb;
        const float* in = xr + 18 * sb;
        // Without input only the stored half comes out, and it is cleared so that it does not
        // sound again.
        if (sb >= active)
        {
            for (int32_t t = 0; t < 18; ++t)
            {
                o[t] = ov[t];
                ov[t] = 0.0f;
            }
        }
        else if (IsShortBlock(g) && !(g.mixedBlock != 0 && sb < 2))
        {
            const float* window = g_layer3.windows[2];
            float sum[36] = {};
            for (int32_t w = 0; w < 3; ++w)
                for (int32_t i = 0; i < 12; ++i)
                {
                    float x = 0.0f;
                    for (int32_t k = 0; k < 6; ++k)
                        x += g_layer3.imdct12[i][k] * in[3 * k + w];
                    // The three short windows start at 6, 12 and 18 and overlap by half; positions
                    // 0 to 5 and 30 to 35 stay zero.
                    sum[6 + 6 * w + i] += x * window[i];
                }
            for (int32_t t = 0; t < 18; ++t)
            {
                o[t] = sum[t] + ov[t];
                ov[t] = sum[18 + t];
            }
        }
        else
        {
            // The two lowest subbands of a mixed block take the normal long window, whatever their
            // neighbours use.
            const int32_t type = IsShortBlock(g) ? 0 : (g.windowSwitching != 0 ? g.blockType : 0);
            const float* window = g_layer3.windows[type == 2 ? 0 : type];
            // The DCT-IV matrix is symmetric: column sums run along its rows.
            float y[18] = {};
            for (int32_t k = 0; k < 18; ++k)
            {
                const float value = in[k];
                for (int32_t j = 0; j < 18; ++j)
                    y[j] += g_layer3.dct18[k][j] * value;
            }
            // The 36 outputs from the DCT-IV's 18 by its symmetries.
            float x[36];
            // The first 18 outputs are odd about their middle and the last 18 even: output 17 is
            // minus output 0, while output 35 equals output 18. So 18 sums are enough for all 36.
            for (int32_t i = 0; i < 9; ++i)
                x[i] = y[i + 9];
            for (int32_t i = 9; i < 27; ++i)
                x[i] = -y[26 - i];
            for (int32_t i = 27; i < 36; ++i)
                x[i] = -y[i - 27];
            for (int32_t t = 0; t < 18; ++t)
            {
                o[t] = x[t] * window[t] + ov[t];
                ov[t] = x[18 + t] * window[18 + t];
            }
        }
        // The polyphase filter bank reverses the frequency order in odd subbands; negating every
        // second sample there undoes it before the synthesis.
        if ((sb & 1) != 0)
            for (int32_t t = 1; t < 18; t += 2)
                o[t] = -o[t];
    }
}
