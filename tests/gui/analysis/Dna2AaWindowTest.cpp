#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>

#include "analysis/dna2aa/Dna2AaWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/toolwindow/ListedFile.h"

namespace {
class Dna2AaWindowTest : public ::testing::Test {
protected:
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
};
}  // namespace

TEST_F(Dna2AaWindowTest, DroppedFolderIsTranslatedWithTheChosenCode) {
    data.write("genes/a.fasta", ">a one\nATGAGATGA\n");
    data.write("genes/b.fasta", ">b\nATAAGG\n>b2\nTGG\n");
    data.write("genes/c.fasta", ">c\nATGCCC\n");
    data.write("genes/notes.txt", "not a sequence file");
    Dna2AaWindow window(nullptr);
    window.addDroppedFiles({Q(data.file("genes"))});
    ASSERT_TRUE(WaitUntil([&] { return !window.dropsPending(); }));
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    ASSERT_EQ(list->count(), 4);
    list->item(3)->setCheckState(Qt::Unchecked);  // the text file stays out of the run

    Unit<QComboBox>(&window, "组合框1")->setCurrentIndex(1);  // "1:Vertebrate Mitochondrial Code"
    auto* run = Unit<QPushButton>(&window, "按钮dna2aa_run");
    run->click();
    EXPECT_FALSE(run->isEnabled());  // disabled at the click
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(dialogs->messages[0].text, "Translation completed!");
    EXPECT_EQ(dialogs->messages[0].title, "Info:");
    EXPECT_EQ(dialogs->messages[0].owner, &window);
    EXPECT_EQ(window.status(), "Info: Translation completed!");

    EXPECT_EQ(ReadBytes(data.file("genes/a.aa.fasta")), ">a one\r\nM*W\r\n");
    EXPECT_EQ(ReadBytes(data.file("genes/b.aa.fasta")), ">b\r\nM*\r\n>b2\r\nW\r\n");
    EXPECT_EQ(ReadBytes(data.file("genes/c.aa.fasta")), ">c\r\nMP\r\n");
    ASSERT_EQ(list->count(), 7);
    for (int row = 4; row < 7; ++row) EXPECT_EQ(list->item(row)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(4)->text(), Q(data.file("genes/a.aa.fasta")));
    const QString log = Unit<QPlainTextEdit>(&window, "编辑框dna2aa_log")->toPlainText();
    EXPECT_TRUE(log.startsWith("Running process:\n")) << log.toStdString();
    EXPECT_EQ(log.count(".aa.fasta"), 3);
}

// A folder translated twice and dropped again, as a user does: each path keeps one row (the outputs
// the runs listed are the files the drop lists), so a third run works on each gene once.
TEST_F(Dna2AaWindowTest, ASecondRunAndASecondDropListEachPathOnce) {
    data.write("genes/a.fasta", ">a\nATGTGG\n");
    data.write("genes/b.fasta", ">b\nATGAAA\n");
    Dna2AaWindow window(nullptr);
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    const auto dropGenes = [&] {
        window.addDroppedFiles({Q(data.file("genes"))});
        return WaitUntil([&] { return !window.dropsPending(); });
    };
    ASSERT_TRUE(dropGenes());
    for (int run = 1; run <= 2; ++run) {
        Unit<QPushButton>(&window, "按钮dna2aa_run")->click();
        ASSERT_TRUE(WaitUntil([&] { return dialogs->messages.size() == static_cast<qsizetype>(run); }));
    }
    ASSERT_TRUE(dropGenes());
    QStringList listed;
    for (int row = 0; row < list->count(); ++row) listed << list->item(row)->text();
    EXPECT_EQ(listed, (QStringList{Q(data.file("genes/a.fasta")), Q(data.file("genes/b.fasta")),
                                   Q(data.file("genes/a.aa.fasta")), Q(data.file("genes/b.aa.fasta"))}));
    // The outputs stay as the runs listed them: unticked, so the next run does not translate them.
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.status(), "Info: Files contained = 4");
}

// A file name written in Latin-1 ("gène.fasta" as the bytes 67 E8 6E 65) has no UTF-8 text that gives
// its bytes back: the list keeps the bytes from the drop to the run and the output's name, and shows the
// name as well as it can.
TEST_F(Dna2AaWindowTest, Latin1FileNameOfADroppedFolderIsTranslatedBesideIt) {
    const std::string latin1 = "g\xE8ne";
    data.write("genes/" + latin1 + ".fasta", ">g\nATGTGG\n");
    data.write("genes/a.fasta", ">a\nATG\n");
    Dna2AaWindow window(nullptr);
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    // Dropped as the desktop drops: addresses that hold the path's bytes percent-encoded.
    auto drop = [&](const QByteArray& address) {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), address + "\r\n");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
        ASSERT_TRUE(WaitUntil([&] { return !window.dropsPending(); }));
    };
    const QByteArray folder = "file://" + QByteArray::fromStdString(data.file("genes")).toPercentEncoding("/");
    drop(folder);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(ListedPath(list->item(1)), data.file("genes/" + latin1 + ".fasta"));
    EXPECT_EQ(list->item(1)->text(), Q(data.file("genes/")) + QStringLiteral("g\u00E8ne.fasta"));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);

    Unit<QPushButton>(&window, "按钮dna2aa_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Translation completed!");
    EXPECT_EQ(ReadBytes(data.file("genes/" + latin1 + ".aa.fasta")), ">g\r\nMW\r\n");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(ListedPath(list->item(3)), data.file("genes/" + latin1 + ".aa.fasta"));

    // A file dropped by itself keeps its bytes too: the output, listed by the run, is that file, and
    // the drop ticks its one row.
    drop(folder + "/g%E8ne.aa.fasta");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(ListedPath(list->item(3)), data.file("genes/" + latin1 + ".aa.fasta"));
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
}

// Files that fail or give nothing change the ending: the status line and the box drop their words of
// success and say how many did not work, and the log names the files once more at its end.
TEST_F(Dna2AaWindowTest, TheEndingCountsTheFilesThatDidNotWork) {
    Dna2AaWindow window(nullptr);
    const std::string missing = data.file("missing.fas");
    const std::string empty = data.write("empty.fas", "");
    const std::string good = data.write("good.fas", ">g\nATG\n");
    for (const std::string& file : {missing, empty, good}) window.appendFile(Q(file), true);
    Unit<QPushButton>(&window, "按钮dna2aa_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_EQ(dialogs->messages[0].text, "Translation failed for 2 of 3 files: see the log.");
    EXPECT_EQ(dialogs->messages[0].title, "Error:");
    EXPECT_EQ(window.status(), "Error: Translation failed for 2 of 3 files: see the log.");
    const QString log = Unit<QPlainTextEdit>(&window, "编辑框dna2aa_log")->toPlainText();
    EXPECT_TRUE(log.endsWith(": 2 of 3 files failed:\n    failed: " + Q(missing) + "\n    failed: " + Q(empty) + "\n"))
        << log.toStdString();
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    ASSERT_EQ(list->count(), 4);  // only the good file's translation is listed
    EXPECT_EQ(list->item(3)->text(), Q(data.file("good.aa.fasta")));
    EXPECT_FALSE(std::filesystem::exists(data.file("empty.aa.fasta")));
}

TEST_F(Dna2AaWindowTest, HandedFileIsTakenOnlyWhenItExists) {
    const std::string handed = data.write("_2DNA2aa.fas", ">x\nATG\n");
    g_Dna2AaHandoffFile = handed;
    {
        Dna2AaWindow window(nullptr);
        auto* list = Unit<QListWidget>(&window, "选择列表框1");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), Q(handed));
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(Unit<QComboBox>(&window, "组合框1")->currentIndex(), 0);
    }
    EXPECT_EQ(g_Dna2AaHandoffFile, "");
    g_Dna2AaHandoffFile = data.file("gone.fas");
    Dna2AaWindow window(nullptr);
    EXPECT_EQ(Unit<QListWidget>(&window, "选择列表框1")->count(), 0);
    EXPECT_EQ(g_Dna2AaHandoffFile, "");
}

TEST_F(Dna2AaWindowTest, ClosingMidRunLeavesOnlyWholeOutputs) {
    // Many files, several at once, a few hundred waiting for their sync: the close comes while most
    // are still to do.
    constexpr int kFiles = 1200;
    std::string record = ">r\n";
    for (int i = 0; i < 5000; ++i) record += "ATGGCC";
    record += "\n";
    std::string expected = ">r\r\n";
    for (int i = 0; i < 5000; ++i) expected += "MA";
    expected += "\r\n";
    auto* window = new Dna2AaWindow(nullptr);
    for (int i = 0; i < kFiles; ++i) window->appendFile(Q(data.write("g" + std::to_string(i) + ".fas", record)), true);
    Unit<QPushButton>(window, "按钮dna2aa_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(data.file("g3.aa.fasta")); }));
    delete window;
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // the run, let go, ends
    int written = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string output = data.file("g" + std::to_string(i) + ".aa.fasta");
        if (!std::filesystem::exists(output)) continue;
        ++written;
        EXPECT_EQ(ReadBytes(output), expected) << output;
    }
    EXPECT_LT(written, kFiles);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}
