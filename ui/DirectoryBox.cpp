#include "ui/DirectoryBox.h"

#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The folder a drag carries: its first URL where it is a local file, or a
// text that is one local file URL (as some programs send it).
QString DraggedFolder(const QMimeData* data)
{
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        return urls.isEmpty() || !urls.first().isLocalFile() ? QString() : FolderOf(urls.first().toString());
    }
    const QString text = data->text().trimmed();
    return text.startsWith(QLatin1String("file:/"), Qt::CaseInsensitive) ? FolderOf(text) : QString();
}

// Takes the drops of folders and files meant for a box, and gives the box
// its completion the first time it takes the focus, so that no folder is
// read before anyone types.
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
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DraggedFolder(drag->mimeData()).isEmpty())
                return false;  // text is dropped as the box always took it
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString folder = DraggedFolder(drop->mimeData());
            if (folder.isEmpty())
                return false;
            // Replaces the text as one edit, which Ctrl+Z takes back.
            box_->selectAll();
            box_->insert(folder);
            box_->setFocus(Qt::OtherFocusReason);
            drop->acceptProposedAction();
            return true;
        }
        case QEvent::FocusIn:
            if (!box_->completer())
                AttachFolderCompletion();
            return false;
        default:
            return false;
        }
    }

private:
    void AttachFolderCompletion()
    {
        auto* completer = new QCompleter(box_);
        auto* folders = new QFileSystemModel(completer);
        folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        folders->setRootPath(QString());
        completer->setModel(folders);
        box_->setCompleter(completer);
        // Folders are read in the background: the completer does not ask for
        // the folder being typed into by itself, and the offer comes when
        // that folder's listing does, so that a path pasted or typed quickly
        // is completed as well.
        QLineEdit* const box = box_;
        connect(box, &QLineEdit::textEdited, folders,
                [folders](const QString& text) { folders->index(QFileInfo(text).path()); });
        connect(folders, &QFileSystemModel::directoryLoaded, box, [box, completer] {
            if (box->hasFocus() && completer->completionPrefix() == box->text())
                completer->complete();
        });
    }

    QLineEdit* box_;
};

}  // namespace

QString FolderOf(const QString& pathOrUrl)
{
    // A URL has a scheme of two characters at least (one is a drive letter),
    // then a slash; only a file URL of this machine is a local path.
    static const QRegularExpression urlStart(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:/"));
    QString path = pathOrUrl;
    if (urlStart.match(pathOrUrl).hasMatch()) {
        const QUrl url(pathOrUrl);
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            return {};
        path = url.toLocalFile();
    }
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString folder = info.isFile() ? info.absolutePath() : info.absoluteFilePath();
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

void MakeDirectoryBox(QLineEdit* box)
{
    box->setAcceptDrops(true);
    box->installEventFilter(new DirectoryBoxFilter(box));
}
