#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

// The core's texts (UTF-8) as the window shows them, for comparing with what
// the window holds.
inline QString AsQString(const std::string& text)
{
    return QString::fromStdString(text);
}

inline QStringList AsQStringList(const std::vector<std::string>& lines)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        list.push_back(AsQString(line));
    return list;
}
