#pragma once

#include "platform/Settings.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The constants that key the login cipher and the game-phase stream cipher besides the seed. Client
// and server must use the same values; they are protocol parameters, not secrets, and give no
// protection (the seed goes over the wire in the clear). Each can be set in the settings store under
// kNetworkSettingsKey, so that a client can speak to a server that uses other values. This header is
// shared with the test shard, which reads the same settings.
struct CipherConstants
{
    uint16_t loginMixA;  // mixed into the upper half of login key word 0
    uint16_t loginMixB;  // lower half of key word 0
    uint16_t loginMixC;  // upper half of key word 1
    uint16_t loginMixD;  // lower half of key word 1
    uint32_t loginStepE; // the per-byte step of the login key words
    uint32_t loginStepF;
    uint32_t loginStepG;
    uint32_t streamKeyMode0; // XORed into the stream key of connections not opened by a relay
};

inline constexpr CipherConstants kDefaultCipherConstants{
    0xD9DB, 0x5212, 0x0E56, 0xDD27, 0xACF94B53u, 0x7708A259u, 0x0C69A9DCu, 0xD9906159u,
};

inline constexpr const char* kNetworkSettingsKey =
    "SOFTWARE\\Morvane Worlds Online\\Vantor Online\\1.0\\Network\\";

// Value names; each value is a number, decimal or hexadecimal with "0x".
inline constexpr const char* kLoginMixASetting = "LoginMixA";
inline constexpr const char* kLoginMixBSetting = "LoginMixB";
inline constexpr const char* kLoginMixCSetting = "LoginMixC";
inline constexpr const char* kLoginMixDSetting = "LoginMixD";
inline constexpr const char* kLoginStepESetting = "LoginStepE";
inline constexpr const char* kLoginStepFSetting = "LoginStepF";
inline constexpr const char* kLoginStepGSetting = "LoginStepG";
inline constexpr const char* kStreamKeyMode0Setting = "StreamKeyMode0";

// A setting's number, or nothing when it is not a number up to max.
[[nodiscard]] inline std::optional<uint32_t> ParseCipherConstant(std::string_view text, const uint32_t max)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// The built-in constants, each replaced by its setting where one is set; a setting that is not a
// valid number is ignored with a line on stderr.
[[nodiscard]] inline CipherConstants ReadCipherConstants()
{
    CipherConstants constants = kDefaultCipherConstants;
    const auto apply = [](const char* name, auto& field, const uint32_t max)
    {
        const std::optional<std::string> text = platform::ReadSetting(kNetworkSettingsKey, name);
        if (!text)
            return;
        if (const std::optional<uint32_t> value = ParseCipherConstant(*text, max))
            field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
        else
            std::fprintf(stderr, "net: setting %s is not a number up to 0x%X; the built-in value is used\n",
                         name, static_cast<unsigned>(max));
    };
    apply(kLoginMixASetting, constants.loginMixA, 0xFFFF);
    apply(kLoginMixBSetting, constants.loginMixB, 0xFFFF);
    apply(kLoginMixCSetting, constants.loginMixC, 0xFFFF);
    apply(kLoginMixDSetting, constants.loginMixD, 0xFFFF);
    apply(kLoginStepESetting, constants.loginStepE, 0xFFFFFFFFu);
    apply(kLoginStepFSetting, constants.loginStepF, 0xFFFFFFFFu);
    apply(kLoginStepGSetting, constants.loginStepG, 0xFFFFFFFFu);
    apply(kStreamKeyMode0Setting, constants.streamKeyMode0, 0xFFFFFFFFu);
    return constants;
}
