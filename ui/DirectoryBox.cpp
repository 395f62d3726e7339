#include "ui/DirectoryBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWindow>

#include "ui/PathDrop.h"

namespace {

// Set on each box made a directory box.
constexpr char DirectoryBoxProperty[] = "kalvorinDirectoryBox";

// The offer of folders that complete a box's text. It is no completer of
// the box's own, which would write each entry highlighted (by the arrow keys)
// into the box: the box changes only when an entry is chosen, by Enter or a
// click. The list opens below the box, or above it where below it would
// cover the form's other path box; a click outside the list closes it and
// reaches what was clicked.
class FolderCompletion : public QObject {
public:
    explicit FolderCompletion(QLineEdit* box)
        : QObject(box)
        , box_(box)
        , completer_(new QCompleter(box))
    {
        auto* folders = new QFileSystemModel(completer_);
        folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        folders->setRootPath(QString());
        completer_->setModel(folders);
        completer_->setWidget(box);
        completer_->popup()->installEventFilter(this);
        connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& folder) {
            // One edit, which Ctrl+Z takes back; the folder chosen is no
            // text typed to be offered folders for.
            const QSignalBlocker quiet(completer_);
            choosing_ = true;
            box_->selectAll();
            box_->insert(QDir::toNativeSeparators(folder));
            choosing_ = false;
        });
        // Folders are read in the background: the completer does not ask for
        // the folder being typed into by itself, and the offer comes when
        // that folder's listing does, so that a path pasted or typed quickly
        // is completed as well.
        connect(box, &QLineEdit::textEdited, this, [this, folders](const QString& text) {
            if (choosing_)
                return;
            folders->index(QFileInfo(ExpandHome(text)).path());
            Offer();
        });
        connect(folders, &QFileSystemModel::directoryLoaded, this, [this] {
            if (box_->hasFocus() && completer_->completionPrefix() == ExpandHome(box_->text()))
                Offer();
        });
    }

    // The box lost the focus to another control: the offer goes with it.
    void Withdraw() { completer_->popup()->hide(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* press = static_cast<QMouseEvent*>(event);
        QAbstractItemView* const list = completer_->popup();
        if (list->rect().contains(press->position().toPoint()))
            return false;
        // The list holds the mouse while it is open; the press it takes
        // outside itself goes on to the window under the pointer, as if the
        // list had not been there, so that it lands on what was clicked and
        // gives it the focus.
        const QPointF global = press->globalPosition();
        list->hide();
        if (QWidget* const clicked = QApplication::topLevelAt(global.toPoint()))
            if (QWindow* const window = clicked->windowHandle()) {
                QMouseEvent replay(QEvent::MouseButtonPress, window->mapFromGlobal(global), global, press->button(),
                                   press->buttons(), press->modifiers(), press->pointingDevice());
                QCoreApplication::sendEvent(window, &replay);
            }
        return true;
    }

private:
    void Offer()
    {
        QAbstractItemView* const list = completer_->popup();
        completer_->setCompletionPrefix(ExpandHome(box_->text()));
        if (box_->text().isEmpty() || completer_->completionCount() == 0) {
            list->hide();
            return;
        }
        completer_->complete();
        // Above the box, where below it would cover another path box.
        const QRect below(list->pos(), list->size());
        const QPoint boxTop = box_->mapToGlobal(QPoint(0, 0));
        for (const QLineEdit* other : box_->window()->findChildren<QLineEdit*>())
            if (other != box_ && other->property(DirectoryBoxProperty).toBool() &&
                below.intersects(QRect(other->mapToGlobal(QPoint(0, 0)), other->size()))) {
                list->move(list->x(), boxTop.y() - list->height());
                break;
            }
    }

    QLineEdit* const box_;
    QCompleter* const completer_;
    bool choosing_ = false;
};

// Gives a box its completion the first time it takes the focus, so that no
// folder is read before anyone types, and withdraws the offer when the box
// loses the focus.
class DirectoryBoxFilter : public QObject {
public:
    explicit DirectoryBoxFilter(QLineEdit* box)
        : QObject(box)
        , box_(box)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!completion_)
                completion_ = new FolderCompletion(box_);
            return false;
        case QEvent::FocusOut:
            if (completion_ && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                completion_->Withdraw();
            return false;
        default:
            return false;
        }
    }

private:
    QLineEdit* box_;
    FolderCompletion* completion_ = nullptr;
};

}  // namespace

QString ExpandHome(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString FolderOf(const QString& pathOrUrl)
{
    const QString path = LocalPathOf(pathOrUrl);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString folder = info.isFile() ? info.absolutePath() : info.absoluteFilePath();
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

void MakeDirectoryBox(QLineEdit* box)
{
    box->setProperty(DirectoryBoxProperty, true);
    // What names no folder (a web address, say) is dropped as text.
    TakePathDrops(box, FolderOf);
    box->installEventFilter(new DirectoryBoxFilter(box));
}
