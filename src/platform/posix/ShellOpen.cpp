/*
 * Opens web links through xdg-open after checking their scheme, length and characters. A
 * replacement opener, if set, takes the link instead; without one, a headless run only records it.
 * The opener and the record share one mutex, which is released before an opener runs.
 */
#include "platform/ShellOpen.h"

#include "platform/Process.h"
#include "platform/posix/HeadlessSwitch.h"

#include <cstdio>
#include <mutex>
#include <strings.h>

namespace platform
{
namespace
{

// Longer links are refused rather than cut.
constexpr size_t kMaxWebLink = 8192;

std::mutex g_openerLock;
WebLinkOpener g_opener;
std::vector<std::string> g_recorded;

bool HasPrefixIgnoringCase(const std::string& text, const char* prefix, size_t length)
{
    return text.size() > length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// The link travels as a single argument with no shell to interpret it. True means that xdg-open
// started, not that a page opened.
bool StartOpener(const std::string& url)
{
    CChildProcess opener;
    int errorCode = 0;
    if (!opener.Start("xdg-open", {url}, {}, &errorCode))
    {
        std::fprintf(stderr, "error: xdg-open could not be started (errno %d)\n", errorCode);
        return false;
    }
    // The opener hands the link on and ends by itself; it is collected later.
    opener.Detach();
    return true;
}

} // namespace

bool IsOpenableWebLink(const std::string& url)
{
    if (url.size() > kMaxWebLink)
        return false;
    if (!HasPrefixIgnoringCase(url, "http://", 7) && !HasPrefixIgnoringCase(url, "https://", 8))
        return false;
    for (const char c : url)
    {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// For messages: keeps at most 200 bytes and turns control characters into '?', so a refused link
// cannot break the log line.
std::string PrintableWebLink(const std::string& url)
{
    std::string text = url.substr(0, 200);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return text;
}

WebLinkResult OpenWebLink(const std::string& url)
{
    if (!IsOpenableWebLink(url))
    {
        std::fprintf(stderr, "error: link refused, only http and https links are opened: \"%s\"\n",
                     PrintableWebLink(url).c_str());
        return WebLinkResult::Refused;
    }
    WebLinkOpener opener;
    {
        std::lock_guard guard(g_openerLock);
        // Copied so that the call below runs without the lock; an opener may then use the other
        // functions here without a deadlock.
        opener = g_opener;
        if (!opener && posix::IsHeadlessRun())
        {
            g_recorded.push_back(url);
            return WebLinkResult::Opened;
        }
    }
    const bool opened = opener ? opener(url) : StartOpener(url);
    return opened ? WebLinkResult::Opened : WebLinkResult::OpenerFailed;
}

void SetWebLinkOpenerForTests(WebLinkOpener opener)
{
    std::lock_guard guard(g_openerLock);
    g_opener = std::move(opener);
}

std::vector<std::string> RecordedWebLinks()
{
    std::lock_guard guard(g_openerLock);
    return g_recorded;
}

void ClearRecordedWebLinks()
{
    std::lock_guard guard(g_openerLock);
    g_recorded.clear();
}

} // namespace platform
