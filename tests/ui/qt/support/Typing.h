#pragma once

#include <QString>

class QWidget;

// Types `text` into `widget` key by key, as a user would; unlike
// QTest::keyClicks it takes any letter, Cyrillic included.
void TypeText(QWidget* widget, const QString& text);
