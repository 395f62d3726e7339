/*
 * Splits the log pane's plain text at its newlines.
 */
#include "support/LogLines.h"

#include "ui/qt/LogPane.h"
#include "ui/qt/Unit1.h"

QStringList LogLines(const TForm1& window)
{
    const QString text = window.Log->toPlainText();
    // Splitting empty text would yield one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
