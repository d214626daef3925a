/*
 * Tests the ORF window. A path left in g_GetOrfHandoffFile is listed and consumed when the window
 * is built. Scan adds files chosen in the dialog. Run writes each ticked file's ORFs beside it as
 * name.orf.fasta, lists that output unticked and reports completion in a message owned by the
 * window. The work runs in the background, so the tests wait on the message or on the progress
 * label.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/getorf/GetOrfWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
// No window member: each test builds its own, so g_GetOrfHandoffFile and the dialog replies can be
// set before construction.
class GetOrfWindowTest : public ::testing::Test {
protected:
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
};

// The chosen radio button is marked by a style sheet containing #0000ff, so the check is a text
// search.
bool IsBlue(const QRadioButton* radio) { return radio->styleSheet().contains("#0000ff"); }
}  // namespace

TEST_F(GetOrfWindowTest, HandedFileIsListedEvenWhenMissingAndOptionsStartAtTheirDefaults) {
    // The file is never created; it is listed anyway, and the global is cleared so a second window
    // would not list it again.
    g_GetOrfHandoffFile = data.file("gone.fas");
    GetOrfWindow window(nullptr);
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), Q(data.file("gone.fas")));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(g_GetOrfHandoffFile, "");

    EXPECT_EQ(Unit<QComboBox>(&window, "组合框1")->currentIndex(), 0);
    EXPECT_EQ(Unit<QLineEdit>(&window, "编辑框ORF_CF")->text(), "90");
    auto* longest = Unit<QRadioButton>(&window, "单选框24");
    auto* all = Unit<QRadioButton>(&window, "单选框25");
    EXPECT_TRUE(longest->isChecked());
    EXPECT_TRUE(IsBlue(longest));
    EXPECT_FALSE(IsBlue(all));
    all->click();
    EXPECT_TRUE(IsBlue(all));
    EXPECT_FALSE(IsBlue(longest));
}

TEST_F(GetOrfWindowTest, RunWritesAllOrfsOfTheMinimumLengthAndListsTheOutputs) {
    const std::string input = data.write("genes/g1.fasta", ">gene1 len=900\nATGAAATAG\n");
    dialogs->filesToOpen = {{Q(input)}};
    GetOrfWindow window(nullptr);
    Unit<QPushButton>(&window, "按钮getorf_scan")->click();
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    ASSERT_EQ(list->count(), 1);

    // "9bp" gives a minimum of 9, matching the 9-letter record written below.
    Unit<QLineEdit>(&window, "编辑框ORF_CF")->setText("9bp");
    Unit<QRadioButton>(&window, "单选框25")->click();
    auto* run = Unit<QPushButton>(&window, "按钮getorf_run");
    run->click();
    // Run disables itself while the work runs and is enabled again by the time the completion
    // message appears.
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }));
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(dialogs->messages[0].text, "ORF prediction completed!");
    EXPECT_EQ(dialogs->messages[0].title, "Info:");
    EXPECT_EQ(dialogs->messages[0].owner, &window);
    EXPECT_EQ(window.status(), "Info: ORF prediction completed!");

    // The only record comes from the reverse strand (marked -), written in lower case with CRLF
    // line ends.
    EXPECT_EQ(ReadBytes(data.file("genes/g1.orf.fasta")), ">gene1-1 length=9 -\r\nctatttcat\r\n");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), Q(data.file("genes/g1.orf.fasta")));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    const QString log = Unit<QPlainTextEdit>(&window, "编辑框ORF_LG")->toPlainText();
    EXPECT_TRUE(log.startsWith("Running Process:\n")) << log.toStdString();
    EXPECT_TRUE(log.contains(": " + Q(input))) << log.toStdString();
    // The progress label shows done/total and may update after the message, so it is awaited
    // separately.
    EXPECT_TRUE(WaitUntil([&] { return Unit<QLabel>(&window, "标签JD")->text() == "1/1"; }));
}

TEST_F(GetOrfWindowTest, RunWithAnEmptyListDoesNothing) {
    GetOrfWindow window(nullptr);
    auto* run = Unit<QPushButton>(&window, "按钮getorf_run");
    // With no files Run returns at once: the button stays enabled, the log is untouched, and no
    // message arrives even after pending events run.
    run->click();
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框ORF_LG")->toPlainText(), "Running Process:");
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->messages.isEmpty());
}
