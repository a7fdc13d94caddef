// Layers I and II: allocations, scalefactors and requantised samples read with the frame's bit reader,
// then the float synthesis per 32 samples of each channel.
#include "media/mpeg/Layer2Tables.h"
#include "media/mpeg/MpegAudioDecoder.h"

#include <algorithm>

namespace
{

// From the bound on, both channels share one allocation and one set of samples.
int32_t JointStereoBound(const MpegFrameHeader& header, int32_t subbands)
{
    // The extension moves the bound in steps of four: 0 gives 4, 2 gives 12. A table with only 8
    // subbands cuts that 12 to 8, so nothing is shared there.
    if (header.mode != kMpegModeJointStereo)
        return subbands;
    return std::min(subbands, (header.modeExtension + 1) * 4);
}

} // namespace

// The bitstream fixes the order: all allocations, then all scalefactors, then 12 slots of one
// sample per subband and channel. Each slot becomes 32 output samples per channel, so pcm needs
// room for 384 per channel.
void CMpegAudioDecoder::DecodeLayer1(int16_t* pcm)
{
    const int32_t channels = m_header.channels;
    const int32_t bound = JointStereoBound(m_header, kSubbands);
    int32_t allocation[2][kSubbands] = {};
    int32_t scalefactor[2][kSubbands] = {};
    for (int32_t sb = 0; sb < kSubbands; ++sb)
    {
        for (int32_t c = 0; c < (sb < bound ? channels : 1); ++c)
            allocation[c][sb] = static_cast<int32_t>(GetBits(4));
        if (sb >= bound)
            allocation[1][sb] = allocation[0][sb];
    }
    for (int32_t sb = 0; sb < kSubbands; ++sb)
        for (int32_t c = 0; c < channels; ++c)
        {
            // Code 15 is forbidden: the subband stays silent rather than read past its table.
            if (allocation[c][sb] == 15)
                allocation[c][sb] = 0;
            // Even above the bound each channel has its own scalefactor. A silent subband sends
            // none, so reading one for it would shift everything behind it.
            if (allocation[c][sb] != 0)
                scalefactor[c][sb] = static_cast<int32_t>(GetBits(6));
        }
    // Not cleared: the loops below write every subband of the channels in use in each slot, zeros
    // included.
    alignas(16) float fractions[2][kSubbands];
    for (int32_t slot = 0; slot < 12; ++slot)
    {
        for (int32_t sb = 0; sb < kSubbands; ++sb)
        {
            for (int32_t c = 0; c < (sb < bound ? channels : 1); ++c)
            {
                const int32_t a = allocation[c][sb];
                if (a == 0)
                {
                    fractions[c][sb] = 0.0f;
                    if (sb >= bound)
                        fractions[1][sb] = 0.0f;
                    continue;
                }
                const auto v = static_cast<int32_t>(GetBits(a + 1));
                // An allocation a means a + 1 bits. With a = 3 the codes 0 to 14 become the levels
                // -7 to 7, and row 4 of the factors scales by 2/15, so code 0 gives -14/15 before
                // the scalefactor.
                const auto level = static_cast<float>(v - (1 << a) + 1);
                fractions[c][sb] = level * RequantisationFactor(a + 1, scalefactor[c][sb]);
                // Intensity stereo: one sample, each channel's own scalefactor.
                if (sb >= bound && channels == 2)
                    fractions[1][sb] = level * RequantisationFactor(a + 1, scalefactor[1][sb]);
            }
        }
        m_synthesis.SynthesizeFloat(pcm, fractions[0], channels);
        pcm += channels * kSubbands;
    }
}

// Works in four passes because each depends on the ones before: allocations say which subbands
// have selections, selections say how many scalefactors follow, and the samples need both. The
// result is 12 x 3 x 32 = 1152 samples per channel.
void CMpegAudioDecoder::DecodeLayer2(int16_t* pcm)
{
    const int32_t channels = m_header.channels;
    const Layer2AllocationTable& table = Layer2AllocationTableFor(SelectLayer2Table(m_header));
    const int32_t sblimit = table.sblimit;
    const int32_t bound = JointStereoBound(m_header, sblimit);
    Layer2Quantiser quantiser[2][kSubbands] = {};
    for (int32_t sb = 0; sb < sblimit; ++sb)
    {
        const Layer2AllocationRow& row = *table.rows[static_cast<size_t>(sb)];
        for (int32_t c = 0; c < (sb < bound ? channels : 1); ++c)
        {
            const auto code = static_cast<size_t>(GetBits(row.allocationBits));
            quantiser[c][sb] = QuantiserForSteps(row.steps[code]);
        }
        if (sb >= bound)
            quantiser[1][sb] = quantiser[0][sb];
    }
    int32_t selection[2][kSubbands] = {};
    for (int32_t sb = 0; sb < sblimit; ++sb)
        for (int32_t c = 0; c < channels; ++c)
            if (quantiser[c][sb].bits != 0)
                selection[c][sb] = static_cast<int32_t>(GetBits(2));
    int32_t scalefactor[2][kSubbands][3] = {};
    for (int32_t sb = 0; sb < sblimit; ++sb)
        for (int32_t c = 0; c < channels; ++c)
        {
            if (quantiser[c][sb].bits == 0)
                continue;
            int32_t* s = scalefactor[c][sb];
            // The selection says which thirds of the frame share a scalefactor: 0 sends three, 1
            // shares the first two, 2 sends one for all, 3 shares the last two.
            switch (selection[c][sb])
            {
            case 0:
                s[0] = static_cast<int32_t>(GetBits(6));
                s[1] = static_cast<int32_t>(GetBits(6));
                s[2] = static_cast<int32_t>(GetBits(6));
                break;
            case 1:
                s[0] = s[1] = static_cast<int32_t>(GetBits(6));
                s[2] = static_cast<int32_t>(GetBits(6));
                break;
            case 2:
                s[0] = s[1] = s[2] = static_cast<int32_t>(GetBits(6));
                break;
            default:
                s[0] = static_cast<int32_t>(GetBits(6));
                s[1] = s[2] = static_cast<int32_t>(GetBits(6));
                break;
            }
        }
    // Cleared because the loop only reaches sblimit; the subbands from there up must be silent at
    // the synthesis.
    alignas(16) float fractions[3][2][kSubbands] = {};
    for (int32_t granule = 0; granule < 12; ++granule)
    {
        // Granules 0 to 3 use the first scalefactor, 4 to 7 the second and 8 to 11 the third.
        const int32_t part = granule / 4;
        for (int32_t sb = 0; sb < sblimit; ++sb)
        {
            for (int32_t c = 0; c < (sb < bound ? channels : 1); ++c)
            {
                const Layer2Quantiser q = quantiser[c][sb];
                // The three samples as (requantisation row, level) pairs.
                int32_t rows[3] = {};
                float levels[3] = {};
                if (q.bits == 0)
                {
                    // Nothing allocated: three zeros (row 0).
                }
                else if (q.levels != 0)
                {
                    auto code = static_cast<int32_t>(GetBits(q.bits));
                    for (int32_t i = 0; i < 3; ++i)
                    {
                        // The digits come out least significant first: the 3-level code 14 gives
                        // 2, 1, 1, thus rows 2, 0, 0 and the fractions 2/3, 0, 0. The row already
                        // holds the fraction, hence a level of 1.
                        rows[i] = GroupedDigitRow(q.levels, code % q.levels);
                        levels[i] = 1.0f;
                        code /= q.levels;
                    }
                }
                else
                {
                    const int32_t offset = 1 - (1 << (q.bits - 1));
                    for (int32_t i = 0; i < 3; ++i)
                    {
                        rows[i] = q.bits;
                        levels[i] = static_cast<float>(static_cast<int32_t>(GetBits(q.bits)) + offset);
                    }
                }
                // A shared subband is read once but written to both channels, each scaled by its
                // own scalefactor.
                const int32_t last = sb >= bound ? channels : c + 1;
                for (int32_t out = c; out < last; ++out)
                    for (int32_t i = 0; i < 3; ++i)
                        fractions[i][out][sb] =
                            levels[i] * RequantisationFactor(rows[i], scalefactor[out][sb][part]);
            }
        }
        for (int32_t i = 0; i < 3; ++i)
        {
            m_synthesis.SynthesizeFloat(pcm, fractions[i][0], channels);
            pcm += channels * kSubbands;
        }
    }
}
