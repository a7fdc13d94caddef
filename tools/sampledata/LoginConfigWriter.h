#pragma once

#include <string>

namespace sampledata
{

// The login configuration: the test shard on this machine's loopback at its default port.
inline constexpr unsigned kSampleLoginPort = 2593;
[[nodiscard]] std::string BuildLoginConfig();

} // namespace sampledata
