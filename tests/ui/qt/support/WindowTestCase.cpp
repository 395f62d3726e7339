/*
 * Builds the boxes before the window and destroys them after it, so a box raised at either end is
 * still recorded.
 */
#include "support/WindowTestCase.h"

void WindowTestCase::init()
{
    boxes = std::make_unique<AnsweredBoxes>();
    window = std::make_unique<TForm1>();
    window->show();
}

void WindowTestCase::cleanup()
{
    window.reset();
    boxes.reset();
}
