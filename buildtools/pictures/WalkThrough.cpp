/*
 * Performs the walk-through on real windows and checks each step's files before saving its
 * picture, so a step that does not produce what the guide says stops the build. Open, Drop, Run
 * and Outputs each throw PictureError on failure. Each waits, through WaitFor, until the window's
 * work has ended. The main window lives only for the call; the tool windows are opened with it as
 * owner and closed at the end. The returned names are in the order the pictures are saved.
 */
#include "buildtools/pictures/WalkThrough.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

#include "app/MainWindow.h"
#include "batch/align/AlignWindow.h"
#include "batch/merge/MergeWindow.h"
#include "buildtools/pictures/PictureSupport.h"
#include "model/runs/ExternalAligners.h"
#include "support/RecordingDialogs.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/BatchToolWindow.h"

namespace {
// The number of gene files expected at each stage: listed after the drop and written by each run.
constexpr int kGenes = 20;

template <class T>
T* Needed(QWidget* window, const char* unit) {
    // A null from Unit means the unit was not found, and that becomes an error naming the unit and
    // the window.
    T* found = Unit<T>(window, unit);
    if (!found) throw PictureError(std::string("no unit ") + unit + " in " + window->windowTitle().toStdString());
    return found;
}

BatchToolWindow* Open(const char* title, QWidget* owner) {
    // Null either when the registry opens nothing or when the window is not a BatchToolWindow.
    auto* window = qobject_cast<BatchToolWindow*>(WindowRegistry::instance().open(QString::fromUtf8(title), owner));
    if (!window) throw PictureError(std::string("the window ") + title + " does not open");
    window->show();
    return window;
}

void Drop(BatchToolWindow* window, const QStringList& paths) {
    window->addDroppedFiles(paths);
    WaitFor(QStringLiteral("drop on ") + window->windowTitle(), [window] { return !window->dropsPending(); });
}

// Presses a Run button and waits for the run's ending message.
void Run(BatchToolWindow* window, const char* button, RecordingDialogs& dialogs) {
    // Counting messages first means a message left by an earlier run cannot end this wait.
    const qsizetype before = dialogs.messages.size();
    auto* run = Needed<QPushButton>(window, button);
    run->click();
    WaitFor(QStringLiteral("run of ") + window->windowTitle(),
            [&] { return run->isEnabled() && dialogs.messages.size() > before; });
}

// The files of the folder whose names end so, sorted; throws unless there is one per gene.
QStringList Outputs(const QString& folder, const QString& ending) {
    QStringList paths;
    // Only files whose names end in the given text, in name order. "*.muscle.fasta" does not match
    // the later ".muscle.trimC.fasta" files.
    for (const QString& name : QDir(folder).entryList({QLatin1Char('*') + ending}, QDir::Files, QDir::Name))
        paths << folder + QLatin1Char('/') + name;
    // Too many files fail just as too few do, for instance leftovers in the folder from an earlier
    // walk-through.
    if (paths.size() != kGenes)
        throw PictureError(
            QStringLiteral("%1 files end in %2, not %3").arg(paths.size()).arg(ending).arg(kGenes).toStdString());
    return paths;
}
}  // namespace

QStringList SaveWalkThrough(const QString& folder, const QString& genesFolder, RecordingDialogs& dialogs) {
    // Fails before any window opens when MUSCLE is not installed.
    if (const auto missing = MissingAligner(Aligner::Muscle))
        throw PictureError(*missing + " (scripts/setup.sh installs the external programs)");
    auto main = std::make_unique<MainWindow>();
    main->show();

    // 1. Align: the folder dropped on the list, MUSCLE as it comes.
    g_AlignMode = 10;
    BatchToolWindow* align = Open(WindowTitle::Align, main.get());
    Drop(align, {genesFolder});
    if (align->fileList()->count() != kGenes) throw PictureError("the dropped folder did not list 20 files");
    SavePicture(align, folder, QStringLiteral("walk-align"));
    Run(align, "按钮_align_run1", dialogs);
    // The outputs are checked before the picture, so the picture shows a run that really finished.
    const QStringList aligned = Outputs(genesFolder, QStringLiteral(".muscle.fasta"));
    SavePicture(align, folder, QStringLiteral("walk-aligned"));

    // 2. Trim: "uncheck" turns the ticks round, so only the new alignments stay ticked.
    Needed<QRadioButton>(align, "单选框2")->click();
    // Page index 1 is the window's second tab.
    Needed<QTabWidget>(align, "选择夹1")->setCurrentIndex(1);
    Run(align, "按钮_trim_run", dialogs);
    const QStringList trimmed = Outputs(genesFolder, QStringLiteral(".muscle.trimC.fasta"));
    SavePicture(align, folder, QStringLiteral("walk-trim"));

    // 3. Translate the trimmed alignments.
    BatchToolWindow* translate = Open(WindowTitle::Dna2Aa, main.get());
    Drop(translate, trimmed);
    Run(translate, "按钮dna2aa_run", dialogs);
    // Only the count of the translated files is checked; the files themselves are not used again.
    Outputs(genesFolder, QStringLiteral(".trimC.aa.fasta"));
    SavePicture(translate, folder, QStringLiteral("walk-translate"));

    // 4. Concatenate them by the species' names, which the window reads from the first file.
    auto* merge = qobject_cast<MergeWindow*>(Open(WindowTitle::Merge, main.get()));
    // namesPending belongs only to MergeWindow, so the window is cast a second time.
    if (!merge) throw PictureError("the Merge window is not a MergeWindow");
    Drop(merge, trimmed);
    WaitFor(QStringLiteral("the Merge window's names"), [merge] { return !merge->namesPending(); });
    Run(merge, "按钮merge_run", dialogs);
    // The concatenated file's path is read from the window's output field, with surrounding spaces
    // removed.
    const QString concatenated = Needed<QLineEdit>(merge, "编辑框merge_out")->text().trimmed();
    if (!QFileInfo::exists(concatenated)) throw PictureError("no concatenated file " + concatenated.toStdString());
    SavePicture(merge, folder, QStringLiteral("walk-merge"));

    // 5. The concatenated genes in the editor.
    g_EditorPendingFile = concatenated.toStdString();
    // A QPointer turns null if the editor is deleted, which the check and the closing loop below
    // depend on.
    QPointer<QWidget> editor = WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Editor), main.get());
    if (!editor) throw PictureError("the editor does not open");
    editor->show();
    // The editor shows at once and reads the file behind: the picture waits for the text.
    WaitUntilReady(editor);
    SavePicture(editor, folder, QStringLiteral("walk-editor"));

    // The tool windows and the editor are closed; the editor may already be gone, and the null
    // check skips it then.
    for (QWidget* window :
         {static_cast<QWidget*>(align), static_cast<QWidget*>(translate), static_cast<QWidget*>(merge), editor.data()})
        if (window) window->close();
    // Pending deleteLater deletions run now, so windows that delete themselves on close are gone
    // before the main window is destroyed at return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {QStringLiteral("walk-align"),     QStringLiteral("walk-aligned"), QStringLiteral("walk-trim"),
            QStringLiteral("walk-translate"), QStringLiteral("walk-merge"),   QStringLiteral("walk-editor")};
}
