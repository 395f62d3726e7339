#pragma once

class QMimeData;
class QWidget;

// Drags `data` over `target` and drops it there, as a file manager does;
// true when the target took the drop.
bool DragAndDrop(QWidget* target, const QMimeData& data);
