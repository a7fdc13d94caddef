// Host names in the login-server settings are resolved, and repeated resolutions rotate through the host's
// addresses.

#include "core/ConfigText.h"

#include <gtest/gtest.h>

namespace
{

TEST(ServerAddressTest, AHostNameResolvesAndRotatesThroughItsAddresses)
{
    // The replacement resolver stays in force after this call, so the test ends by passing an
    // empty one to put the system resolver back.
    SetHostResolverForTests(
        [](const std::string_view host)
        {
            if (host == "login.emberlight.test")
                return std::vector<uint32_t>{PackAddress(10, 0, 0, 1), PackAddress(10, 0, 0, 2),
                                             PackAddress(10, 0, 0, 3)};
            return std::vector<uint32_t>{};
        });
    // One address per call, wrapping to the first past the end.
    const uint32_t expected[] = {PackAddress(10, 0, 0, 1), PackAddress(10, 0, 0, 2), PackAddress(10, 0, 0, 3),
                                 PackAddress(10, 0, 0, 1)};
    // Four calls against three addresses give .1, .2, .3 and then .1 again, so the position in the
    // rotation must survive between calls. Host and port must stay the same throughout.
    for (const uint32_t address : expected)
    {
        const ServerAddress resolved = ResolveServerAddress("login.emberlight.test,2593");
        EXPECT_EQ(resolved.address, address);
        EXPECT_EQ(resolved.port, 2593);
        EXPECT_EQ(resolved.host, "login.emberlight.test");
    }
    // A host without addresses yields address 0, yet the port after the comma is still parsed.
    const ServerAddress unknown = ResolveServerAddress("nowhere.test,2593");
    EXPECT_EQ(unknown.address, 0u);
    EXPECT_EQ(unknown.port, 2593);
    SetHostResolverForTests({});
}

TEST(ServerAddressTest, TheSystemResolverAnswersForLocalhost)
{
    // Clears any replacement first, so the result does not depend on which test ran before.
    SetHostResolverForTests({});
    const ServerAddress resolved = ResolveServerAddress("localhost,2593");
    EXPECT_EQ(resolved.address, PackAddress(127, 0, 0, 1));
    EXPECT_EQ(resolved.port, 2593);
}

} // namespace
