#include "ui/qt/Unit1.h"

#include <stdexcept>
#include <string>

#include <QAbstractButton>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/qt/DirectoryBox.h"
#include "ui/qt/FormBuilder.h"
#include "ui/qt/LogClipboardData.h"
#include "ui/qt/LogPane.h"
#include "ui/qt/PathDrop.h"
#include "ui/qt/WindowRunHost.h"

TForm1* Form1 = nullptr;

namespace {

// The window's field for the component of that name, which the form built.
template <class Component>
Component* FormComponent(const QWidget& window, const char* name)
{
    auto* component = window.findChild<Component*>(QLatin1String(name));
    if (!component)
        throw std::logic_error(std::string("the form has no component ") + name + " of the field's class");
    return component;
}

}  // namespace

TForm1::TForm1()
{
    Form1 = this;
    runHost_ = WindowRunHost::Create(*this);

    const FormDescription& form = MainForm();
    BuildForm(*this, form);
    Log = FormComponent<LogPane>(*this, "Log");
    GroupBox1 = FormComponent<QGroupBox>(*this, "GroupBox1");
    TestFilename = FormComponent<QLineEdit>(*this, "TestFilename");
    Button1 = FormComponent<QPushButton>(*this, "Button1");
    Label1 = FormComponent<QLabel>(*this, "Label1");
    Label2 = FormComponent<QLabel>(*this, "Label2");
    SrcDir = FormComponent<QLineEdit>(*this, "SrcDir");
    DstDir = FormComponent<QLineEdit>(*this, "DstDir");
    StartBtn = FormComponent<QPushButton>(*this, "StartBtn");
    Button2 = FormComponent<QPushButton>(*this, "Button2");
    ResultLabel = FormComponent<QLabel>(*this, "ResultLabel");
    Timer1 = FormComponent<QTimer>(*this, "Timer1");
    Label3 = FormComponent<QLabel>(*this, "Label3");
    Button3 = FormComponent<QPushButton>(*this, "Button3");
    Button4 = FormComponent<QPushButton>(*this, "Button4");
    Label4 = FormComponent<QLabel>(*this, "Label4");
    MaxFNameEdit = FormComponent<QLineEdit>(*this, "MaxFNameEdit");
    Label5 = FormComponent<QLabel>(*this, "Label5");

    // Each event to its handler, by the handler's name in the form.
    for (const ComponentDescription& component : form.components) {
        if (component.handler == Handler::None)
            continue;
        const auto handler = [this, bound = component.handler] { RunHandler(bound); };
        QObject* const source = FormComponent<QObject>(*this, std::string(component.name).c_str());
        if (auto* button = qobject_cast<QAbstractButton*>(source))
            connect(button, &QAbstractButton::clicked, this, handler);
        else if (auto* timer = qobject_cast<QTimer*>(source))
            connect(timer, &QTimer::timeout, this, handler);
        else
            throw std::logic_error("no event to bind on " + std::string(component.name));
    }
    SetFocusOrder(*this, form);

    MakeDirectoryBox(SrcDir);
    MakeDirectoryBox(DstDir);
    // A file dropped on the converter's box gives the name to try.
    TakePathDrops(TestFilename, NameOf);
}

TForm1::~TForm1()
{
    DetachRunHost();
    Form1 = nullptr;
}

std::string TForm1::BoxText(const QLineEdit* box)
{
    return box->text().toStdString();
}

std::string TForm1::DirectoryIn(QLineEdit* box)
{
    const QString path = ExpandHome(box->text());
    if (path != box->text()) {
        box->selectAll();
        box->insert(path);
    }
    return path.toStdString();
}

void TForm1::ShowCaption(QLabel* label, const std::string& text)
{
    label->setText(QString::fromStdString(text));
    label->adjustSize();
}

void TForm1::ShowTitle(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
}

void TForm1::ClearLog()
{
    Log->clear();
}

// The clipboard gets the log in UTF-8 as the log keeps it, made only when
// pasted; a copy in UTF-16 would cost twice the text again.
void TForm1::CopyLog()
{
    Log->selectAll();
    QGuiApplication::clipboard()->setMimeData(new LogClipboardData(Log->text()));
}

bool TForm1::IsEnabled(const QWidget* control)
{
    return control->isEnabled();
}

void TForm1::Enable(QWidget* control, bool enabled)
{
    control->setEnabled(enabled);
}

// The window's focus widget, not the application's: the window need not be
// the active one while a run starts or ends.
bool TForm1::HasFocus(const QWidget* control) const
{
    return focusWidget() == control;
}

void TForm1::MoveFocus(QWidget* control)
{
    control->setFocus(Qt::OtherFocusReason);
}

QWidget* TForm1::WindowItself()
{
    return this;
}

// The pane keeps the append rule: the user's typing, caret and view stay.
void TForm1::AppendLogLines(std::span<const std::string> lines)
{
    Log->appendLines(lines);
}
