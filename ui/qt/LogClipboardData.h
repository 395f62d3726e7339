#pragma once

#include <QMimeData>

#include "ui/qt/LogText.h"

// The whole log on the clipboard as it was when Копировать put it there:
// UTF-8, CR LF between lines, no break after the last. It keeps a copy of
// the log's text, which shares the log's pieces, and makes the bytes only
// when a paste asks for them: a second copy of a long log would cost as
// much memory as the log itself for as long as the clipboard holds it.
class LogClipboardData : public QMimeData {
public:
    explicit LogClipboardData(LogText text);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    LogText text_;
};
