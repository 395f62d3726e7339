#pragma once

#include "ui/win32/WindowsApi.h"

// The plumbing every window class of the program shares: registered once
// per program, and a window's object handed over at creation.

// How a class's windows look where the system draws them; none by default.
struct WindowClassLooks {
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

// Registers the class `name` with `procedure`, unless this program has
// already. Throws when the system refuses it.
void RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, const WindowClassLooks& looks = {});

// The object given as CreateWindowExW's last argument, kept with `window`
// from WM_NCCREATE on; null before that (the messages a window gets while
// it is being made) and once cleared.
template <class Object>
Object* WindowObject(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    return reinterpret_cast<Object*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
