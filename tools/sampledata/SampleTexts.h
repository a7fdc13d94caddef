#pragma once

#include "sampledata/ByteWriter.h"

#include <map>
#include <string>

namespace sampledata
{

// The language list, the cliloc files and the language string tables, in English ("enu") and German
// ("deu"): the texts the login screens, the server list, character selection and creation and the main
// windows show. German holds a subset; the client falls back to English for the rest.
[[nodiscard]] std::map<std::string, Bytes> BuildLanguageFiles();

} // namespace sampledata
