// The software mixer: ring locks and cursors, resampling, volume and pan, saturation and the headless
// clock.
#include "platform/AudioMixer.h"

#include "platform/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

namespace
{

using platform::CSoundBuffer;
using platform::WaveFormat;
using platform::headless::CHeadlessAudioDevice;

// Writes one value into each 16-bit sample of the ring, low byte first: 30000 is 0x7530, so the
// bytes are 0x30 then 0x75. The mixing tests use it because a constant signal stays the same under
// resampling, so only volume, pan and clamping can change the output.
void FillConstant(CSoundBuffer& buffer, int16_t value)
{
    // A lock on the whole ring starts at offset 0 and does not wrap, so only First() is filled.
    platform::CBufferLock lock = buffer.LockWhole();
    // Testing i + 1 keeps the second write inside the span even if its size were odd.
    for (size_t i = 0; i + 1 < lock.First().size(); i += 2)
    {
        lock.First()[i] = static_cast<uint8_t>(value);
        lock.First()[i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    }
}

TEST(AudioMixerTest, LocksWrapAtTheRingsEnd)
{
    CHeadlessAudioDevice device;
    const auto buffer = device.Mixer().CreateBuffer(1000, WaveFormat{1, 22048, 16});
    ASSERT_TRUE(buffer);
    // 900 + 200 runs 100 bytes past the end of the 1000-byte ring, so the lock splits into 100
    // bytes up to the end and 100 from the start.
    const auto lock = buffer->Lock(900, 200);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->First().size(), 100u);
    EXPECT_EQ(lock->Second().size(), 100u);
    // An offset equal to the size is already outside the ring, a lock may not be longer than the
    // ring, and an empty lock is refused.
    EXPECT_FALSE(buffer->Lock(1000, 1));
    EXPECT_FALSE(buffer->Lock(0, 1001));
    EXPECT_FALSE(buffer->Lock(0, 0));
    // 999 bytes would cut a 2-byte frame in half; three channels and 8-bit samples are refused as
    // well.
    EXPECT_FALSE(device.Mixer().CreateBuffer(999, WaveFormat{1, 22048, 16}));
    EXPECT_FALSE(device.Mixer().CreateBuffer(1000, WaveFormat{3, 22048, 16}));
    EXPECT_FALSE(device.Mixer().CreateBuffer(1000, WaveFormat{1, 22048, 8}));
}

TEST(AudioMixerTest, SettingsOutsideTheirRangesAreRefused)
{
    CHeadlessAudioDevice device;
    const auto buffer = device.Mixer().CreateBuffer(1000, WaveFormat{1, 22048, 16});
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_FALSE(buffer->SetVolume(-10001));
    EXPECT_FALSE(buffer->SetPan(10001));
    EXPECT_FALSE(buffer->SetFrequency(50));
    EXPECT_TRUE(buffer->SetVolume(-1234));
    EXPECT_EQ(buffer->Volume(), -1234);
    // Zero is no rate of its own: it brings back the rate from the buffer's format.
    EXPECT_TRUE(buffer->SetFrequency(0));
    EXPECT_EQ(buffer->Frequency(), 22048u);
}

TEST(AudioMixerTest, CursorsAdvanceAtTheBuffersOwnRate)
{
    // 11024 frames a second into a 22048 mix: every frame spans two output frames, interpolated.
    CHeadlessAudioDevice device;
    const auto buffer = device.Mixer().CreateBuffer(8000, WaveFormat{1, 11024, 16});
    {
        platform::CBufferLock lock = buffer->LockWhole();
        for (size_t i = 0; i < lock.First().size(); i += 2)
        {
            // Byte offset i belongs to frame i / 2, so the frames hold 0, 20, 40 and so on.
            const auto value = static_cast<uint16_t>(i * 10);
            lock.First()[i] = static_cast<uint8_t>(value);
            lock.First()[i + 1] = static_cast<uint8_t>(value >> 8);
        }
    }
    ASSERT_TRUE(buffer->Play(true));
    device.AdvanceFrames(100);
    EXPECT_EQ(buffer->Cursors().play, 100u); // 50 frames of 2 bytes
    EXPECT_GT(buffer->Cursors().write, buffer->Cursors().play);
    const auto out = device.Captured();
    // The capture is interleaved stereo: out[0] and out[1] are the first frame, out[2] is the left
    // sample of the second.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 10); // half way from 0 to 20
    EXPECT_EQ(out[4], 20);
    EXPECT_EQ(out[5], 20);
}

TEST(AudioMixerTest, VolumePanAndSaturation)
{
    CHeadlessAudioDevice device;
    const auto a = device.Mixer().CreateBuffer(4000, WaveFormat{1, 22048, 16});
    const auto b = device.Mixer().CreateBuffer(4000, WaveFormat{1, 22048, 16});
    FillConstant(*a, 30000);
    FillConstant(*b, 30000);
    ASSERT_TRUE(a->Play(true));
    ASSERT_TRUE(b->Play(true));
    device.AdvanceFrames(10);
    // 30000 + 30000 is 60000, which must clamp to the 16-bit maximum; wrapping would give -5536.
    EXPECT_EQ(device.Captured()[0], 32767);

    ASSERT_TRUE(b->SetVolume(platform::kVolumeSilent));
    ASSERT_TRUE(a->SetPan(platform::kPanLeft)); // the right channel is taken away
    // Clearing makes index 0 the first sample mixed with the new settings.
    device.ClearCaptured();
    device.AdvanceFrames(10);
    EXPECT_EQ(device.Captured()[0], 30000);
    EXPECT_EQ(device.Captured()[1], 0);
    ASSERT_TRUE(a->SetPan(-2000)); // 20 dB off the right: a tenth
    ASSERT_TRUE(a->SetVolume(-600));
    device.ClearCaptured();
    device.AdvanceFrames(10);
    // -600 is 6 dB down, a factor of 10^(-6/20) = 0.501187: about 15036 on the left and, after the
    // pan, 1504 on the right.
    EXPECT_NEAR(device.Captured()[0], 30000 * 0.501187, 2);
    EXPECT_NEAR(device.Captured()[1], 3000 * 0.501187, 2);
}

TEST(AudioMixerTest, ABufferPlayedOnceStopsAtItsEnd)
{
    CHeadlessAudioDevice device;
    // 200 bytes are 100 mono frames, so of the 150 mixed below frame 99 is the last with sound and
    // frame 100 is silent.
    const auto buffer = device.Mixer().CreateBuffer(200, WaveFormat{1, 22048, 16});
    FillConstant(*buffer, 1000);
    ASSERT_TRUE(buffer->Play(false));
    device.AdvanceFrames(150);
    EXPECT_FALSE(buffer->Status().playing);
    EXPECT_EQ(device.Captured()[99 * 2], 1000);
    EXPECT_EQ(device.Captured()[100 * 2], 0);
    // A lost buffer refuses to play until Restore is called.
    buffer->SimulateLoss();
    EXPECT_FALSE(buffer->Play(true));
    buffer->Restore();
    EXPECT_TRUE(buffer->Play(true));
}

TEST(AudioMixerTest, TheHeadlessClockCarriesFractionsOfAFrame)
{
    CHeadlessAudioDevice device(22048, 256);
    for (int i = 0; i < 22; ++i)
        device.Advance(1);
    // The sum is 485.056. Dropping the fraction at each call would give only 22 x 22 = 484.
    EXPECT_EQ(device.FramesMixed(), 485u); // 22 x 22.048
    device.Advance(978);
    EXPECT_EQ(device.FramesMixed(), 22048u);
}

} // namespace
