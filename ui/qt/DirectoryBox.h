#pragma once

#include <QString>

class QLineEdit;

// The folder that `pathOrUrl` names, as a local absolute path: a local
// file:// URL is decoded first (percent-escapes, Cyrillic included), and an
// existing file gives the folder that holds it. Anything else that is not a
// local path gives an empty string.
QString FolderOf(const QString& pathOrUrl);

// `path` with a leading "~" or "~/" read as the user's home folder, as a
// shell reads it; any other path as it is.
QString ExpandHome(const QString& path);

// Makes `box` a box for a folder's path, as file tools take one: a folder
// (or a file) dragged from a file manager fills it with the folder's local
// path, and typing offers the existing folders that complete the text.
void MakeDirectoryBox(QLineEdit* box);
