#pragma once

#include <memory>

#include <QObject>

#include "support/AnsweredBoxes.h"
#include "ui/qt/Unit1.h"

// The base of a window test: before each test function a fresh window, shown,
// whose boxes the test answers; after it, both gone.
class WindowTestCase : public QObject {
    Q_OBJECT

protected slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<AnsweredBoxes> boxes;
    std::unique_ptr<TForm1> window;
};
