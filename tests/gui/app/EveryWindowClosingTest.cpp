#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "app/Startup.h"
#include "support/EveryWindowFixture.h"
#include "support/RealMessageBoxes.h"
#include "ui/JobGroup.h"
#include "ui/RunsGoingOn.h"

namespace {
using EveryWindowClosing = EveryWindowFixture;

// The window's own work groups (the window's and its pages').
std::vector<JobGroup*> GroupsOf(const QWidget* window) {
    std::vector<JobGroup*> groups;
    for (JobGroup* group : JobGroup::All())
        if (group->owner() && group->owner()->window() == window) groups.push_back(group);
    return groups;
}

// A long run of the window's own: a lasting job of its work that goes on until it is cancelled.
BackgroundJob* StartLongRun(QWidget* window) {
    const std::vector<JobGroup*> groups = GroupsOf(window);
    if (groups.empty()) return nullptr;
    BackgroundJob* job = groups.front()->add({});
    const bool started = job->start([](RunReporter& reporter) {
        while (!reporter.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    return started ? job : nullptr;
}

// Windows whose runs are not batch runs: each must ask like the batch windows do.
const char* const kWindowsWithRuns[] = {WindowTitle::PrimerDesign, WindowTitle::GeneDrawer, WindowTitle::Cmp2Align,
                                        WindowTitle::Align,        WindowTitle::Filter,     WindowTitle::Merge};

bool HasWindowOf(const std::vector<QPointer<QWidget>>& windows, const char* title) {
    const QWidget* window = WindowRegistry::instance().find(QString::fromUtf8(title));
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}
}  // namespace

// Closing a window while one of its runs goes on asks, whatever the window's class: No keeps the
// window and its run, Yes closes it. A window with nothing running closes without a word.
TEST_F(EveryWindowClosing, ClosingAWindowAsksWhileItsRunGoesOn) {
    OpenAll();
    std::vector<QPointer<QWidget>> asked;
    for (const QPointer<QWidget>& window : std::vector<QPointer<QWidget>>(windows)) {
        if (!window || window == main.get()) continue;
        SCOPED_TRACE(window->windowTitle().toStdString());
        dialogs->messages.clear();
        dialogs->answers.clear();
        EXPECT_FALSE(RunGoingOnIn(window));
        BackgroundJob* job = StartLongRun(window);
        if (!job) {
            EXPECT_TRUE(window->close());
            EXPECT_TRUE(dialogs->messages.isEmpty());
            continue;
        }
        asked.push_back(window);
        dialogs->answers = {MessageAnswer::No};
        EXPECT_FALSE(window->close());
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("A run is in progress in ") +
                                                         window->windowTitle() + QStringLiteral(". Closing ends it")));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(job->isRunning());
        dialogs->answers = {MessageAnswer::Yes};
        EXPECT_TRUE(window->close());
        EXPECT_EQ(dialogs->messages.size(), 2);
    }
    for (const char* title : kWindowsWithRuns) EXPECT_TRUE(HasWindowOf(asked, title)) << title;
}

// The program's end asks once, naming every window whose run goes on; No keeps them all.
TEST_F(EveryWindowClosing, TheProgramsEndAsksOnceForAllRuns) {
    OpenAll();
    QStringList running;
    for (const QPointer<QWidget>& window : windows)
        if (window && window != main.get() && StartLongRun(window) && !running.contains(window->windowTitle()))
            running << window->windowTitle();
    // The main window's own Exit question comes first, answered Exit.
    if (QWidget* exit = WindowRegistry::instance().find(QString::fromUtf8(WindowTitle::Exit))) exit->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowRegistry::instance().setModalHook([](QWidget* window) { Unit<QPushButton>(window, "按钮1")->click(); });
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        dialogs->messages.clear();
        dialogs->answers = {answer};
        EXPECT_EQ(main->close(), answer == MessageAnswer::Yes);
        ASSERT_EQ(dialogs->messages.size(), 1);
        for (const QString& title : running)
            EXPECT_TRUE(dialogs->messages[0].text.contains(title)) << title.toStdString();
        EXPECT_EQ(WindowsWithRunsGoingOn().size(), running.size());
    }
    WindowRegistry::instance().setModalHook({});
    for (const char* title : kWindowsWithRuns)
        EXPECT_TRUE(running.contains(WindowRegistry::instance().find(QString::fromUtf8(title))->windowTitle()));
}

namespace {
// How a window starts what it runs: its files listed and ticked, the boxes it needs filled ("{gene}"
// stands for the listed file's path), then its Run pressed.
struct Start {
    const char* runButton;
    std::vector<std::pair<const char*, const char*>> boxes = {};
};
const std::map<QString, Start>& Starts() {
    static const std::map<QString, Start> starts = {
        {WindowTitle::Align, {"按钮_align_run1"}},
        {WindowTitle::Filter, {"按钮_cut_run"}},
        {WindowTitle::Sort, {"按钮_Sort_Run"}},
        {WindowTitle::Merge,
         {"按钮merge_run", {{"编辑框merge_out", "{gene}.merged.fasta"}, {"编辑框_merge_IDlist", "a x\nb y\n"}}}},
        {WindowTitle::Cmp2Seq, {"按钮_Comp_Run"}},
        {WindowTitle::Dna2Aa, {"按钮dna2aa_run"}},
        {WindowTitle::GetOrf, {"按钮getorf_run"}},
        {WindowTitle::Aa2Dna, {"按钮aa2dna_run"}},
        {WindowTitle::Codeml, {"按钮_Comp_Run"}},
        {WindowTitle::PrimerDesign,
         {"按钮2", {{"编辑框PCR_DNA", ">t\nATGGCGGTCCTTACCGATGCGACGGTACCGTTAGCCATGCAGGCTTAACGGATCCGTAGCAT\n"}}}},
        {WindowTitle::Cmp2Align,
         {"按钮_Comp_align_run", {{"编辑框_comp_align_file1", "{gene}"}, {"编辑框_comp_align_file2", "{gene}"}}}},
    };
    return starts;
}

void Fill(QWidget* window, const char* unit, QString text) {
    if (auto* line = Unit<QLineEdit>(window, unit))
        line->setText(text);
    else if (auto* box = Unit<QPlainTextEdit>(window, unit))
        box->setPlainText(text);
    else
        ADD_FAILURE() << "no box " << unit;
}

// The windows whose runs end with a box of their own over the files FillAll lists.
const char* const kEndingBoxes[] = {WindowTitle::Align,  WindowTitle::Filter,  WindowTitle::Sort,
                                    WindowTitle::Merge,  WindowTitle::Dna2Aa,  WindowTitle::GetOrf,
                                    WindowTitle::Aa2Dna, WindowTitle::Cmp2Seq, WindowTitle::PrimerDesign};
}  // namespace

// Every window, closed under a message box of its own (the program's end or a logout closes all
// windows): its run's ending box where it runs something, a box of its own otherwise. The box stays
// until it is answered, the window is hidden at once and goes after it, and the program goes on.
TEST_F(EveryWindowClosing, AWindowClosedUnderItsOwnBoxGoesAfterTheBox) {
    g_AlignMode = 9;  // as the main window leaves it: no text handed to the Align window
    TempFolder data;
    const std::string gene = data.write("gene.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
    const std::string protein = data.write("gene.aa.fas", ">a x\nMKFG*\n>b y\nMKFG*\n");
    for (const QString& title : WindowRegistry::instance().titles()) {
        SCOPED_TRACE(title.toStdString());
        QPointer<QWidget> window = WindowRegistry::instance().open(title, &owner);
        ASSERT_NE(window, nullptr);
        if (auto* tool = qobject_cast<BatchToolWindow*>(window.data()))
            for (QListWidget* list : tool->findChildren<QListWidget*>())
                if (list->objectName().startsWith(QStringLiteral("选择列表框")))
                    tool->appendFile(Q(list == tool->fileList() && title == WindowTitle::Aa2Dna ? protein : gene), true,
                                     list);
        QString firstBox;
        bool hiddenUnderBox = false, stayedUnderBox = false;
        RealMessageBoxes real([&](QMessageBox* box) {
            // The close question (a run still going) is answered Yes, every other box by its button.
            const QMessageBox::StandardButton answer =
                box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
            if (!firstBox.isEmpty()) {
                RealMessageBoxes::Press(box, answer);
                return;
            }
            firstBox = box->text();
            // Closed from the box's own loop, as the desktop would; a close question then gets a
            // loop of its own and is answered there.
            QTimer::singleShot(0, box, [&, box = QPointer<QMessageBox>(box), answer] {
                window->close();
                QCoreApplication::processEvents();
                stayedUnderBox = !window.isNull() && box && box->isVisible();
                hiddenUnderBox = !window.isNull() && !window->isVisible();
                if (box) RealMessageBoxes::Press(box, answer);
            });
        });
        const auto start = Starts().find(title);
        if (start != Starts().end()) {
            for (const auto& [unit, text] : start->second.boxes)
                Fill(window, unit, QString::fromUtf8(text).replace(QStringLiteral("{gene}"), Q(gene)));
            auto* run = Unit<QAbstractButton>(window, start->second.runButton);
            ASSERT_NE(run, nullptr);
            run->click();
            WaitUntil([&] { return !firstBox.isEmpty(); }, std::chrono::seconds(30));
        }
        const bool fromItsRun = !firstBox.isEmpty();
        if (firstBox.isEmpty() && window)
            ShowMessage(window, QStringLiteral("A box of its own"), QStringLiteral("Info:"));
        EXPECT_FALSE(firstBox.isEmpty());
        EXPECT_TRUE(stayedUnderBox);
        EXPECT_TRUE(hiddenUnderBox);
        EXPECT_TRUE(WaitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }));
        for (const char* ending : kEndingBoxes) {
            if (title == QString::fromUtf8(ending)) {
                EXPECT_TRUE(fromItsRun) << "no ending box: " << firstBox.toStdString();
            }
        }
        delete window.data();
    }
    // The program goes on: a window opens and closes as ever.
    QPointer<QWidget> again = WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Filter), &owner);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->close());
}
