/*
 * Formats the version text into a static buffer on the first call and returns that same buffer
 * afterwards, so callers must not free it.
 */
#include "core/ClientVersion.h"

#include <cstdio>

namespace
{
constexpr int kVersionMajor = 5;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 2;
constexpr const char* kVersionPatch = "g";
} // namespace

const char* GetClientVersionText()
{
    static char text[32];
    if (text[0] == '\0')
        std::snprintf(text, sizeof text, "%d.%d.%d%s", kVersionMajor, kVersionMinor, kVersionRevision,
                      kVersionPatch);
    return text;
}
