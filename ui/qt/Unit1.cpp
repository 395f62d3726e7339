#include "ui/qt/Unit1.h"

#include <stdexcept>
#include <string>

#include <QAbstractButton>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "ui/qt/DirectoryBox.h"
#include "ui/qt/FormBuilder.h"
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
    Log = FormComponent<QPlainTextEdit>(*this, "Log");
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

    // The log is a record of what happened: Ctrl+Z must not take lines of a
    // run away, and a long run must not pile up undo steps.
    Log->setUndoRedoEnabled(false);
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

// The clipboard gets the log in UTF-8, made line by line: the whole log in
// UTF-16 besides the log's own would cost half as much again as the text.
void TForm1::CopyLog()
{
    Log->selectAll();
    const QTextBlock first = Log->document()->begin();
    qsizetype size = 0;
    for (QTextBlock line = first; line.isValid(); line = line.next())
        size += (line != first ? 2 : 0) + line.text().toUtf8().size();
    QByteArray text;
    text.reserve(size);
    for (QTextBlock line = first; line.isValid(); line = line.next()) {
        if (line != first)
            text += "\r\n";
        text += line.text().toUtf8();
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), text);
    QGuiApplication::clipboard()->setMimeData(data);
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

// A cursor of its own appends at the end, so an append costs the same however
// long the log is. The first line of an empty log stands alone; every other
// follows one line break, after whatever the user typed. The user's caret and
// selection stay where they were, and a view that showed the end goes on
// showing it.
void TForm1::AppendLogLines(std::span<const std::string> lines)
{
    QTextDocument* const text = Log->document();
    QScrollBar* const view = Log->verticalScrollBar();
    const bool viewShowsEnd = view->value() == view->maximum();
    const int viewTop = view->value();
    const int userAnchor = Log->textCursor().anchor();
    const int userPosition = Log->textCursor().position();

    // One edit: the log lays the lines out once, not once each. Moved to
    // the end inside it, the cursor does not lay out the last line to find
    // its place on screen, which the line would keep.
    QTextCursor end(text);
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    for (const std::string& line : lines) {
        if (!text->isEmpty())
            end.insertBlock();
        end.insertText(QString::fromStdString(line));
    }
    end.endEditBlock();

    // A caret at the very end was carried along with the new text.
    if (Log->textCursor().anchor() != userAnchor || Log->textCursor().position() != userPosition) {
        QTextCursor user(text);
        user.setPosition(userAnchor);
        user.setPosition(userPosition, QTextCursor::KeepAnchor);
        Log->setTextCursor(user);
    }
    // A jump of the view lays out every line it passes, and each line keeps
    // its layout for good; with the view's updates held the jump passes
    // none, and only the lines then shown are laid out. The pane then tells
    // the input method where the caret went, as its own scroll does.
    QWidget* const shown = Log->viewport();
    const int viewBefore = view->value();
    shown->setUpdatesEnabled(false);
    view->setValue(viewShowsEnd ? view->maximum() : viewTop);
    shown->setUpdatesEnabled(true);
    if (view->value() != viewBefore)
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}
