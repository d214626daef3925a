/*
 * Pictures the main window, then every window the registry lists, in the registry's order. The
 * editor and the Cmp2Seq window are opened first and kept open throughout, because they own the
 * editor's own windows and the Cmp2Seq Input dialog. Each window is waited on until ready, then
 * saved once per tab page. All other windows are closed, and their pending deletions run, before
 * the next title. The editor gets three views instead of tab pages.
 */
#include "buildtools/pictures/WindowPictures.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <memory>

#include "app/MainWindow.h"
#include "buildtools/pictures/PictureSupport.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "ui/ProgramValues.h"
#include "ui/WindowRegistry.h"

QString PictureName(const QString& title) {
    QString name = title;
    // Ten characters is the prefix with its first colon: "Corvidane::Align" becomes ":Align", and
    // the line below makes it "Align".
    if (name.startsWith(QStringLiteral("Corvidane:"))) name = name.mid(10);
    if (name.startsWith(u':')) name = name.mid(1);
    // A title without the prefix only has its "::" turned into "_".
    return name.replace(QStringLiteral("::"), QStringLiteral("_"));
}

namespace {
// The editor's three views as the guide describes them: the text; the too-short screen (Bad); the
// first record's sequence translated (a selection and AA).
void SaveEditorViews(EditorWindow* editor, const QString& folder, QStringList& written) {
    SavePicture(editor, folder, QStringLiteral("Editor"));
    // The Bad button toggles the too-short panel, which is the second view.
    editor->toolBarAction(EditorWindow::BadButton)->trigger();
    WaitUntilReady(editor);
    SavePicture(editor, folder, QStringLiteral("Editor-2"));
    // Each view's panel is closed before the next view, so pictures do not stack panels.
    editor->CloseSidePanel();
    const std::string& text = editor->textBox()->text();
    // With no newline, find gives npos, and npos + 1 wraps to 0, which the check below catches.
    const std::size_t sequence = text.find('\n') + 1;
    // For ">a\nACGT\n>b…", sequence is 3 and end is 8, the second record's '>', so the first
    // record's sequence lines are selected.
    const std::size_t end = text.find('>', sequence);
    if (sequence == 0 || end == std::string::npos) throw PictureError("the demo file has no second record");
    editor->textBox()->setSelection(sequence, end);
    editor->toolBarAction(EditorWindow::AaButton)->trigger();
    WaitUntilReady(editor);
    SavePicture(editor, folder, QStringLiteral("Editor-3"));
    editor->CloseSidePanel();
    // Puts the cursor back at the start for the editor's windows pictured later.
    editor->textBox()->setCursorPosition(0);
    written << QStringLiteral("Editor") << QStringLiteral("Editor-2") << QStringLiteral("Editor-3");
}

// Saves the window on each page of its first tabs: the first page under the window's name, page k
// under name-k.
void SaveWithPages(QWidget* window, const QString& folder, const QString& name, QStringList& written) {
    // findChild searches the whole child tree and takes the first tab widget it meets.
    auto* tabs = window->findChild<QTabWidget*>();
    // The page shown is restored at the end, so the window is left as it was.
    const int shown = tabs ? tabs->currentIndex() : 0;
    // A window without tabs still gets one picture, under its own name.
    for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
        if (tabs) tabs->setCurrentIndex(page);
        // Page index 1 saves as name-2 and page index 2 as name-3.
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
    // The editor reads this file as it opens, so its own windows have the demo text to show.
    g_EditorPendingFile = demoFile.toStdString();
    QPointer<QWidget> editor = registry.open(QString::fromUtf8(WindowTitle::Editor), main.get());
    QPointer<QWidget> cmp2seq = registry.open(QString::fromUtf8(WindowTitle::Cmp2Seq), main.get());
    if (!editor || !cmp2seq) throw PictureError("the editor or the Cmp2Seq window does not open");

    // The editor's own pictures and its windows' show the demo file read in.
    editor->show();
    WaitUntilReady(editor);
    for (const QString& title : registry.titles()) {
        QWidget* owner = main.get();
        // The editor's own windows are opened with the editor as owner.
        if (title.startsWith(QStringLiteral("Corvidane::Editor::"))) owner = editor;
        if (title == QString::fromUtf8(WindowTitle::Cmp2SeqInput)) owner = cmp2seq;
        QPointer<QWidget> window =
            title == QString::fromUtf8(WindowTitle::Editor) ? editor.data() : registry.open(title, owner);
        if (!window) throw PictureError("the window " + title.toStdString() + " does not open");
        window->show();
        WaitUntilReady(window);
        if (window == editor)
            SaveEditorViews(qobject_cast<EditorWindow*>(editor.data()), folder, written);
        else
            SaveWithPages(window, folder, PictureName(title), written);
        // The editor and the Cmp2Seq window stay open because later titles need them as owners.
        if (window != editor && window != cmp2seq) window->close();
        // Runs deletions after each window closes, so a closed window is gone before the next one
        // opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The two kept windows are closed only after every title has been pictured.
    if (editor) editor->close();
    if (cmp2seq) cmp2seq->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return written;
}
