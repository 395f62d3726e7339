#include "ui/qt/LogClipboardData.h"

#include <utility>

namespace {

const QString PlainText = QStringLiteral("text/plain");

}  // namespace

LogClipboardData::LogClipboardData(LogText text)
    : text_(std::move(text))
{
}

QStringList LogClipboardData::formats() const
{
    return {PlainText};
}

// Asked once for each paste, within the program or from another one; the
// bytes live only as long as that paste needs them.
QVariant LogClipboardData::retrieveData(const QString& mimeType, QMetaType /*type*/) const
{
    if (mimeType != PlainText)
        return {};
    const qsizetype lines = text_.lineCount();
    QByteArray bytes;
    bytes.reserve(text_.size() + lines - 1);
    for (qsizetype index = 0; index < lines; ++index) {
        if (index > 0)
            bytes += "\r\n";
        const std::string_view line = text_.line(index);
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
    }
    return bytes;
}
