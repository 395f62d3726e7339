#pragma once

#include "ui/form/FormDescription.h"

class QWidget;

// Builds the form on `window` as Qt widgets: the frame, the font and every
// component with its place, text, font, state and name for a screen reader,
// each carrying its name from the form as its object name, and each label
// the buddy of the control it names; a timer of the form runs from now on.
// Binds no handler (the window binds its own by name) and leaves the tab
// order to SetFocusOrder.
void BuildForm(QWidget& window, const FormDescription& form);

// Makes the Tab key visit the form's components in the form's tab order.
void SetFocusOrder(QWidget& window, const FormDescription& form);
