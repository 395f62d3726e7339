#pragma once

// Makes screen readers see the log pane as an editable text: its name as
// any control's, its text, caret and selection in UTF-16 offsets.
void InstallLogPaneAccessibility();
