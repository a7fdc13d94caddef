#pragma once

#include <cstdint>
#include <string_view>

// The help index behind the context help window; start-up initialises it.
void InitHelpIndex();
[[nodiscard]] bool IsHelpIndexReady();

// Opens a help topic (the topic links of help pages, the server's help command). Until the topic pages and
// the context help window are built it only logs the request.
void ShowHelpTopic(int32_t topicId, bool forced);
// The context help window's own '?' links; false while no such window is open (none exists yet).
bool OpenContextHelpLink(std::u16string_view href);
