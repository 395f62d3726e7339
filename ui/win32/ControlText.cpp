/*
 * Reads a control's text by window messages, as UTF-16 or UTF-8.
 */
#include "ui/win32/ControlText.h"

#include "platform/win32/WideText.h"

std::wstring WideTextOf(HWND control)
{
    // WM_GETTEXT's buffer size counts the terminator; its result does not.
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::string TextOf(HWND control)
{
    return Utf8FromWide(WideTextOf(control));
}
