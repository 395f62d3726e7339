#include "ui/ApplicationMessageBox.h"

#include "copyrun/RunHost.h"
#include "platform/win32/WideText.h"
#include "ui/win32/WindowsApi.h"

// Mb:: and Id:: are the system's own values. Over no window the box still
// holds off every window of the program until it is closed.
int ShowMessageBox(const std::string& text, const std::string& caption, int flags)
{
    const HWND owner = GetActiveWindow();
    const UINT modality = owner ? MB_APPLMODAL : MB_TASKMODAL;
    return MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                       static_cast<UINT>(flags) | modality);
}

MessageBoxOperation ApplicationMessageBox = ShowMessageBox;
