#include <gtest/gtest.h>

#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "batch/align/AlignWindow.h"
#include "model/desktop/DesktopServices.h"
#include "support/GuiTestSupport.h"
#include "support/RealMessageBoxes.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/RunsGoingOn.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"
#include "ui/toolwindow/BatchToolWindow.h"

namespace {
// Records what the window asks of the desktop; no file type is registered unless told.
class FakeDesktop : public DesktopServices {
public:
    void ShowItem(const std::string& path, bool, DesktopAnswer told) override {
        shown.push_back(path);
        Tell(told, outcome());
    }
    std::string CommandForExtension(const std::string& extension) override {
        return extension == registeredExtension ? "viewer %f" : "";
    }
    void OpenWithDefault(const std::string& path, DesktopAnswer told) override {
        opened.push_back(path);
        Tell(told, outcome());
    }
    Outcome outcome() const { return answer ? Outcome::Done() : Outcome::Failed("no program for it"); }
    std::vector<std::string> shown, opened;
    std::string registeredExtension;
    bool answer = true;  // false: a desktop without a file manager or viewer
};

struct ListState {
    QStringList paths;
    QList<bool> ticked;
};

ListState StateOf(QListWidget* list) {
    ListState state;
    for (int row = 0; row < list->count(); ++row) {
        state.paths << list->item(row)->text();
        state.ticked << (list->item(row)->checkState() == Qt::Checked);
    }
    return state;
}

class BatchToolWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_AlignMode = 9;
        window = std::make_unique<AlignWindow>(nullptr);
        list = Unit<QListWidget>(window.get(), "选择列表框1");
        ASSERT_NE(list, nullptr);
    }
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    std::unique_ptr<AlignWindow> window;
    QListWidget* list = nullptr;
};
}  // namespace

TEST_F(BatchToolWindowTest, DroppedFolderAddsItsFilesAndReportsTheListSize) {
    TempFolder data;
    data.write("c.fasta", ">c\nACG\n");
    data.write("a.fasta", ">a\nACG\n");
    data.write("b.fa", ">b\nACG\n");
    data.write("readme.txt", "notes");
    window->appendFile("/kept/earlier.fas", false);
    window->addDroppedFiles({Q(data.path())});
    ASSERT_TRUE(WaitUntil([&] { return !window->dropsPending(); }));
    const ListState state = StateOf(list);
    EXPECT_EQ(state.paths, (QStringList{"/kept/earlier.fas", Q(data.file("a.fasta")), Q(data.file("b.fa")),
                                        Q(data.file("c.fasta")), Q(data.file("readme.txt"))}));
    EXPECT_EQ(state.ticked, (QList<bool>{false, true, true, true, false}));
    EXPECT_EQ(window->status(), "Info: Files contained = 5");
}

TEST_F(BatchToolWindowTest, TickInvertDeleteAndClear) {
    for (const char* path : {"/a.fas", "/b.fas", "/c.fas", "/d.fas"}) window->appendFile(path, false);
    list->item(1)->setCheckState(Qt::Checked);
    window->invertTicks();
    EXPECT_EQ(StateOf(list).ticked, (QList<bool>{true, false, true, true}));
    window->deleteTicked();
    EXPECT_EQ(StateOf(list).paths, (QStringList{"/b.fas"}));
    EXPECT_EQ(window->status(), "Info: Delete the selected files completed!");
    window->appendFile("/e.fas", false);
    window->tickAll();
    EXPECT_EQ(StateOf(list).ticked, (QList<bool>{true, true}));
    window->clearList();
    EXPECT_EQ(list->count(), 0);
}

// A path is listed once, however it comes again (by hand, by the dialog, by a second drop of its
// folder): its one row keeps its tick, except that a dropped FASTA file ticks its row as a drop does.
// What the list holds is known beside it, and follows every removal, whoever makes it.
TEST_F(BatchToolWindowTest, APathIsListedOnceHoweverOftenItIsAdded) {
    TempFolder data;
    const std::string a = data.write("genes/a.fasta", ">a\nACG\n");
    const std::string b = data.write("genes/b.fasta", ">b\nACG\n");
    window->appendFile(Q(a), false);
    window->appendFile(Q(data.file("genes//a.fasta")), true);  // the same file, spelt otherwise
    EXPECT_EQ(StateOf(list).paths, (QStringList{Q(a)}));
    EXPECT_EQ(StateOf(list).ticked, (QList<bool>{false}));

    dialogs->filesToOpen = {{Q(a), Q(b)}};
    window->addFilesByDialog();
    for (int drop = 0; drop < 2; ++drop) {
        window->addDroppedFiles({Q(data.file("genes"))});
        ASSERT_TRUE(WaitUntil([&] { return !window->dropsPending(); }));
    }
    EXPECT_EQ(StateOf(list).paths, (QStringList{Q(a), Q(b)}));
    EXPECT_EQ(StateOf(list).ticked, (QList<bool>{false, true}));
    EXPECT_EQ(window->status(), "Info: Files contained = 2");
    window->addDroppedFiles({Q(a)});  // dropped by itself: ticked where it is listed
    ASSERT_TRUE(WaitUntil([&] { return !window->dropsPending(); }));
    EXPECT_EQ(StateOf(list).ticked, (QList<bool>{true, true}));

    // Removed rows may come again: by the delete button, by clearing, and by code that takes a row out.
    list->item(0)->setCheckState(Qt::Unchecked);
    window->deleteTicked();
    window->appendFile(Q(b), false);
    EXPECT_EQ(StateOf(list).paths, (QStringList{Q(a), Q(b)}));
    delete list->takeItem(0);
    window->appendFile(Q(a), false);
    EXPECT_EQ(StateOf(list).paths, (QStringList{Q(b), Q(a)}));
    window->clearList();
    window->appendFile(Q(a), false);
    window->appendFile(Q(a), false);
    EXPECT_EQ(StateOf(list).paths, (QStringList{Q(a)}));
}

TEST_F(BatchToolWindowTest, AddByDialogTicksChosenFilesAndCancelAddsNothing) {
    dialogs->filesToOpen = {{"/x/one.fas", "/x/two.txt"}};
    window->addFilesByDialog();
    window->addFilesByDialog();  // cancelled
    ASSERT_EQ(dialogs->fileRequests.size(), 2);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Seletect files to analyse:");
    EXPECT_EQ(StateOf(list).paths, (QStringList{"/x/one.fas", "/x/two.txt"}));
    EXPECT_EQ(StateOf(list).ticked, (QList<bool>{true, true}));
}

TEST_F(BatchToolWindowTest, DoubleClickOpensInEditorUpToTheSizeLimit) {
    FakeDesktop desktop;
    ScopedDesktopServices scoped(desktop);
    TempFolder data;
    const std::string limit = data.file("limit.fas");
    const std::string over = data.file("over.fas");
    data.write("limit.fas", "");
    data.write("over.fas", "");
    std::filesystem::resize_file(limit, 30'000'000);
    std::filesystem::resize_file(over, 30'000'001);
    window->appendFile(Q(limit), false);
    window->appendFile(Q(over), false);

    g_EditorPendingFile.clear();
    ClearOpenedWindows();
    list->setCurrentRow(0);
    window->openItem();
    EXPECT_EQ(g_EditorPendingFile, limit);
    ASSERT_FALSE(OpenedWindows().isEmpty());
    EXPECT_EQ(OpenedWindows().last().title, WindowTitle::Editor);
    EXPECT_EQ(desktop.shown, std::vector<std::string>{limit});

    g_EditorPendingFile.clear();
    list->setCurrentRow(1);
    window->openItem();
    EXPECT_EQ(g_EditorPendingFile, "");
    EXPECT_EQ(window->status(), "Info: File too large to open!");

    desktop.registeredExtension = "fas";  // a registered program wins, whatever the size
    window->openItem();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{over});
}

// On a desktop where neither the file manager nor a viewer could take the file, the user is told so and
// where it is; the editor opening it is enough to see.
TEST_F(BatchToolWindowTest, OpeningAListedFileSaysWhereItIsWhenNothingCouldOpenIt) {
    FakeDesktop desktop;
    desktop.answer = false;
    ScopedDesktopServices scoped(desktop);
    TempFolder data;
    const std::string small = data.write("small.fas", ">a\nACGT\n");
    const std::string over = data.write("over.fa", "");
    std::filesystem::resize_file(over, 30'000'001);
    struct Case {
        const char* name;
        std::string path;
        std::string registeredExtension;
        bool told;
    };
    const Case cases[] = {
        {"its registered viewer fails", small, "fas", true},
        {"too large for the editor", over, "", true},
        {"the editor opens it", small, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->messages.clear();
        desktop.registeredExtension = c.registeredExtension;
        window->openPath(c.path);
        if (!c.told) {
            EXPECT_TRUE(dialogs->messages.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, Q("No program of this desktop could open the file. It is at:\n" + c.path +
                                               "\n\nThe desktop said: no program for it"));
    }
}

TEST_F(BatchToolWindowTest, AlignerChoiceCaptionIsBlueOnlyWhileSelected) {
    auto* codon = Unit<QRadioButton>(window.get(), "单选框align_prank_codon");
    auto* muscle = Unit<QRadioButton>(window.get(), "单选框align_muscle");
    EXPECT_TRUE(muscle->styleSheet().contains("#0000ff"));
    codon->click();
    EXPECT_TRUE(codon->styleSheet().contains("#0000ff"));
    EXPECT_TRUE(muscle->styleSheet().contains("#000000"));
}

TEST(AlignWindowStart, ModeChoosesThePageAndTakesTheHandedFile) {
    TestProgramFolder program;
    struct Case {
        int mode;
        int page;
        bool handed;
    };
    const Case cases[] = {{1, 0, true},   {2, 2, true},   {3, 1, true},   {4, 3, true},
                          {10, 0, false}, {11, 1, false}, {12, 2, false}, {13, 3, false}};
    for (const Case& c : cases) {
        g_AlignMode = c.mode;
        g_AlignHandoffFile = "/work/_2align.fas";
        AlignWindow window(nullptr);
        auto* list = Unit<QListWidget>(&window, "选择列表框1");
        EXPECT_EQ(window.pages()->currentIndex(), c.page) << c.mode;
        EXPECT_EQ(list->count(), c.handed ? 1 : 0) << c.mode;
        if (c.handed) {
            EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
            EXPECT_EQ(window.status(), "File: /work/_2align.fas");
        }
    }
    g_AlignMode = 9;
}

TEST(AlignWindowStart, NewHandoffRemovesOutputsOfAnEarlierOne) {
    TestProgramFolder program;
    TempFolder work;
    g_TempFolder = work.path() + "/";
    const std::string handed = work.write("_2align.fas", ">a\nACGT\n");
    // Every name an aligner, the trimming or a conversion gives an output of the hand-off file, and
    // the names that make the aligners say "Aligned before!".
    std::vector<std::string> stale;
    for (const char* suffix :
         {".muscle.fasta", ".mafft.fasta", ".prank.fasta", ".prank.best.fas", ".prank.best.fasta", ".muscle.best.fas",
          ".trimC.fasta", ".trimD.fasta", ".phylipi.phy", ".phylips.phy", ".paml.phy", ".nexus.nex"})
        stale.push_back(work.write(std::string("_2align") + suffix, ">old\nAC\n"));
    TempFolder user;
    const std::string userFile = user.write("gene.fas", ">a\nACGT\n");
    const std::string userOutput = user.write("gene.muscle.fasta", ">a\nACGT\n");

    g_AlignMode = 1;
    g_AlignHandoffFile = handed;
    { AlignWindow window(nullptr); }
    for (const std::string& output : stale) EXPECT_FALSE(std::filesystem::exists(output)) << output;
    EXPECT_TRUE(std::filesystem::exists(handed));

    g_AlignHandoffFile = userFile;  // the editor's own file: its outputs are the user's
    { AlignWindow window(nullptr); }
    EXPECT_TRUE(std::filesystem::exists(userOutput));
    g_AlignMode = 9;
}

namespace {
// A bare window with one task, for what every window's runs share.
class OneTaskWindow : public BatchToolWindow {
public:
    explicit OneTaskWindow(QWidget* owner = nullptr, std::optional<RunEnding> ending = std::nullopt)
        : BatchToolWindow(owner, QStringLiteral("One task"), QSize(400, 300)) {
        job = addTask({.onCompleted = [this] { rowsWhenCompleted = fileList()->count(); }, .ending = ending});
    }
    using BatchToolWindow::startRun;
    BackgroundJob* job = nullptr;
    int rowsWhenCompleted = -1;
};

// What the runs below are started over: a run needs a ticked file to start at all.
const BatchItems kOneFile{{0, "/data/genes/a.fas"}};
}  // namespace

// A run reporting thousands of outputs gets them listed in fewer, larger steps; still every output is
// listed, in order, before the run's result or completion reaches the window, and a cancelled run
// lists what it reported.
TEST(BatchToolWindowOutputs, EveryOutputIsListedBeforeTheRunsEnd) {
    constexpr int kOutputs = 3000;
    enum class End { Result, Completed, Cancelled };
    for (const End end : {End::Result, End::Completed, End::Cancelled}) {
        SCOPED_TRACE(static_cast<int>(end));
        OneTaskWindow window;
        const auto report = [](RunReporter& reporter) {
            for (int i = 0; i < kOutputs; ++i) reporter.outputAdded("out" + std::to_string(i));
        };
        int rowsAtResult = -1;
        if (end == End::Result) {
            window.startRun(
                window.job, kOneFile,
                [&](RunReporter& reporter) {
                    report(reporter);
                    return 0;
                },
                [&](int) { rowsAtResult = window.fileList()->count(); });
        } else if (end == End::Completed) {
            window.startRun(window.job, kOneFile, report);
        } else {
            window.startRun(window.job, kOneFile, [&](RunReporter& reporter) {
                report(reporter);
                while (!reporter.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            ASSERT_TRUE(WaitUntil([&] { return window.fileList()->count() > 0; }));
            window.job->cancel();
        }
        ASSERT_TRUE(WaitUntil([&] { return !window.job->isRunning(); }));
        QListWidget* list = window.fileList();
        ASSERT_EQ(list->count(), kOutputs);
        for (const int row : {0, kOutputs / 2, kOutputs - 1}) {
            EXPECT_EQ(list->item(row)->text(), QStringLiteral("out%1").arg(row));
            EXPECT_EQ(list->item(row)->checkState(), Qt::Unchecked);
        }
        if (end == End::Result) {
            EXPECT_EQ(rowsAtResult, kOutputs);
        }
        EXPECT_EQ(window.rowsWhenCompleted, end == End::Cancelled ? -1 : kOutputs);
    }
}

// A run lists its outputs once: a second run giving the same files adds no row.
TEST(BatchToolWindowOutputs, OutputsOfASecondRunAreNotListedAgain) {
    OneTaskWindow window;
    for (int run = 0; run < 2; ++run) {
        window.startRun(window.job, kOneFile, [](RunReporter& reporter) {
            for (const char* output : {"/data/genes/a.out.fas", "/data/genes/b.out.fas"}) reporter.outputAdded(output);
        });
        ASSERT_TRUE(WaitUntil([&] { return !window.job->isRunning(); }));
    }
    EXPECT_EQ(StateOf(window.fileList()).paths, (QStringList{"/data/genes/a.out.fas", "/data/genes/b.out.fas"}));
}

namespace {
// Runs until cancelled.
void RunUntilCancelled(OneTaskWindow& window) {
    window.startRun(window.job, kOneFile, [](RunReporter& reporter) {
        while (!reporter.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}
}  // namespace

// Closing a tool window during a run asks first (the run may be hours of work); an idle one closes
// without a word.
TEST(BatchToolWindowClosing, AsksOnlyWhileARunGoesOn) {
    ScopedDialogStub dialogs;
    OneTaskWindow window;
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(dialogs->messages.isEmpty());

    window.show();
    RunUntilCancelled(window);
    dialogs->answers = {MessageAnswer::No};
    EXPECT_FALSE(window.close());
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.contains("One task"));
    EXPECT_TRUE(window.job->isRunning());
    dialogs->answers = {MessageAnswer::Yes};
    EXPECT_TRUE(window.close());
    window.job->cancel();
    ASSERT_TRUE(WaitUntil([&] { return !window.job->isRunning(); }));
}

// The program's ends ask about runs still going: the main window's close box (after its own Exit
// question) and the main tool bar's "Exit".
TEST(BatchToolWindowClosing, EndingTheProgramAsksAboutRunsStillGoing) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    InitGlobals();
    RegisterFrameWindows();
    WindowRegistry::instance().setModalHook([](QWidget* window) { Unit<QPushButton>(window, "按钮1")->click(); });
    bool ended = false;
    SetProgramEndHandler([&](int) { ended = true; });
    struct Road {
        const char* name;
        std::function<bool(MainWindow&)> take;
    };
    const auto closeBox = [](MainWindow& main) { return main.close(); };
    const auto exitButton = [&](MainWindow& main) {
        main.MainToolbar2Click(20);
        return ended;
    };
    const Road roads[] = {{"close box", closeBox}, {"Exit", exitButton}};
    for (const Road& road : roads) {
        for (const bool running : {false, true}) {
            for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
                SCOPED_TRACE(std::string(road.name) + (running ? " running " : " idle ") +
                             (answer == MessageAnswer::Yes ? "Yes" : "No"));
                MainWindow main;
                main.show();
                auto* tool = new OneTaskWindow(&main);
                tool->setWindowFlag(Qt::Window);
                if (running) RunUntilCancelled(*tool);
                dialogs->messages.clear();
                dialogs->answers = {answer};
                ended = false;
                const bool taken = road.take(main);
                EXPECT_EQ(dialogs->messages.size(), running ? 1 : 0);
                EXPECT_EQ(taken, !running || answer == MessageAnswer::Yes);
                EXPECT_EQ(tool->job->isRunning(), running);
            }
        }
    }
    SetProgramEndHandler({});
    WindowRegistry::instance().setModalHook({});
}

// A run that ends by itself while its window asks "End the run?" takes the question along: it closes
// before the run's own ending box shows, and the close goes on, which now loses nothing (the window's
// close box and the end of the program alike). Return on the question answers No and keeps the run.
TEST(BatchToolWindowClosing, TheQuestionClosesWhenItsRunEndsAndReturnKeepsTheRun) {
    struct Case {
        const char* name;
        bool programEnd;  // the end of the program asks, not the window's close box
        bool pressReturn;
    };
    const Case cases[] = {{"Return", false, true}, {"close box", false, false}, {"program end", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneTaskWindow window(nullptr, RunEnding{.message = QStringLiteral("One task completed!")});
        window.show();
        auto release = std::make_shared<std::atomic<bool>>(false);
        window.startRun(window.job, kOneFile, [release](RunReporter& reporter) {
            while (!*release && !reporter.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        QPointer<QMessageBox> question;
        QMessageBox::StandardButton questionDefault = QMessageBox::NoButton;
        QString ending;
        bool questionShownWithEnding = false;
        RealMessageBoxes real([&](QMessageBox* box) {
            if (!question) {
                question = box;
                questionDefault = box->standardButton(box->defaultButton());
                if (c.pressReturn)
                    QTimer::singleShot(10, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
                else
                    *release = true;
                return;
            }
            ending = box->text();
            questionShownWithEnding = question && question->isVisible();
            RealMessageBoxes::Press(box, QMessageBox::Ok);
            // A question left behind is answered so the test ends (and fails above).
            QTimer::singleShot(500, [question] {
                if (question && question->isVisible()) RealMessageBoxes::Press(question, QMessageBox::No);
            });
        });
        const bool taken = c.programEnd ? ConfirmEndingRuns(nullptr, {window.windowTitle()}) : window.close();
        EXPECT_EQ(questionDefault, QMessageBox::No);
        if (c.pressReturn) {
            EXPECT_FALSE(taken);
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.job->isRunning());
            *release = true;
            ASSERT_TRUE(WaitUntil([&] { return !window.job->isRunning(); }));
            continue;
        }
        EXPECT_TRUE(taken);
        EXPECT_EQ(ending.toStdString(), "One task completed!");
        EXPECT_FALSE(questionShownWithEnding) << "the ending box stacked on the question";
        EXPECT_TRUE(question.isNull() || !question->isVisible());
        EXPECT_FALSE(window.job->isRunning());
    }
}
