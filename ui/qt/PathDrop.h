#pragma once

#include <functional>

#include <QString>

class QLineEdit;
class QMimeData;

// The local path that `pathOrUrl` names: a file URL of this machine decoded
// (percent-escapes, Cyrillic included), a path as it is; an empty string for
// any other URL.
QString LocalPathOf(const QString& pathOrUrl);

// The local path that a drag from a file manager carries: its first URL
// where that is a local file, or a text that is one local file URL (as some
// programs send it); an empty string for anything else.
QString DraggedLocalPath(const QMimeData* data);

// A file or folder dragged from a file manager onto `box` replaces its text,
// as one edit that Ctrl+Z takes back, with what `textOf` makes of its local
// path. A drag that carries no local path, or one of which `textOf` makes
// nothing, is dropped as the box always took it.
void TakePathDrops(QLineEdit* box, std::function<QString(const QString& path)> textOf);

// The name of the file or folder at `path`, as a file manager shows it.
QString NameOf(const QString& path);
