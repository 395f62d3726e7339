// The window for keyboard and screen-reader users: Enter and Space press
// the focused button, the focus stays on the run buttons while a run turns
// them on and off, and every box, the log and every button have a name a
// screen reader speaks, each label being the buddy of its box.

#include <chrono>
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "copyrun/RunStart.h"
#include "support/WindowTestCase.h"
#include "tests/support/GatedFileSystem.h"
#include "ui/qt/LogPane.h"
#include "ui/qt/Unit1.h"

using namespace std::chrono_literals;

class KeyboardAndScreenReaderTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void init()
    {
        gate = std::make_unique<GatedFileSystem>();
        WindowTestCase::init();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // No pass may outlive its test.
    void cleanup()
    {
        gate->Open();
        window->DetachRunHost();
        QVERIFY(EndPassForExit(30s));
        WindowTestCase::cleanup();
        gate.reset();
    }

    void keyPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        for (const char* button : {"Button1", "StartBtn", "Button2", "Button3", "Button4"}) {
            QTest::addRow("Enter on %s", button) << button << int(Qt::Key_Return);
            QTest::addRow("keypad Enter on %s", button) << button << int(Qt::Key_Enter);
            QTest::addRow("Space on %s", button) << button << int(Qt::Key_Space);
        }
    }

    void keyPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        window->Button2->setEnabled(true);
        auto* pressed = window->findChild<QPushButton*>(button);
        QVERIFY(pressed);
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        pressed->setFocus();
        QTest::keyClick(pressed, static_cast<Qt::Key>(key));
        QCOMPARE(clicks.count(), 1);
    }

    // Started and stopped from the keyboard, a run never leaves the focus on
    // the log's clear button (the next Space would empty the log): starting
    // hands it to the stop button, the end back to the start button.
    void focusStaysOnTheRunButtons()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(QDir(temp.path()).mkdir("Источник") && QDir(temp.path()).mkdir("Цель"));
        for (const char* name : {"Первый.txt", "Второй.txt"}) {
            QFile file(temp.filePath(QStringLiteral("Источник/") + QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        window->SrcDir->setText(temp.filePath("Источник"));
        window->DstDir->setText(temp.filePath("Цель"));
        window->RunOptions.files = gate.get();

        window->StartBtn->setFocus();
        QTest::keyClick(window->StartBtn, Qt::Key_Space);
        QVERIFY(gate->WaitUntilHeld(30));
        QTRY_VERIFY_WITH_TIMEOUT(window->Button2->isEnabled(), 30000);
        QCOMPARE(QApplication::focusWidget(), window->Button2);

        QTest::keyClick(window->Button2, Qt::Key_Return);
        gate->Open();
        QTRY_VERIFY_WITH_TIMEOUT(window->StartBtn->isEnabled() && !window->Button2->isEnabled(), 30000);
        QCOMPARE(QApplication::focusWidget(), window->StartBtn);
    }

    // What a screen reader says for each control, and the label whose
    // buddy it is.
    void screenReaderNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("SrcDir") << "SrcDir"
                                << "Откуда (каталог)" << QStringList{"Label1"};
        QTest::newRow("DstDir") << "DstDir"
                                << "Куда (каталог)" << QStringList{"Label2"};
        QTest::newRow("MaxFNameEdit") << "MaxFNameEdit"
                                      << "Максимальная длина имён файлов-результатов"
                                      << QStringList{"Label4", "Label5"};
        QTest::newRow("Log") << "Log"
                             << "Лог" << QStringList{"Label3"};
        QTest::newRow("TestFilename") << "TestFilename"
                                      << "Имя для теста преобразователя" << QStringList{};
        QTest::newRow("Button1") << "Button1"
                                 << "Преобразовать" << QStringList{};
        QTest::newRow("StartBtn") << "StartBtn"
                                  << "Вперёд, начать копирование" << QStringList{};
        QTest::newRow("Button2") << "Button2"
                                 << "Стоп, остановить копирование" << QStringList{};
        QTest::newRow("Button3") << "Button3"
                                 << "Очистить лог" << QStringList{};
        QTest::newRow("Button4") << "Button4"
                                 << "Копировать лог" << QStringList{};
    }

    void screenReaderNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QStringList, labels);
        auto* widget = window->findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), name);
        for (const QString& label : labels)
            QCOMPARE(window->findChild<QLabel*>(label)->buddy(), widget);
    }

    // A control added later cannot go without a name: every box, the log
    // and every button has one, and every label but the progress display
    // names its box.
    void noControlGoesUnnamed()
    {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(control) || qobject_cast<LogPane*>(control) ||
                qobject_cast<QPushButton*>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label != window->ResultLabel)
                QVERIFY2(label->buddy(), qPrintable(label->objectName()));
    }

private:
    std::unique_ptr<GatedFileSystem> gate;
};

QTEST_MAIN(KeyboardAndScreenReaderTest)
#include "KeyboardAndScreenReaderTest.moc"
