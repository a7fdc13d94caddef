#pragma once

// The small requests the shard makes when the player asks for them by a spoken line: a text prompt (the next
// line answers it), a sign, a string query for a text or a number, a menu of items or of texts, the dye
// picker, web links (one the client must refuse) and the map-block check. The client's answers are read
// back into one log line each.

#include "testshard/ShardCodec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testshard
{

[[nodiscard]] const std::vector<std::string>& ServerRequestNames();
[[nodiscard]] bool IsServerRequestName(const std::string& name);
// The packets of the request, empty for another name.
[[nodiscard]] std::vector<Bytes> ServerRequestPackets(const std::string& name);
// The log line of a client's answer to one of the requests ("prompt answer ...", "menu answer ...",
// "query answer ...", "dye answer ...", "map block report ..."); nothing for another packet.
[[nodiscard]] std::optional<std::string> DescribeRequestAnswer(const Bytes& packet);

// The serials and ids the requests carry, for the tests that check the answers.
inline constexpr uint32_t kPromptSerial = 0x40000020u;
inline constexpr uint32_t kPromptId = 7;
inline constexpr uint32_t kQuerySerial = 0x40000030u;
inline constexpr uint16_t kTextQueryId = 3;
inline constexpr uint16_t kNumberQueryId = 4;
inline constexpr uint32_t kMenuSerial = 0x40000040u;
inline constexpr uint16_t kItemMenuId = 11;
inline constexpr uint16_t kTextMenuId = 12;
inline constexpr uint32_t kDyeSerial = 0x40000050u;
inline constexpr uint16_t kDyeEchoValue = 0x0FAB;
inline constexpr uint16_t kSignArt = 278;

} // namespace testshard
