// The synthesis filter bank against the standard's own formulation (the 1024-value V buffer, U and the
// window D), worked in double precision here; silence, full scale, mono and the ring index.
#include "media/mpeg/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <span>
#include <vector>

namespace
{

// The standard's synthesis, straight as written: shift V by 64, matrix, build U, window, sum.
class CReferenceSynthesis
{
public:
    // 32 samples of one channel (full scale 1.0) to 32 outputs in 16-bit steps, not rounded.
    std::vector<double> Run(const double* s)
    {
        std::copy_backward(m_v.begin(), m_v.end() - 64, m_v.end());
        for (int i = 0; i < 64; ++i)
        {
            double sum = 0.0;
            for (int k = 0; k < 32; ++k)
                sum += std::cos((16 + i) * (2 * k + 1) * std::numbers::pi / 64) * s[k];
            m_v[static_cast<size_t>(i)] = sum;
        }
        double u[512];
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 32; ++j)
            {
                u[i * 64 + j] = m_v[static_cast<size_t>(i * 128 + j)];
                u[i * 64 + 32 + j] = m_v[static_cast<size_t>(i * 128 + 96 + j)];
            }
        std::vector<double> out(32, 0.0);
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 16; ++i)
                out[static_cast<size_t>(j)] +=
                    u[j + 32 * i] * SynthesisWindow()[static_cast<size_t>(j + 32 * i)];
        for (double& value : out)
            value *= 32768.0;
        return out;
    }

private:
    std::vector<double> m_v = std::vector<double>(1024, 0.0);
};

TEST(MpegSynthesis, WindowCoefficients)
{
    const std::array<double, 512>& d = SynthesisWindow();
    // Values of the standard's table: a smooth prototype whose sign turns every 64 coefficients, mirrored
    // about D[256] with the opposite sign except at multiples of 64.
    EXPECT_DOUBLE_EQ(d[0], 0.0);
    EXPECT_NEAR(d[1], -0.000015259, 5e-10);
    EXPECT_NEAR(d[63], -0.003173828, 5e-10);
    EXPECT_NEAR(d[64], 0.003250122, 5e-10);
    EXPECT_NEAR(d[128], 0.031082153, 5e-10);
    EXPECT_NEAR(d[192], 0.100311279, 5e-10);
    EXPECT_NEAR(d[255], -1.144287109, 5e-10);
    EXPECT_NEAR(d[256], 1.144989014, 5e-10);
    EXPECT_NEAR(d[257], 1.144287109, 5e-10);
    EXPECT_NEAR(d[448], 0.003250122, 5e-10);
    EXPECT_NEAR(d[511], 0.000015259, 5e-10);
    double prototype = 0.0; // the sum of the unsigned prototype: twice the 32 bands' gain
    for (size_t i = 0; i < 512; ++i)
        prototype += d[i] * ((i / 64) % 2 == 0 ? 1.0 : -1.0);
    EXPECT_NEAR(prototype, 64.0, 0.01);
    EXPECT_EQ(SynthesisWindowCoefficients()[256], 75038);
    EXPECT_EQ(SynthesisWindowCoefficients().size(), 257u);
}

TEST(MpegSynthesis, BothPathsFollowTheStandardsFilter)
{
    std::mt19937 random(3);
    // Levels of real streams: the integer path's 16-bit matrixing results stay in range.
    std::uniform_real_distribution<double> level(-0.05, 0.05);
    CSynthesisFilterBank bank;
    bank.Reset();
    CSynthesisFilterBank integerBank;
    integerBank.Reset();
    CReferenceSynthesis reference[2];
    double largestFloat = 0.0;
    double largestInteger = 0.0;
    int32_t untruncated = 0;
    for (int call = 0; call < 200; ++call)
    {
        double s[2][32];
        float samples[64];
        int16_t integerSamples[64];
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 32; ++k)
            {
                // Fewer high subbands, as in real streams.
                s[c][k] = k < 24 ? level(random) : 0.0;
                samples[32 * c + k] = static_cast<float>(s[c][k]);
                integerSamples[32 * c + k] = static_cast<int16_t>(std::lrint(s[c][k] * 16384.0));
            }
        int16_t pcm[64];
        int16_t integerPcm[64];
        bank.SynthesizeFloat(pcm, samples, 2);
        integerBank.SynthesizeInteger(integerPcm, integerSamples, 2);
        for (int c = 0; c < 2; ++c)
        {
            const std::vector<double> expected = reference[c].Run(s[c]);
            for (int j = 0; j < 32; ++j)
            {
                const double exact = std::clamp(expected[static_cast<size_t>(j)], -32768.0, 32767.0);
                largestFloat = std::max(largestFloat, std::abs(pcm[2 * j + c] - exact));
                // Away from a whole step, where float error cannot decide, the float path truncates.
                if (std::abs(exact - std::round(exact)) > 0.02 && pcm[2 * j + c] != std::trunc(exact))
                    ++untruncated;
                largestInteger = std::max(largestInteger, std::abs(integerPcm[2 * j + c] - exact));
            }
        }
    }
    // Truncated toward zero: under a step off, with float error well below a step.
    EXPECT_LT(largestFloat, 1.01);
    EXPECT_EQ(untruncated, 0);
    // 16-bit subband samples, tables and stored values: a few steps off.
    EXPECT_LT(largestInteger, 20.0);
    EXPECT_GT(largestInteger, 1.0);
}

TEST(MpegSynthesis, EveryIntegerFormGivesTheSameSamples)
{
    const std::span<const IntegerSynthesisForm> forms = IntegerSynthesisForms();
    ASSERT_FALSE(forms.empty());
    std::mt19937 random(11);
    // Quiet, real-stream and extreme subband values: the last make the butterfly and the stored matrixing
    // results saturate and the 32-bit sums wrap, which every form must do alike.
    for (const int32_t level : {64, 2000, 32767})
        for (const int32_t channels : {1, 2})
        {
            std::uniform_int_distribution<int32_t> value(-level - 1, level);
            std::vector<CSynthesisFilterBank> banks(forms.size());
            for (CSynthesisFilterBank& bank : banks)
                bank.Reset();
            // More than the sixteen ring slots, so that every slot and both parities come round.
            for (int call = 0; call < 40; ++call)
            {
                int16_t samples[64];
                for (int16_t& sample : samples)
                    sample = static_cast<int16_t>(value(random));
                int16_t expected[64];
                banks[0].SynthesizeInteger(expected, samples, channels, forms[0].routine);
                for (size_t f = 1; f < forms.size(); ++f)
                {
                    int16_t pcm[64];
                    banks[f].SynthesizeInteger(pcm, samples, channels, forms[f].routine);
                    ASSERT_TRUE(std::equal(pcm, pcm + 32 * channels, expected))
                        << forms[f].name << " against " << forms[0].name << ", level " << level << ", "
                        << channels << " channels, call " << call;
                }
            }
        }
}

TEST(MpegSynthesis, SilenceGivesZerosOnBothPaths)
{
    CSynthesisFilterBank bank;
    bank.Reset();
    const float silence[64] = {};
    const int16_t integerSilence[64] = {};
    for (int call = 0; call < 20; ++call)
    {
        int16_t pcm[64];
        std::fill(std::begin(pcm), std::end(pcm), int16_t{7});
        bank.SynthesizeFloat(pcm, silence, 2);
        EXPECT_TRUE(std::all_of(std::begin(pcm), std::end(pcm), [](int16_t v) { return v == 0; }));
        std::fill(std::begin(pcm), std::end(pcm), int16_t{7});
        bank.SynthesizeInteger(pcm, integerSilence, 2);
        EXPECT_TRUE(std::all_of(std::begin(pcm), std::end(pcm), [](int16_t v) { return v == 0; }));
    }
}

TEST(MpegSynthesis, FullScaleSubbandSineIsClampedNotWrapped)
{
    CSynthesisFilterBank bank;
    bank.Reset();
    int16_t largest = 0;
    int16_t smallest = 0;
    bool jumped = false;
    int16_t previous = 0;
    for (int call = 0; call < 64; ++call)
    {
        // Subband 2 at full scale with an alternating sign: a steady tone in that band.
        float samples[32] = {};
        samples[2] = (call & 1) != 0 ? -1.0f : 1.0f;
        int16_t pcm[32];
        bank.SynthesizeFloat(pcm, samples, 1);
        if (call < 20)
            continue;
        for (const int16_t v : pcm)
        {
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
            // A wrapped value would leap across the range between neighbours.
            jumped |= std::abs(v - previous) > 40000;
            previous = v;
        }
    }
    EXPECT_GT(largest, 30000);
    EXPECT_LT(smallest, -30000);
    EXPECT_FALSE(jumped);
}

TEST(MpegSynthesis, MonoWritesOneSamplePerPositionAndTheRingMovesDown)
{
    CSynthesisFilterBank bank;
    bank.Reset();
    EXPECT_EQ(bank.RingIndex(), 1u);
    float samples[32] = {};
    samples[0] = 0.5f;
    int16_t pcm[64];
    std::fill(std::begin(pcm), std::end(pcm), int16_t{123});
    bank.SynthesizeFloat(pcm, samples, 1);
    EXPECT_EQ(bank.RingIndex(), 0u);
    EXPECT_TRUE(std::all_of(pcm + 32, pcm + 64, [](int16_t v) { return v == 123; }));
    bank.SynthesizeFloat(nullptr, samples, 1); // only the history moves
    EXPECT_EQ(bank.RingIndex(), 15u);
}

} // namespace
