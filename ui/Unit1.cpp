#include "ui/Unit1.h"

#include <algorithm>

#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include "conversion/Transliteration.h"
#include "copyrun/CopyOneFile.h"
#include "copyrun/RunHost.h"
#include "copyrun/RunState.h"
#include "ui/ApplicationMessageBox.h"
#include "ui/DirectoryBox.h"
#include "ui/WindowRunHost.h"

TForm1* Form1 = nullptr;

namespace {

// The form is laid out for text 11 pixels high and about as narrow as a
// semi-condensed face: the desktop's sans-serif family at that height and
// width keeps every caption inside its place (a label of normal width would
// run into the box beside it).
QFont FormFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

// Paths are easier to check letter by letter in a monospaced family.
QFont PathFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    font.setStretch(QFont::Unstretched);
    return font;
}

// Every component carries its name from the form, as its object name.
template <class Component>
Component* Named(Component* component, const char* name)
{
    component->setObjectName(QLatin1String(name));
    return component;
}

// A label sizes itself to its caption.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* label = Named(new QLabel(QString::fromUtf8(caption), parent), name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry, const char* text = "")
{
    auto* edit = Named(new QLineEdit(QString::fromUtf8(text), parent), name);
    edit->setGeometry(geometry);
    return edit;
}

// Enter presses a focused button, as Space does; in a window that is no
// dialog that makes no button the default one.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* button = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
    button->setGeometry(geometry);
    button->setAutoDefault(true);
    return button;
}

// What a screen reader says for a control; a label names the box it
// stands beside.
void Describe(QWidget* control, const char* name, QLabel* label = nullptr)
{
    control->setAccessibleName(QString::fromUtf8(name));
    if (label)
        label->setBuddy(control);
}

// Centred on the screen, but never with the title bar above the top of the
// screen or the window's left edge off its left, where a window larger than
// the screen (a high scale factor on a small one) would go.
QPoint PlaceOnScreen(const QSize& window, const QRect& available)
{
    const QPoint centred = available.center() - QRect(QPoint(), window).center();
    return {std::max(centred.x(), available.left()), std::max(centred.y(), available.top())};
}

}  // namespace

TForm1::TForm1()
{
    Form1 = this;
    runHost_ = std::make_shared<WindowRunHost>(*this);

    setWindowTitle(QString::fromUtf8("Kalvorin - переименователь файлов для Web"));
    // A fixed frame with the system menu, minimise and close; no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(688, 457);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(FormFont());

    // The client area never changes size, so the controls held to the left
    // and bottom edges (the log and the converter test) never move.
    Label1 = MakeLabel(this, "Label1", "Откуда (каталог):", 8, 8);
    Label2 = MakeLabel(this, "Label2", "Куда (каталог):", 8, 40);
    ResultLabel = MakeLabel(this, "ResultLabel", "Результаты см. здесь", 216, 120);
    Label3 = MakeLabel(this, "Label3", "Лог:", 40, 240);
    // Right-aligned: sized to its caption, it keeps its right edge.
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->move(40 + 22 - Label3->width(), 240);
    Label4 = MakeLabel(this, "Label4", "Максимальная длина имён файлов-результатов (не учитывая расширение):", 8, 72);
    Label5 = MakeLabel(this, "Label5", "символов", 80, 96);

    Log = Named(new QPlainTextEdit(this), "Log");
    Log->setGeometry(96, 232, 585, 161);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Log->setTabChangesFocus(true);
    // The log is a record of what happened: Ctrl+Z must not take lines of a
    // run away, and a long run must not pile up undo steps.
    Log->setUndoRedoEnabled(false);

    GroupBox1 = Named(new QGroupBox(QString::fromUtf8("Тесты преобразователя"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 400, 673, 49);
    // The caption sits on the frame's top line, as the form places its
    // controls; a caption above the frame would cut through the edit box.
    GroupBox1->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px 2px; }"));
    TestFilename = MakeEdit(GroupBox1, "TestFilename", {8, 16, 185, 21});
    Button1 = MakeButton(GroupBox1, "Button1", "Преобр.", {200, 16, 73, 25});
    // Below a style sheet the window's font no longer passes down by itself.
    TestFilename->setFont(font());
    Button1->setFont(font());

    SrcDir = MakeEdit(this, "SrcDir", {104, 8, 561, 24});
    SrcDir->setFont(PathFont());
    MakeDirectoryBox(SrcDir);
    DstDir = MakeEdit(this, "DstDir", {104, 40, 561, 24});
    DstDir->setFont(PathFont());
    MakeDirectoryBox(DstDir);
    StartBtn = MakeButton(this, "StartBtn", "Вперёд! >>", {8, 120, 97, 57});
    Button2 = MakeButton(this, "Button2", "!!! СТОП !!!", {112, 120, 97, 57});
    Button2->setEnabled(false);
    Button3 = MakeButton(this, "Button3", "Очистить", {8, 264, 75, 25});
    Button4 = MakeButton(this, "Button4", "Копировать", {8, 304, 75, 25});
    MaxFNameEdit = MakeEdit(this, "MaxFNameEdit", {8, 88, 65, 21}, "50");

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(StartBtn, &QPushButton::clicked, this, &TForm1::StartBtnClick);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    Timer1->start();

    // The log first and the maximum length last, unlike the order on screen.
    QWidget* const tabOrder[] = {Log,      TestFilename, Button1, SrcDir,  DstDir,
                                 StartBtn, Button2,      Button3, Button4, MaxFNameEdit};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    Describe(SrcDir, "Откуда (каталог)", Label1);
    Describe(DstDir, "Куда (каталог)", Label2);
    Describe(MaxFNameEdit, "Максимальная длина имён файлов-результатов", Label4);
    Label5->setBuddy(MaxFNameEdit);
    Describe(Log, "Лог", Label3);
    Describe(TestFilename, "Имя для теста преобразователя");
    Describe(Button1, "Преобразовать");
    Describe(StartBtn, "Вперёд, начать копирование");
    Describe(Button2, "Стоп, остановить копирование");
    Describe(Button3, "Очистить лог");
    Describe(Button4, "Копировать лог");

    if (const QScreen* desktop = QGuiApplication::primaryScreen())
        move(PlaceOnScreen(size(), desktop->availableGeometry()));
}

TForm1::~TForm1()
{
    DetachRunHost();
    Form1 = nullptr;
}

void TForm1::Button1Click()
{
    std::string result;
    if (DoOneTlit(TestFilename->text().toStdString(), result))
        AddToLog(result);
    else
        MessageBox("DoOneTlit() вернула false", "Ошибка!", Mb::Ok | Mb::IconError);
}

void TForm1::StartBtnClick()
{
    RunPaths paths{SrcPath, DstPath};
    ::StartBtnClick({MaxFNameEdit->text().toStdString(), SrcDir->text().toStdString(), DstDir->text().toStdString()},
                    paths, runHost_, RunOptions);
    SrcPath = paths.SrcPath;
    DstPath = paths.DstPath;
}

void TForm1::Button2Click()
{
    WorkRunning = false;
}

void TForm1::Timer1Timer()
{
    ResultLabel->setText(QString::asprintf("Обработано файлов: %d", static_cast<int>(ProcessedCount.load())));
    ResultLabel->adjustSize();
}

void TForm1::Button3Click()
{
    Log->clear();
}

void TForm1::Button4Click()
{
    Log->selectAll();
    QString text = Log->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    QGuiApplication::clipboard()->setText(text);
}

bool TForm1::DoOneTlit(std::string sname, std::string& result)
{
    return ::DoOneTlit(sname, result, *runHost_);
}

void TForm1::AddToLog(std::string line)
{
    if (QThread::currentThread() != thread()) {
        runHost_->AddToLog(std::move(line));
        return;
    }
    // Lines that other threads asked for earlier come first.
    runHost_->ApplyQueuedChanges();
    AppendLogLine(QString::fromStdString(line));
}

bool TForm1::DoOneFile(std::string entryName)
{
    return ::DoOneFile(entryName, RunPaths{SrcPath, DstPath}, MaxFNameLen, *runHost_).outcome !=
           FileOutcome::NotNamed;
}

std::string TForm1::WithTrailingBackslash(std::string path)
{
    return ::WithTrailingBackslash(std::move(path));
}

int TForm1::MessageBox(const std::string& text, const std::string& caption, int flags)
{
    return ApplicationMessageBox(text, caption, flags);
}

void TForm1::SetRunButtonEnabled(QPushButton* button, bool enabled)
{
    QPushButton* const other = button == StartBtn ? Button2 : StartBtn;
    // A run switches the two buttons one after the other. The focus on the
    // one going off moves to the other, and waits in the window while that
    // one is still off: left to itself it would go on to the next control,
    // the log's clear button, which the next Space would press.
    // The window's focus widget, not the application's: the window need not
    // be the active one while a run starts or ends.
    if (!enabled && focusWidget() == button) {
        if (other->isEnabled()) {
            other->setFocus(Qt::OtherFocusReason);
        } else {
            setFocus(Qt::OtherFocusReason);
            focusAwaits_ = other;
        }
    }
    button->setEnabled(enabled);
    if (enabled && focusAwaits_ == button) {
        if (focusWidget() == this)
            button->setFocus(Qt::OtherFocusReason);
        focusAwaits_ = nullptr;
    }
}

void TForm1::DetachRunHost()
{
    runHost_->Detach();
}

// A cursor of its own appends at the end, so an append costs the same however
// long the log is. The first line of an empty log stands alone; any other
// follows one line break, after whatever the user typed. The user's caret and
// selection stay where they were, and a view that showed the end goes on
// showing it.
void TForm1::AppendLogLine(const QString& line)
{
    QTextDocument* const text = Log->document();
    QScrollBar* const view = Log->verticalScrollBar();
    const bool viewShowsEnd = view->value() == view->maximum();
    const int viewTop = view->value();
    const int userAnchor = Log->textCursor().anchor();
    const int userPosition = Log->textCursor().position();

    QTextCursor end(text);
    end.movePosition(QTextCursor::End);
    if (!text->isEmpty())
        end.insertBlock();
    end.insertText(line);

    // A caret at the very end was carried along with the new text.
    if (Log->textCursor().anchor() != userAnchor || Log->textCursor().position() != userPosition) {
        QTextCursor user(text);
        user.setPosition(userAnchor);
        user.setPosition(userPosition, QTextCursor::KeepAnchor);
        Log->setTextCursor(user);
    }
    view->setValue(viewShowsEnd ? view->maximum() : viewTop);
}
