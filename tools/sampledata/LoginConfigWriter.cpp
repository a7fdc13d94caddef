/*
 * Builds the one-line login configuration, ended by CR LF.
 */
#include "sampledata/LoginConfigWriter.h"

namespace sampledata
{

std::string BuildLoginConfig()
{
    return "LoginServer=127.0.0.1," + std::to_string(kSampleLoginPort) + "\r\n";
}

} // namespace sampledata
