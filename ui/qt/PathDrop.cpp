/*
 * Turns what a drag carries into a local path and puts text made from it into a line edit. An
 * event filter on the box asks the same question on enter, move and drop, so a drag is accepted
 * just where its drop would be used. Whatever yields an empty text goes on to the box's own
 * handling.
 */
#include "ui/qt/PathDrop.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A child of the box, so it is deleted with it and box_ stays valid. textOf_ runs on each drag
// move too, so it should be quick and change nothing.
class PathDropFilter : public QObject {
public:
    PathDropFilter(QLineEdit* box, std::function<QString(const QString&)> textOf)
        : QObject(box)
        , box_(box)
        , textOf_(std::move(textOf))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so the cast fits both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (TextOf(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString text = TextOf(drop->mimeData());
            if (text.isEmpty())
                return false;
            // setText() would clear the undo history; inserting over the selection keeps it.
            box_->selectAll();
            box_->insert(text);
            box_->setFocus(Qt::OtherFocusReason);
            drop->acceptProposedAction();
            // True keeps the event from the box, which would otherwise insert the dragged text as
            // well.
            return true;
        }
        default:
            return false;
        }
    }

private:
    QString TextOf(const QMimeData* data) const
    {
        const QString path = DraggedLocalPath(data);
        return path.isEmpty() ? QString() : textOf_(path);
    }

    QLineEdit* const box_;
    const std::function<QString(const QString&)> textOf_;
};

}  // namespace

QString DraggedLocalPath(const QMimeData* data)
{
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        return urls.isEmpty() || !urls.first().isLocalFile() ? QString() : urls.first().toLocalFile();
    }
    const QString text = data->text().trimmed();
    // The prefix is checked first because LocalPathOf() returns plain text unchanged, and any
    // dragged word would pass for a path.
    return text.startsWith(QLatin1String("file:/"), Qt::CaseInsensitive) ? LocalPathOf(text) : QString();
}

QString LocalPathOf(const QString& pathOrUrl)
{
    // A URL has a scheme of two characters at least (one is a drive letter),
    // then a slash; only a file URL of this machine is a local path.
    static const QRegularExpression urlStart(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:/"));
    if (!urlStart.match(pathOrUrl).hasMatch())
        return pathOrUrl;
    const QUrl url(pathOrUrl);
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return {};
    return url.toLocalFile();
}

void TakePathDrops(QLineEdit* box, std::function<QString(const QString& path)> textOf)
{
    box->setAcceptDrops(true);
    box->installEventFilter(new PathDropFilter(box, std::move(textOf)));
}

QString NameOf(const QString& path)
{
    // A folder's URL may end in "/", which names nothing by itself.
    return QFileInfo(QDir::cleanPath(path)).fileName();
}
