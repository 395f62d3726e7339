/*
 * Makes a window class known to Windows the first time its name is asked for, under the module of
 * the running executable.
 */
#include "ui/win32/WindowClass.h"

#include <stdexcept>

void RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, const WindowClassLooks& looks)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // An existing class stays as it is, whatever `procedure` and `looks` say now.
    if (GetClassInfoExW(instance, name, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = looks.icon;
    windowClass.hCursor = looks.cursor;
    windowClass.hbrBackground = looks.background;
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass))
        throw std::runtime_error("a window class of the program could not be registered");
}
