/*
 * Checks the client's ciphers against fixed vectors and against results worked out directly with
 * libgcrypt. In the game phase a seed becomes a key word, the key word gives a 256-byte block that
 * enciphers what is sent, and that block gives the 16-byte pad applied to what is received. One
 * test follows this chain down to framed packets. The login cipher is tested by itself, with its
 * two key words read before and after use. The last tests read the cipher constants through a
 * settings file of their own, made and removed around each test.
 */
#include "net/CipherConstants.h"
#include "net/CryptoLibrary.h"
#include "net/GameStreamCipher.h"
#include "net/LoginCipher.h"
#include "net/PacketFramer.h"
#include "net/ReceivePad.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gcrypt.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Takes two digits at a time, so "41fa" gives 0x41 and 0xFA. An odd last digit is dropped
// silently, and std::stoi throws on a pair such as "zz".
Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Copies the range out, so the result does not depend on the source staying unchanged. subspan
// does not check its arguments: from + count must not exceed the size.
Bytes Slice(const std::span<const uint8_t> bytes, const std::size_t from, const std::size_t count)
{
    const std::span<const uint8_t> part = bytes.subspan(from, count);
    return Bytes(part.begin(), part.end());
}

// Twofish-128 in ECB mode straight through libgcrypt, as a check that does not go through the client.
Bytes TwofishEcb(const Bytes& key, Bytes data)
{
    gcry_cipher_hd_t handle = nullptr;
    // ASSERT cannot stand in a function that returns a value, so a failure here is recorded and
    // the calls below still run.
    EXPECT_EQ(gcry_cipher_open(&handle, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_ECB, 0), 0u);
    EXPECT_EQ(gcry_cipher_setkey(handle, key.data(), key.size()), 0u);
    // With a null input of length 0, libgcrypt encrypts the buffer in place. ECB needs a whole
    // number of 16-byte blocks and enciphers each one independently of the others.
    EXPECT_EQ(gcry_cipher_encrypt(handle, data.data(), data.size(), nullptr, 0), 0u);
    gcry_cipher_close(handle);
    return data;
}

Bytes Md5(const std::span<const uint8_t> data)
{
    Bytes digest(16);
    // The call takes no output size, so the digest must already have room for the 16 bytes of an
    // MD5.
    gcry_md_hash_buffer(GCRY_MD_MD5, digest.data(), data.data(), data.size());
    return digest;
}

Bytes Counting()
{
    // The values 0 to 255 fill the block without a wrap. Enciphering it gives the stream cipher's
    // first block, as the golden-vector test below confirms.
    Bytes block(256);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i);
    return block;
}

class CipherTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so libgcrypt is not called
    // directly when its set-up has failed.
    void SetUp() override { ASSERT_TRUE(EnsureCryptoLibrary()); }
};

// Ties the helper to a known answer first, because the tests below take TwofishEcb as their
// reference for the client's cipher.
TEST_F(CipherTest, LibgcryptGivesThePublishedTwofishZeroVector)
{
    EXPECT_EQ(TwofishEcb(Bytes(16, 0), Bytes(16, 0)), FromHex("9f589f5cf6122c32b6bfec2f2ae8c35a"));
}

// Vectors computed with libgcrypt 1.10.1 for seeds sent by relay (seed mode 1), whose key bytes are
// the seed's four wire bytes four times over.
struct StreamVector
{
    uint32_t seed;
    // The first 16 bytes of the 256-byte block, in hex.
    std::string firstBlockStart;
    // The MD5 of the whole 256-byte block, in hex.
    std::string pad;
};

TEST_F(CipherTest, StreamAndPadMatchTheGoldenVectors)
{
    const std::vector<StreamVector> vectors = {
        {0x7F000001, "b31dd95046c764887de83057ed456ffc", "059266236714e362dc608cd6fe7c2569"},
        {0x12345678, "68c6941db8481b548be99b59a2468527", "887bcda3eeefe54f7c2d08d62a787410"},
    };
    for (const StreamVector& vector : vectors)
    {
        SCOPED_TRACE(testing::Message() << std::hex << vector.seed);
        CGameStreamCipher cipher;
        ASSERT_TRUE(cipher.Init(StreamKeyWord(vector.seed, 1)));
        EXPECT_EQ(Slice(cipher.Block(), 0, 16), FromHex(vector.firstBlockStart));
        CReceivePad pad;
        // The pad is derived from the cipher's block, so the cipher must be initialised first.
        ASSERT_TRUE(pad.Init(cipher.Block()));
        EXPECT_EQ(Bytes(pad.Pad().begin(), pad.Pad().end()), FromHex(vector.pad));

        // The same, computed without the client's classes.
        const Bytes seedBytes{static_cast<uint8_t>(vector.seed >> 24),
                              static_cast<uint8_t>(vector.seed >> 16), static_cast<uint8_t>(vector.seed >> 8),
                              static_cast<uint8_t>(vector.seed)};
        // Four copies of the four seed bytes make the 16 bytes of a Twofish-128 key. For
        // 0x7F000001 the key is 7F 00 00 01 repeated.
        Bytes key;
        for (int i = 0; i < 4; ++i)
            key.insert(key.end(), seedBytes.begin(), seedBytes.end());
        const Bytes block = TwofishEcb(key, Counting());
        EXPECT_EQ(Bytes(cipher.Block().begin(), cipher.Block().end()), block);
        EXPECT_EQ(Md5(block), FromHex(vector.pad));
    }
}

TEST_F(CipherTest, TheBlockIsEncipheredAgainAtThe257thByte)
{
    CGameStreamCipher cipher;
    ASSERT_TRUE(cipher.Init(StreamKeyWord(0x7F000001, 1)));
    // Enciphering zeros exposes the key stream itself. The 528 bytes cover two whole blocks and
    // the start of a third.
    Bytes stream(512 + 16, 0);
    cipher.Encipher(stream);
    // Offsets 240 and 256 are the last 16 bytes of the first block and the first 16 of the second,
    // so the two vectors sit on either side of the renewal.
    EXPECT_EQ(Slice(stream, 240, 16), FromHex("9cf524a16e778d4ec70ea0951b54c34d"));
    EXPECT_EQ(Slice(stream, 256, 16), FromHex("503b426cc5430ea3f316950c01c634ae"));

    Bytes key;
    for (int i = 0; i < 4; ++i)
        key.insert(key.end(), {0x7F, 0x00, 0x00, 0x01});
    const Bytes first = TwofishEcb(key, Counting());
    // Each new block is the previous one enciphered again under the same key; it does not start
    // over from the counting bytes.
    const Bytes second = TwofishEcb(key, first);
    const Bytes third = TwofishEcb(key, second);
    EXPECT_EQ(Slice(stream, 0, 256), first);
    EXPECT_EQ(Slice(stream, 256, 256), second);
    EXPECT_EQ(Slice(stream, 512, 16), Slice(third, 0, 16));
}

TEST_F(CipherTest, TheKeyStreamRunsOnAcrossCallsAndResetStartsTheBlockAgain)
{
    // 700 bytes are two blocks of 256 and 188 more, so the stream is renewed twice. The fixed
    // random seed gives the same bytes on each run.
    Bytes whole(700);
    std::mt19937 random(5);
    for (uint8_t& byte : whole)
        byte = static_cast<uint8_t>(random());
    Bytes enciphered = whole;
    CGameStreamCipher once;
    ASSERT_TRUE(once.Init(0x01020304));
    once.Encipher(enciphered);

    // The splits end the first call just after the start of a block, one byte before its end,
    // exactly at its end and one byte beyond it. In each case the second call must continue at the
    // position the first one left.
    for (const std::size_t split : {std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257}})
    {
        Bytes pieces = whole;
        CGameStreamCipher cipher;
        ASSERT_TRUE(cipher.Init(0x01020304));
        cipher.Encipher(std::span(pieces).first(split));
        cipher.Encipher(std::span(pieces).subspan(split));
        EXPECT_EQ(pieces, enciphered) << "split at " << split;
    }

    CGameStreamCipher cipher;
    ASSERT_TRUE(cipher.Init(0x01020304));
    // Ten bytes move the position without leaving the first block. After Reset a zero byte must
    // come out as byte 0 of the block, not as byte 10.
    Bytes skipped(10, 0);
    cipher.Encipher(skipped);
    cipher.Reset();
    std::array<uint8_t, 1> byte{0};
    cipher.Encipher(byte);
    EXPECT_EQ(byte[0], cipher.Block()[0]);
}

TEST_F(CipherTest, SeedModeZeroMixesInTheConstant)
{
    const uint32_t seed = 0x7F000001;
    // In mode 1 the key word is the seed with its bytes reversed: 7F 00 00 01 becomes 01 00 00 7F.
    EXPECT_EQ(StreamKeyWord(seed, 1), 0x0100007Fu);
    EXPECT_EQ(StreamKeyWord(seed, 0), 0x0100007Fu ^ kDefaultCipherConstants.streamKeyMode0);
    CipherConstants other = kDefaultCipherConstants;
    // Mode 0 XORs the constant into the reversed seed, so here the word is 0x0100007F ^ 0x11111111
    // = 0x1011116E. Only the local copy is changed, so the defaults stay as they are.
    other.streamKeyMode0 = 0x11111111;
    EXPECT_EQ(StreamKeyWord(seed, 0, other), 0x0100007Fu ^ 0x11111111u);

    CGameStreamCipher relay;
    CGameStreamCipher direct;
    ASSERT_TRUE(relay.Init(StreamKeyWord(seed, 1)));
    ASSERT_TRUE(direct.Init(StreamKeyWord(seed, 0)));
    // Both objects have the same seed, so the difference comes from the mode alone. It must also
    // reach the pad, which is derived from the block.
    EXPECT_NE(Slice(relay.Block(), 0, 256), Slice(direct.Block(), 0, 256));
    CReceivePad relayPad;
    CReceivePad directPad;
    ASSERT_TRUE(relayPad.Init(relay.Block()));
    ASSERT_TRUE(directPad.Init(direct.Block()));
    EXPECT_NE(Slice(relayPad.Pad(), 0, 16), Slice(directPad.Pad(), 0, 16));
}

TEST_F(CipherTest, WireBytesOfTheGoldenConnection)
{
    // Seed 0x7F000001 by relay. The server sends 0x55, then 0x73 00, compressed and padded.
    CGameStreamCipher cipher;
    ASSERT_TRUE(cipher.Init(StreamKeyWord(0x7F000001, 1)));
    CReceivePad pad;
    ASSERT_TRUE(pad.Init(cipher.Block()));
    Bytes received = FromHex("41fa1017");
    // Two calls, so the second has to go on at pad byte 1. The pad starts 05 92 66 23, and 41 ^ 05
    // = 44, FA ^ 92 = 68, 10 ^ 66 = 76, 17 ^ 23 = 34.
    pad.Apply(std::span(received).first(1));
    pad.Apply(std::span(received).subspan(1));
    EXPECT_EQ(received, FromHex("44687634"));

    CPacketFramer framer;
    // The game phase makes the framer decompress its input; the four bytes then hold two complete
    // packets, which Next hands out one at a time.
    framer.SetGamePhase(true);
    ASSERT_TRUE(framer.Receive(received));
    std::span<const uint8_t> packet;
    ASSERT_EQ(framer.Next(packet), CPacketFramer::EResult::Packet);
    EXPECT_EQ(Bytes(packet.begin(), packet.end()), Bytes{0x55});
    ASSERT_EQ(framer.Next(packet), CPacketFramer::EResult::Packet);
    EXPECT_EQ(Bytes(packet.begin(), packet.end()), (Bytes{0x73, 0x00}));

    // The client's first game-phase bytes.
    Bytes sent{0x73, 0x00};
    // Sending uses the block, not the pad, and keeps its own position, so the bytes received above
    // do not shift it. The block starts B3 1D, and 73 ^ B3 = C0, 00 ^ 1D = 1D.
    cipher.Encipher(sent);
    EXPECT_EQ(sent, FromHex("c01d"));
}

TEST_F(CipherTest, ThePadRepeatsEverySixteenBytes)
{
    CReceivePad pad;
    ASSERT_TRUE(pad.Init(Counting()));
    EXPECT_EQ(Slice(pad.Pad(), 0, 16), Md5(Counting()));
    Bytes zeros(40, 0);
    // Applying the pad to zeros exposes it. The second call starts in the middle of the pad, at
    // byte 7, and wraps round from there.
    pad.Apply(std::span(zeros).first(7));
    pad.Apply(std::span(zeros).subspan(7));
    for (std::size_t i = 0; i < zeros.size(); ++i)
        EXPECT_EQ(zeros[i], pad.Pad()[i % 16]) << i;
    pad.Reset();
    std::array<uint8_t, 1> byte{0};
    pad.Apply(byte);
    EXPECT_EQ(byte[0], pad.Pad()[0]);
}

TEST_F(CipherTest, ThePadRunsOnAcrossReadsOfEveryLength)
{
    CReceivePad pad;
    ASSERT_TRUE(pad.Init(Counting()));
    for (std::size_t first = 0; first < 20; ++first)
    {
        // A read of `first` bytes, then reads of growing length, 820 bytes in all.
        pad.Reset();
        Bytes zeros(first + 800, 0);
        std::size_t at = 0;
        // For a start of 17 the reads are 17, 18 and so on up to 40, then 1, 2 and upwards again.
        // A start of 0 also tests an empty read, after which the length becomes 1 and the loop
        // advances.
        for (std::size_t length = first; at < zeros.size(); length = length % 40 + 1)
        {
            const std::size_t size = std::min(length, zeros.size() - at);
            pad.Apply(std::span(zeros).subspan(at, size));
            at += size;
        }
        for (std::size_t i = 0; i < zeros.size(); ++i)
            ASSERT_EQ(zeros[i], pad.Pad()[i % 16]) << first << " " << i;
    }
}

// Frozen from an independent model of the login cipher with the built-in constants.
struct LoginVector
{
    uint32_t seed;
    // The two key words right after Init; key0After and key1After are the same words once sixteen
    // bytes have been enciphered.
    uint32_t key0;
    uint32_t key1;
    // A zero byte comes out as the low byte of key word 0 at that moment: key0 0x26255213 gives
    // 0x13 first.
    std::string zerosEnciphered; // sixteen zero bytes
    uint32_t key0After;
    uint32_t key1After;
};

TEST(LoginCipher, MatchesTheFrozenVectors)
{
    const std::vector<LoginVector> vectors = {
        {0x7F000001, 0x26255213, 0x8EA9A227, "13d5b6075f73e5ae0b5970e42ecb3940", 0x3D65E0FC, 0x179F39A5},
        {0x12345678, 0x705C046A, 0xE39DCF13, "6ae928c838c0bc025df225cebb01dcb2", 0x8BD3B685, 0x24A30666},
    };
    for (const LoginVector& vector : vectors)
    {
        SCOPED_TRACE(testing::Message() << std::hex << vector.seed);
        CLoginCipher cipher;
        cipher.Init(vector.seed);
        EXPECT_EQ(cipher.KeyWord0(), vector.key0);
        EXPECT_EQ(cipher.KeyWord1(), vector.key1);
        Bytes zeros(16, 0);
        // Calls of 5 and 11 bytes must give the same as one call of 16, since the key words carry
        // over between them.
        cipher.Encipher(std::span(zeros).first(5));
        cipher.Encipher(std::span(zeros).subspan(5));
        EXPECT_EQ(zeros, FromHex(vector.zerosEnciphered));
        EXPECT_EQ(cipher.KeyWord0(), vector.key0After);
        EXPECT_EQ(cipher.KeyWord1(), vector.key1After);
    }
}

TEST(LoginCipher, EncipheringAgainWithTheSameKeyGivesThePlainBytesBack)
{
    Bytes plain(300);
    // The product wraps at 256: byte 37 is 259 - 256 = 3.
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    Bytes bytes = plain;
    CLoginCipher client;
    // A second object is needed because enciphering changes the key words. The one that enciphered
    // the bytes is no longer at the starting key and could not undo its own work.
    CLoginCipher server;
    client.Init(0xC0A80001);
    server.Init(0xC0A80001);
    client.Encipher(bytes);
    EXPECT_NE(bytes, plain);
    server.Encipher(bytes);
    EXPECT_EQ(bytes, plain);
}

TEST(LoginCipher, OtherConstantsGiveOtherKeys)
{
    CipherConstants constants = kDefaultCipherConstants;
    // Flipping bit 8 of this constant flips bit 24 of key word 0, so 0x26255213 becomes
    // 0x27255213. Key word 1 does not change.
    constants.loginMixA ^= 0x0100;
    CLoginCipher changed;
    changed.Init(0x7F000001, constants);
    EXPECT_EQ(changed.KeyWord0(), 0x26255213u ^ 0x01000000u);
    EXPECT_EQ(changed.KeyWord1(), 0x8EA9A227u);
}

class CipherSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The random number and the test name keep runs going on at the same time out of each
        // other's directory.
        m_directory = std::filesystem::temp_directory_path() /
                      ("zq-net-" + std::to_string(std::random_device{}()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_directory);
        platform::SetSettingsFileForTests((m_directory / "settings.txt").string());
    }
    void TearDown() override
    {
        platform::SetSettingsFileForTests("");
        std::filesystem::remove_all(m_directory);
    }

    std::filesystem::path m_directory;
};

TEST_F(CipherSettingsTest, BuiltInValuesWithoutSettings)
{
    const CipherConstants constants = ReadCipherConstants();
    EXPECT_EQ(constants.loginMixA, kDefaultCipherConstants.loginMixA);
    EXPECT_EQ(constants.loginStepG, kDefaultCipherConstants.loginStepG);
    EXPECT_EQ(constants.streamKeyMode0, kDefaultCipherConstants.streamKeyMode0);
}

// Covers a hex value, one too large for its field, the largest 32-bit value in decimal, trailing
// letters, and spaces around a value. A rejected value leaves its own default in place and does
// not affect the others.
TEST_F(CipherSettingsTest, SettingsReplaceTheBuiltInValuesAndBadOnesAreIgnored)
{
    ASSERT_TRUE(platform::WriteSetting(kNetworkSettingsKey, kLoginMixASetting, "0x1234"));
    ASSERT_TRUE(platform::WriteSetting(kNetworkSettingsKey, kLoginMixBSetting, "0x12345")); // above 16 bits
    ASSERT_TRUE(platform::WriteSetting(kNetworkSettingsKey, kLoginStepESetting, "4294967295"));
    ASSERT_TRUE(platform::WriteSetting(kNetworkSettingsKey, kLoginStepFSetting, "12abc"));
    ASSERT_TRUE(platform::WriteSetting(kNetworkSettingsKey, kStreamKeyMode0Setting, " 0xCAFEBABE "));
    // Capturing has to begin before the constants are read, because the messages about rejected
    // values are written during that call.
    testing::internal::CaptureStderr();
    const CipherConstants constants = ReadCipherConstants();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(constants.loginMixA, 0x1234);
    EXPECT_EQ(constants.loginMixB, kDefaultCipherConstants.loginMixB);
    EXPECT_EQ(constants.loginStepE, 0xFFFFFFFFu);
    EXPECT_EQ(constants.loginStepF, kDefaultCipherConstants.loginStepF);
    EXPECT_EQ(constants.streamKeyMode0, 0xCAFEBABEu);
    EXPECT_NE(log.find(kLoginMixBSetting), std::string::npos);
    EXPECT_NE(log.find(kLoginStepFSetting), std::string::npos);
}

} // namespace
