#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "analysis/aa2dna/Aa2DnaWindow.h"
#include "analysis/codeml/CodemlWindow.h"
#include "analysis/genedrawer/GeneDrawerWindow.h"
#include "analysis/genedrawer/SequenceDrawingWidget.h"
#include "analysis/primer/PrimerDesignWindow.h"
#include "app/MainWindow.h"
#include "batch/sort/SortWindow.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "support/GuiTestSupport.h"
#include "support/IrregularPaths.h"
#include "ui/BackgroundJob.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

// Every window where a user opens or drops a file by hand, given a file it cannot take: a FIFO, a
// file that cannot be read, and one larger than the window (or this machine's memory) may hold. Each
// says so where the user sees it, keeps what it showed, and goes on working: a good file still loads.

namespace {

void CloseEditors() {
    while (QWidget* editor = WindowRegistry::instance().find(QString::fromUtf8(WindowTitle::Editor))) delete editor;
}

class HandOpenedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        RegisterEveryWindow();
        ClearOpenedWindows();
    }
    void TearDown() override {
        windows.clear();
        CloseEditors();
        EXPECT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(20)));
    }

public:
    template <class W>
    W* open() {
        auto* window = new W(nullptr);
        windows.emplace_back(window);
        return window;
    }
    // The newest editor window.
    static EditorWindow* newestEditor() {
        EditorWindow* newest = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<EditorWindow*>(window)) newest = editor;
        return newest;
    }
    // Whether a message box said that path cannot be opened.
    bool saidCannotOpen(const std::string& path) {
        for (const MessageRequest& message : dialogs->messages)
            if (message.text.startsWith(Q("Error: cannot open " + path + ": ")) && message.icon == MessageIcon::Error)
                return true;
        return false;
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    std::vector<std::unique_ptr<QWidget>> windows;
};

// One loader: how it is set up with a text of its own, how a file is handed to it, what it shows and
// whether it is still reading.
struct Loader {
    const char* name;
    std::function<void(HandOpenedFiles&)> setUp;
    std::function<void(HandOpenedFiles&, const std::string& path)> load;
    std::function<QString(HandOpenedFiles&)> shown;
    std::function<bool(HandOpenedFiles&)> busy;
    // Where the error shows besides the message box (a status part), when the loader has one.
    std::function<QString(HandOpenedFiles&)> status;
};

struct Windows {
    QPointer<EditorWindow> editor;
    QPointer<MainWindow> main;
    QPointer<PrimerDesignWindow> primer;
    QPointer<GeneDrawerWindow> drawer;
    QPointer<CodemlWindow> codeml;
    QPointer<SortWindow> sort;
};
Windows w;

QString TableText(const QTableWidget* table) {
    QString text;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            text += (table->item(row, column) ? table->item(row, column)->text() : QString()) + "\t";
    return text;
}

EditorWindow* EditorShowing(HandOpenedFiles& t, const std::string& path) {
    g_EditorPendingFile = path;
    auto* editor =
        qobject_cast<EditorWindow*>(WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Editor), nullptr));
    EXPECT_TRUE(editor && FinishedLoading(*editor));
    static_cast<void>(t);
    return editor;
}

// The editor's text and current file; an editor that is not there shows nothing.
QString EditorShown(EditorWindow* editor) {
    return editor ? FromProgramText(editor->textBox()->text()) + "|" + Q(editor->currentFile()) : "|";
}

const Loader kLoaders[] = {
    {"editor Open", [](HandOpenedFiles& t) { w.editor = EditorShowing(t, t.data.write("kept.fas", ">kept\nACGT\n")); },
     [](HandOpenedFiles& t, const std::string& path) {
         t.dialogs->filesToOpen = {{Q(path)}};
         w.editor->toolBarAction(EditorWindow::OpenButton)->trigger();
     },
     [](HandOpenedFiles&) { return EditorShown(w.editor); }, [](HandOpenedFiles&) { return w.editor->loading(); },
     [](HandOpenedFiles&) { return w.editor->statusParts()->part(0); }},
    {"editor drop", [](HandOpenedFiles& t) { w.editor = EditorShowing(t, t.data.write("kept.fas", ">kept\nACGT\n")); },
     [](HandOpenedFiles&, const std::string& path) { w.editor->OpenDroppedFileInEditor({Q(path)}); },
     [](HandOpenedFiles&) { return EditorShown(w.editor); }, [](HandOpenedFiles&) { return w.editor->loading(); },
     [](HandOpenedFiles&) { return w.editor->statusParts()->part(0); }},
    {"File > Open a fasta file",
     [](HandOpenedFiles& t) {
         CloseEditors();
         w.main = t.open<MainWindow>();
     },
     [](HandOpenedFiles& t, const std::string& path) {
         CloseEditors();
         t.dialogs->filesToOpen = {{Q(path)}};
         w.main->OpenFastaFromMenu();
     },
     // A new editor each time: it shows no file and no text rather than an empty one in the file's name.
     [](HandOpenedFiles& t) { return EditorShown(t.newestEditor()); },
     [](HandOpenedFiles& t) { return t.newestEditor() && t.newestEditor()->loading(); },
     {}},
    {"PrimerDesign Load file",
     [](HandOpenedFiles& t) {
         w.primer = t.open<PrimerDesignWindow>();
         Unit<QPlainTextEdit>(w.primer, "编辑框PCR_DNA")->setPlainText(">typed\nACGT");
     },
     [](HandOpenedFiles& t, const std::string& path) {
         t.dialogs->filesToOpen = {{Q(path)}};
         Unit<QPushButton>(w.primer, "按钮3")->click();
     },
     [](HandOpenedFiles&) { return Unit<QPlainTextEdit>(w.primer, "编辑框PCR_DNA")->toPlainText(); },
     [](HandOpenedFiles&) { return w.primer->loading(); }, [](HandOpenedFiles&) { return w.primer->status(); }},
    {"PrimerDesign drop",
     [](HandOpenedFiles& t) {
         w.primer = t.open<PrimerDesignWindow>();
         Unit<QPlainTextEdit>(w.primer, "编辑框PCR_DNA")->setPlainText(">typed\nACGT");
     },
     [](HandOpenedFiles&, const std::string& path) { w.primer->takeDroppedFiles({Q(path)}); },
     [](HandOpenedFiles&) { return Unit<QPlainTextEdit>(w.primer, "编辑框PCR_DNA")->toPlainText(); },
     [](HandOpenedFiles&) { return w.primer->loading(); }, [](HandOpenedFiles&) { return w.primer->status(); }},
    {"GeneDrawer table Open",
     [](HandOpenedFiles& t) {
         w.drawer = t.open<GeneDrawerWindow>();
         w.drawer->insertRow();
     },
     [](HandOpenedFiles& t, const std::string& path) {
         t.dialogs->filesToOpen = {{Q(path)}};
         Unit<QPushButton>(w.drawer, "按钮4")->click();
     },
     [](HandOpenedFiles&) { return TableText(w.drawer->table()); },
     [](HandOpenedFiles&) { return w.drawer->loading(); }, [](HandOpenedFiles&) { return w.drawer->status(); }},
    {"GeneDrawer sequences Open",
     [](HandOpenedFiles& t) {
         w.drawer = t.open<GeneDrawerWindow>();
         w.drawer->sequencePage()->text()->setPlainText(">whole_gene_seq\nACGT");
     },
     [](HandOpenedFiles& t, const std::string& path) {
         t.dialogs->filesToOpen = {{Q(path)}};
         Unit<QPushButton>(w.drawer, "按钮9")->click();
     },
     [](HandOpenedFiles&) { return w.drawer->sequencePage()->text()->toPlainText(); },
     [](HandOpenedFiles&) { return w.drawer->sequencePage()->loading(); },
     [](HandOpenedFiles&) { return w.drawer->status(); }},
    {"CODEML tree",
     [](HandOpenedFiles& t) {
         w.codeml = t.open<CodemlWindow>();
         Unit<QPlainTextEdit>(w.codeml, "编辑框tree")->setPlainText("((a,b),c);");
     },
     [](HandOpenedFiles& t, const std::string& path) {
         t.dialogs->filesToOpen = {{Q(path)}};
         Unit<QPushButton>(w.codeml, "按钮paml_scan2")->click();
     },
     [](HandOpenedFiles&) { return Unit<QPlainTextEdit>(w.codeml, "编辑框tree")->toPlainText(); },
     [](HandOpenedFiles&) { return w.codeml->loadingTree(); }, [](HandOpenedFiles&) { return w.codeml->status(); }},
    {"Sort ID list",
     [](HandOpenedFiles& t) {
         w.sort = t.open<SortWindow>();
         Unit<QRadioButton>(w.sort, "单选框_Sort_User_ID")->click();
         Unit<QPlainTextEdit>(w.sort, "编辑框_Sort_User_IDs")->setPlainText("a=>b");
     },
     [](HandOpenedFiles& t, const std::string& path) {
         t.dialogs->filesToOpen = {{Q(path)}};
         Unit<QPushButton>(w.sort, "按钮_sort_scan")->click();
     },
     [](HandOpenedFiles&) { return Unit<QPlainTextEdit>(w.sort, "编辑框_Sort_User_IDs")->toPlainText(); },
     [](HandOpenedFiles&) { return w.sort->loadingIdList(); }, [](HandOpenedFiles&) { return w.sort->status(); }},
};

}  // namespace

TEST_F(HandOpenedFiles, AFileALoaderCannotTakeIsSaidAndWhatItShowedStays) {
    const IrregularInputs irregular(data.path());
    const UnreadableFile unreadable(data.path());
    const std::string huge = SparseHugeFile(data.path());
    ASSERT_TRUE(irregular.ok && unreadable.ok && !huge.empty());
    const std::string good = data.write("good.txt", ">good\nTTTT\n");
    for (const Loader& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        loader.setUp(*this);
        const QString before = loader.shown(*this);
        for (const std::string& bad : {irregular.fifo, unreadable.path, huge}) {
            SCOPED_TRACE(bad);
            dialogs->messages.clear();
            loader.load(*this, bad);
            ASSERT_TRUE(WaitUntil([&] { return !loader.busy(*this); }));
            EXPECT_TRUE(saidCannotOpen(bad));
            if (loader.status) {
                EXPECT_TRUE(loader.status(*this).startsWith(Q("Error: cannot open " + bad + ": ")));
            }
            EXPECT_EQ(loader.shown(*this), before);
        }
        // Still working: a file it can take is taken.
        dialogs->messages.clear();
        loader.load(*this, good);
        ASSERT_TRUE(WaitUntil([&] { return !loader.busy(*this); }));
        EXPECT_TRUE(dialogs->messages.isEmpty());
        EXPECT_NE(loader.shown(*this), before);
        EXPECT_TRUE(loader.shown(*this).contains("good") || loader.shown(*this).contains("TTTT"));
        windows.clear();
    }
}

// The reasons say what a user can act on: the size of a file too large, the system's word for one
// that cannot be read.
TEST_F(HandOpenedFiles, TheMessageSaysWhy) {
    const IrregularInputs irregular(data.path());
    const UnreadableFile unreadable(data.path());
    const std::string huge = SparseHugeFile(data.path());
    ASSERT_TRUE(irregular.ok && unreadable.ok && !huge.empty());
    auto* tree = open<CodemlWindow>();
    struct Case {
        std::string path;
        std::string why;
    };
    for (const Case& c : {Case{irregular.fifo, "not a regular file"}, Case{unreadable.path, unreadable.why},
                          Case{huge, "4,398,046,511,104 bytes, more than the 30,000,000 bytes this window opens"}}) {
        dialogs->messages.clear();
        dialogs->filesToOpen = {{Q(c.path)}};
        Unit<QPushButton>(tree, "按钮paml_scan2")->click();
        ASSERT_TRUE(WaitUntil([&] { return !tree->loadingTree(); }));
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, Q("Error: cannot open " + c.path + ": " + c.why));
        EXPECT_EQ(dialogs->messages[0].owner, tree);
    }
}

// AA2DNA compares the first files of its lists before it runs: files it cannot read count as empty
// there, and the run then says what is wrong with each; nothing is held whole.
TEST_F(HandOpenedFiles, Aa2DnaPairCheckTakesAnyFirstFileAndTheRunSaysWhatIsWrong) {
    const IrregularInputs irregular(data.path());
    const UnreadableFile unreadable(data.path());
    const std::string huge = SparseHugeFile(data.path());
    ASSERT_TRUE(irregular.ok && unreadable.ok && !huge.empty());
    const std::string coding = data.write("c.fas", ">a\nATGAAA\n");
    struct Case {
        std::string protein;
        const char* line;  // what the log says of it
    };
    for (const Case& c :
         {Case{irregular.fifo, "Error: not a regular file "}, Case{unreadable.path, "Error: cannot read "},
          Case{huge, "Error: binary data, not FASTA text, in "}}) {  // a sparse file reads as NUL bytes
        SCOPED_TRACE(c.protein);
        auto* window = open<Aa2DnaWindow>();
        window->appendFile(Q(c.protein), true);
        window->appendFile(Q(coding), true, window->codingList());
        dialogs->messages.clear();
        Unit<QPushButton>(window, "按钮aa2dna_run")->click();
        ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
        EXPECT_EQ(dialogs->messages[0].text, "All completed! 1 of 1 pair failed: see the log.");
        const QString log = Unit<QPlainTextEdit>(window, "编辑框aa2dna_log")->toPlainText();
        EXPECT_TRUE(log.contains(Q(c.line + c.protein))) << log.toStdString();
        EXPECT_EQ(window->fileList()->count(), 1);
        windows.clear();
    }
}

// A window closed while its file is read goes at once; the reading holds nothing of it, ends on its
// own and shows nothing after.
TEST_F(HandOpenedFiles, AWindowClosedWhileItsFileIsReadGoesAndNothingReachesIt) {
    const std::string large = data.write("large.fas", ">a\n" + std::string(20'000'000, 'A') + "\n");
    const std::function<void(const std::string&)> closedWhileReading[] = {
        [this](const std::string& path) {
            auto* primer = new PrimerDesignWindow(nullptr);
            primer->takeDroppedFiles({Q(path)});
            EXPECT_TRUE(primer->loading());
            delete primer;
        },
        [this](const std::string& path) {
            auto* drawer = new GeneDrawerWindow(nullptr);
            dialogs->filesToOpen = {{Q(path)}, {Q(path)}};
            Unit<QPushButton>(drawer, "按钮4")->click();
            Unit<QPushButton>(drawer, "按钮9")->click();
            EXPECT_TRUE(drawer->loading() && drawer->sequencePage()->loading());
            delete drawer;
        },
        [this](const std::string& path) {
            auto* codeml = new CodemlWindow(nullptr);
            dialogs->filesToOpen = {{Q(path)}};
            Unit<QPushButton>(codeml, "按钮paml_scan2")->click();
            EXPECT_TRUE(codeml->loadingTree());
            delete codeml;
        },
    };
    for (const auto& close : closedWhileReading) close(large);
    EXPECT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(20)));
    QApplication::processEvents();
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

// While a file is read the pointer over the box (or the editor's text) is busy; after it the box
// has its own pointer back.
TEST_F(HandOpenedFiles, TheBoxShowsABusyPointerWhileItsFileIsRead) {
    const std::string large = data.write("large.fas", ">a\n" + std::string(20'000'000, 'A') + "\n");
    auto* primer = open<PrimerDesignWindow>();
    QWidget* box = Unit<QPlainTextEdit>(primer, "编辑框PCR_DNA")->viewport();
    const Qt::CursorShape own = box->cursor().shape();
    ASSERT_NE(own, Qt::BusyCursor);
    primer->takeDroppedFiles({Q(large)});
    ASSERT_TRUE(primer->loading());
    EXPECT_EQ(box->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(WaitUntil([&] { return !primer->loading(); }));
    EXPECT_EQ(box->cursor().shape(), own);

    g_EditorPendingFile = large;
    auto* editor = open<EditorWindow>();
    QWidget* text = editor->textBox()->viewport();
    ASSERT_TRUE(editor->loading());
    EXPECT_EQ(text->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(FinishedLoading(*editor));
    EXPECT_EQ(text->cursor().shape(), Qt::IBeamCursor);
}
