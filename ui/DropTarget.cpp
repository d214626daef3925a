/*
 * Turns files, web addresses and text dropped on a widget into calls of the handlers it was given,
 * through an event filter installed on the widget and on an item view's viewport. Drags that begin
 * inside the widget pass through untouched. For dropped addresses a byte-path handler comes before
 * a text-path handler, and a web address is passed on only when no local file was dropped.
 */
#include "ui/DropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

DropTarget::DropTarget(QWidget* widget, std::function<void(const QStringList&)> onFiles,
                       std::function<void(const QString&)> onText)
    : QObject(widget), onFiles_(std::move(onFiles)), onText_(std::move(onText)) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
    // Item views take drops on their viewport.
    if (auto* viewport = widget->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"))) {
        viewport->setAcceptDrops(true);
        viewport->installEventFilter(this);
    }
}

namespace {
// The path of a local file's address as the file system's bytes: the address holds them
// percent-encoded, whatever their encoding.
std::string LocalPathBytes(const QUrl& url) {
    std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp") ||
           scheme == QLatin1String("ftps");
}

// A drag that starts inside the widget (moving a selection in a text box) is the widget's own.
bool StartedInside(const QDropEvent* drop, const QObject* watched) {
    // Walks from the drag's source up its parents; a drag from another application has no source
    // and counts as outside.
    for (const QObject* source = drop->source(); source; source = source->parent())
        if (source == watched) return true;
    return false;
}
}  // namespace

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // parent() is the widget, so a drag from the widget or from its viewport child is caught by
    // the same test.
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
        StartedInside(static_cast<QDropEvent*>(event), parent()))
        return QObject::eventFilter(watched, event);
    switch (type) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            const bool wanted = (drag->mimeData()->hasUrls() && (onFiles_ || onFileBytes_ || onWebAddress_)) ||
                                (drag->mimeData()->hasText() && onText_);
            if (wanted) drag->acceptProposedAction();
            // Returning false leaves an unwanted drag to the widget itself.
            return wanted;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QMimeData* data = drop->mimeData();
            if (data->hasUrls() && (onFiles_ || onFileBytes_ || onWebAddress_)) {
                std::vector<std::string> paths;
                QString webAddress;
                for (const QUrl& url : data->urls()) {
                    if (!url.isLocalFile()) {
                        // Only the first web address among the dropped ones is kept; other
                        // non-file addresses are skipped.
                        if (webAddress.isEmpty() && IsWebAddress(url)) webAddress = url.toString();
                        continue;
                    }
                    paths.push_back(LocalPathBytes(url));
                }
                // The drop is accepted even when no handler ends up called, for example when only
                // non-web addresses were dropped.
                drop->acceptProposedAction();
                if (!paths.empty() && onFileBytes_) {
                    onFileBytes_(paths);
                } else if (!paths.empty() && onFiles_) {
                    QStringList texts;
                    // fromStdString reads the path bytes as UTF-8.
                    for (const std::string& path : paths) texts.append(QString::fromStdString(path));
                    onFiles_(texts);
                } else if (paths.empty() && !webAddress.isEmpty() && onWebAddress_)
                    onWebAddress_(webAddress);
                return true;
            }
            if (data->hasText() && onText_) {
                drop->acceptProposedAction();
                onText_(data->text());
                return true;
            }
            return false;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}
