#pragma once

#include <stdexcept>

#include "ui/form/FormDescription.h"

// The member of a window class that the form binds to `handler`; every
// window, whatever its toolkit, names its handlers as the form does.
template <class Window>
auto HandlerMember(Handler handler) -> void (Window::*)()
{
    switch (handler) {
    case Handler::Button1Click:
        return &Window::Button1Click;
    case Handler::StartBtnClick:
        return &Window::StartBtnClick;
    case Handler::Button2Click:
        return &Window::Button2Click;
    case Handler::Timer1Timer:
        return &Window::Timer1Timer;
    case Handler::Button3Click:
        return &Window::Button3Click;
    case Handler::Button4Click:
        return &Window::Button4Click;
    case Handler::None:
        break;
    }
    throw std::logic_error("no handler to bind");
}
