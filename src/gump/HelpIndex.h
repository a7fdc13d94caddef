#pragma once

// The help index behind the context help window; start-up initialises it.
void InitHelpIndex();
[[nodiscard]] bool IsHelpIndexReady();
