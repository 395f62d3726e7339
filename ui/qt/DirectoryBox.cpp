#include "ui/qt/DirectoryBox.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QWindow>

#include "ui/qt/PathDrop.h"

namespace {

// The offer of folders that complete a box's text. It is no completer of
// the box's own, which would write each entry highlighted (by the arrow keys)
// into the box: the box changes only when an entry is chosen, by Enter or a
// click. The list covers no other control that takes a click, and a click
// outside the list closes it and reaches what was clicked.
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
        // As a file manager's search does: "фо" offers "Фото", as "pi" offers "Pictures".
        completer_->setCaseSensitivity(Qt::CaseInsensitive);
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
        PlaceClearOfControls(*list);
    }

    // The list covers no other control that takes a click: it stays below
    // the box where it fits before the next such control, goes above the box
    // where it fits there, and otherwise takes the side with more room, as
    // many entries tall as that room holds. Where neither side holds a few
    // entries (the window at the top of a small screen), the list opens on
    // the side of the box where the screen has room for it, below unless
    // only above has it, over the controls there: a strip of half an entry
    // would offer nothing.
    void PlaceClearOfControls(QAbstractItemView& list)
    {
        const QRect box(box_->mapToGlobal(QPoint(0, 0)), box_->size());
        const QRect screen = box_->screen()->availableGeometry();
        int belowLimit = screen.bottom() + 1;
        int aboveLimit = screen.top();
        for (const QWidget* control : box_->window()->findChildren<QWidget*>()) {
            if (control == box_ || control == &list || list.isAncestorOf(control) || !control->isVisible() ||
                !(control->focusPolicy() & Qt::ClickFocus))
                continue;
            const QRect other(control->mapToGlobal(QPoint(0, 0)), control->size());
            if (other.right() < list.x() || other.left() > list.x() + list.width() - 1)
                continue;
            if (other.top() > box.bottom())
                belowLimit = std::min(belowLimit, other.top());
            else if (other.bottom() < box.top())
                aboveLimit = std::max(aboveLimit, other.bottom() + 1);
        }
        const int wanted = list.height();
        const int fewEntries = std::min(wanted, FewEntriesHeight(list));
        int roomBelow = belowLimit - (box.bottom() + 1);
        int roomAbove = box.top() - aboveLimit;
        if (std::max(roomBelow, roomAbove) < fewEntries) {
            roomBelow = screen.bottom() - box.bottom();
            roomAbove = box.top() - screen.top();
            aboveLimit = screen.top();
        }
        if (wanted <= roomBelow)
            list.move(list.x(), box.bottom() + 1);
        else if (wanted <= roomAbove)
            list.move(list.x(), box.top() - wanted);
        else if (roomBelow >= roomAbove)
            list.setGeometry(list.x(), box.bottom() + 1, list.width(), roomBelow);
        else
            list.setGeometry(list.x(), aboveLimit, list.width(), roomAbove);
    }

    // The height of the list when it shows a few entries.
    int FewEntriesHeight(const QAbstractItemView& list) const
    {
        constexpr int FewEntries = 3;
        return FewEntries * list.sizeHintForRow(0) + 2 * list.frameWidth();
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
    // What names no folder (a web address, say) is dropped as text.
    TakePathDrops(box, FolderOf);
    box->installEventFilter(new DirectoryBoxFilter(box));
}
