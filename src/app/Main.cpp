#include "platform/Backend.h"

#include <cstdio>

// Until the start-up sequence takes over: one black window and a message loop that ends on close or quit.
// With the headless backend the loop ends as soon as the queue runs dry (no scripted input).
int main(int /*argc*/, char** /*argv*/)
{
    platform::IBackend& backend = platform::Backend();
    platform::WindowOptions options;
    options.title = "Vantor Online";
    options.clientSize = {640, 480};
    if (!backend.OpenWindow(options))
    {
        std::fprintf(stderr, "error: the main window could not be opened\n");
        return 1;
    }
    backend.Frame().Fill(0);
    backend.Present();

    platform::CMessageQueue& messages = backend.Messages();
    messages.SetWindowProc(
        [&backend, &messages](const platform::Message& message) -> int32_t
        {
            switch (message.kind)
            {
            case platform::MessageKind::Close:
                messages.PostQuit(0);
                break;
            case platform::MessageKind::Size:
                backend.Frame().Resize(backend.ClientSize());
                backend.Present();
                break;
            default:
                break;
            }
            return 0;
        });

    platform::Message message;
    while (true)
    {
        if (!backend.WaitMessage(message, platform::kWaitForever))
            continue;
        if (message.kind == platform::MessageKind::Quit)
            break;
        messages.Dispatch(message);
    }
    backend.CloseWindow();
    return message.ExitCode();
}
