#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform
{

enum class WebLinkResult
{
    Opened,
    Refused,      // not an http or https link
    OpenerFailed, // the desktop's opener could not be started
};

// Hands a web link to the desktop's opener (xdg-open) as its one argument, never through a shell. Only
// links that begin with "http://" or "https://" (in any case) and hold no control character are opened;
// anything else is refused with a line on stderr. With ZQ_PLATFORM=headless the link is only recorded.
[[nodiscard]] WebLinkResult OpenWebLink(const std::string& url);
// Whether OpenWebLink would hand the link on: http or https, no control character, not overlong.
[[nodiscard]] bool IsOpenableWebLink(const std::string& url);
// The link as a log line may show it: cut short, control characters as '?'.
[[nodiscard]] std::string PrintableWebLink(const std::string& url);

// Tests replace what starts the opener: the hook gets each accepted link and answers whether it opened.
// nullptr goes back to the default.
using WebLinkOpener = std::function<bool(const std::string& url)>;
void SetWebLinkOpenerForTests(WebLinkOpener opener);

// The links a headless run would have opened, oldest first.
[[nodiscard]] std::vector<std::string> RecordedWebLinks();
void ClearRecordedWebLinks();

} // namespace platform
