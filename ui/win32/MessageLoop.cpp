/*
 * Offers each queued message to the window's keyboard handling before ordinary dispatch.
 */
#include "ui/win32/MessageLoop.h"

#include "ui/win32/Unit1.h"

void DeliverMessage(TForm1* window, MSG& message)
{
    if (window && window->TakeKeyboardMessage(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void DeliverWaitingMessages(TForm1* window)
{
    MSG message;
    // The null filter takes messages for every window of this thread.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT)
            DeliverMessage(window, message);
}
