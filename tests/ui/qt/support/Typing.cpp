/*
 * Feeds text to a widget as synthetic key clicks.
 */
#include "support/Typing.h"

#include <QTest>

void TypeText(QWidget* widget, const QString& text)
{
    // Steps by UTF-16 unit, so a surrogate pair makes two clicks.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
