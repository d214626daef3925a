#include "buildtools/pictures/WindowPictures.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <memory>

#include "app/MainWindow.h"
#include "buildtools/pictures/PictureSupport.h"
#include "editor/EditorWindow.h"
#include "editor/StatisticWindow.h"
#include "ui/ProgramValues.h"
#include "ui/WindowRegistry.h"

QString PictureName(const QString& title) {
    QString name = title;
    if (name.startsWith(QStringLiteral("Corvidane:"))) name = name.mid(10);
    if (name.startsWith(u':')) name = name.mid(1);
    return name.replace(QStringLiteral("::"), QStringLiteral("_"));
}

namespace {
// Saves the window on each page of its first tabs: the first page under the window's name, page k
// under name-k.
void SaveWithPages(QWidget* window, const QString& folder, const QString& name, QStringList& written) {
    auto* tabs = window->findChild<QTabWidget*>();
    const int shown = tabs ? tabs->currentIndex() : 0;
    for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
        if (tabs) tabs->setCurrentIndex(page);
        const QString pageName = page == 0 ? name : name + QStringLiteral("-%1").arg(page + 1);
        SavePicture(window, folder, pageName);
        written << pageName;
    }
    if (tabs) tabs->setCurrentIndex(shown);
}
}  // namespace

QStringList SaveEveryWindow(const QString& folder, const QString& demoFile) {
    QStringList written;
    auto main = std::make_unique<MainWindow>();
    main->show();
    SavePicture(main.get(), folder, QStringLiteral("MainWindow"));
    written << QStringLiteral("MainWindow");

    WindowRegistry& registry = WindowRegistry::instance();
    g_AlignMode = 10;  // the Align window as the main window opens it, on its first page
    g_EditorPendingFile = demoFile.toStdString();
    QPointer<QWidget> editor = registry.open(QString::fromUtf8(WindowTitle::Editor), main.get());
    QPointer<QWidget> cmp2seq = registry.open(QString::fromUtf8(WindowTitle::Cmp2Seq), main.get());
    if (!editor || !cmp2seq) throw PictureError("the editor or the Cmp2Seq window does not open");

    for (const QString& title : registry.titles()) {
        QWidget* owner = main.get();
        if (title.startsWith(QStringLiteral("Corvidane::Editor::"))) owner = editor;
        if (title == QString::fromUtf8(WindowTitle::Cmp2SeqInput)) owner = cmp2seq;
        QPointer<QWidget> window = registry.open(title, owner);
        if (!window) throw PictureError("the window " + title.toStdString() + " does not open");
        window->show();
        if (auto* statistic = qobject_cast<StatisticWindow*>(window.data()))
            WaitFor(title, [statistic] { return !statistic->computing(); });
        SaveWithPages(window, folder, PictureName(title), written);
        if (window != editor && window != cmp2seq) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (editor) editor->close();
    if (cmp2seq) cmp2seq->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return written;
}
