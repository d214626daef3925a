/*
 * Checks the CODEML window: its defaults, how the sequence type swaps the model lists, the order
 * in which a run is refused, loading a tree file, viewing an output and listing files. Settings
 * are compared through the control text they render, and the stub answers and records every
 * dialog.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/codeml/CodemlRun.h"
#include "analysis/codeml/CodemlWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
// These notes fill the tree box above the default tree, and they are all that the clear button
// leaves.
const char* kNotes =
    "# For example: This tree defines the human as the foreground branch along which positive selection will be "
    "identified.\n# Please note the species name in the tree MUST be same as that in above alignments.\n"
    "# Detail description can be found in the PAML manual.";

class CodemlWindowTest : public ::testing::Test {
protected:
    // Temporary files go under tmp/ in the program folder, and the default output path starts
    // there.
    void SetUp() override { g_TempFolder = program.path() + "/tmp/"; }
    TestProgramFolder program;
    ScopedDialogStub dialogs;
};

// Renders settings with the same run kind and file names every time, so two settings compare by
// everything they would write.
std::string ControlOf(const CodemlSettings& settings) {
    return CodemlControlText(ControlValuesFor(settings, CodemlRunKind::Null, "s", "t", "o"));
}
}  // namespace

TEST_F(CodemlWindowTest, OpensWithTheDefaultTreeAndOptions) {
    CodemlWindow window(nullptr);
    EXPECT_EQ(window.windowTitle(), "Corvidane::PAML::CODEML");
    EXPECT_EQ(window.size(), QSize(840, 600));
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框tree")->toPlainText(),
              QString(kNotes) + "\n\n((human #1,chimp),macaca);\n");
    EXPECT_EQ(ControlOf(window.settings()), ControlOf(CodemlSettings{}));
    const QString output = Unit<QLineEdit>(&window, "编辑框paml_out")->text();
    EXPECT_TRUE(output.startsWith(Q(g_TempFolder)) && output.endsWith(".paml.out")) << output.toStdString();
    EXPECT_TRUE(Unit<QRadioButton>(&window, "单选框1")->isHidden());
    EXPECT_FALSE(Unit<QComboBox>(&window, "组合框aaDist")->isEnabled());

    Unit<QPushButton>(&window, "按钮paml_clear2")->click();
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框tree")->toPlainText(), kNotes);
}

TEST_F(CodemlWindowTest, SequenceTypeSwitchesTheModelLists) {
    CodemlWindow window(nullptr);
    auto* seqtype = Unit<QComboBox>(&window, "组合框seqtype");
    auto* model = Unit<QComboBox>(&window, "组合框model");
    auto* mgene = Unit<QComboBox>(&window, "组合框Mgene");
    // setCurrentIndex does not emit activated, which Qt raises only for user choices, so the test
    // emits it to make the window switch lists.
    seqtype->setCurrentIndex(1);
    emit seqtype->activated(1);
    ASSERT_EQ(model->count(), 8);
    EXPECT_EQ(model->currentIndex(), 0);
    EXPECT_EQ(mgene->count(), 2);
    EXPECT_TRUE(Unit<QComboBox>(&window, "组合框aaDist")->isEnabled());
    EXPECT_FALSE(Unit<QListWidget>(&window, "选择列表框NSite")->isEnabled());
    EXPECT_FALSE(Unit<QLineEdit>(&window, "编辑框kappa")->isEnabled());
    model->setCurrentText("6:FromCodon");
    Unit<QComboBox>(&window, "组合框aaDist")->setCurrentText("-6:linear a(aromaticity)");
    const CodemlSettings aa = window.settings();
    // Index 1 is written as seqtype 2, and model and aaDist take the number before the colon of
    // the chosen text.
    EXPECT_EQ(aa.seqtype, 2);
    EXPECT_EQ(aa.model, 6);
    EXPECT_EQ(aa.aaDist, -6);
    EXPECT_EQ(aa.nsSites, "2");  // a disabled unit keeps its value, and it is still written

    seqtype->setCurrentIndex(0);
    emit seqtype->activated(0);
    // Switching back restores this model choice rather than index 0.
    EXPECT_EQ(model->currentText(), "2:2 or more dN/dS ratios");
    EXPECT_EQ(mgene->count(), 5);
    EXPECT_TRUE(Unit<QListWidget>(&window, "选择列表框NSite")->isEnabled());

    auto* sites = Unit<QListWidget>(&window, "选择列表框NSite");
    // Item 2 is ticked by default, which gives "2". With nothing ticked the value is empty, and
    // ticked rows are joined in row order with commas.
    sites->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(window.settings().nsSites, "");
    sites->item(0)->setCheckState(Qt::Checked);
    sites->item(13)->setCheckState(Qt::Checked);
    EXPECT_EQ(window.settings().nsSites, "0,13");
}

// The checks come in order: files, then a tree, then the codeml program. Each refusal only sets
// the status and opens no message box.
TEST_F(CodemlWindowTest, RefusesWithoutFilesTreeOrCodeml) {
    CodemlWindow window(nullptr);
    auto* run = Unit<QPushButton>(&window, "按钮_Comp_Run");
    auto* tree = Unit<QPlainTextEdit>(&window, "编辑框tree");
    run->click();
    EXPECT_EQ(window.status(), "Info: There is no file provided above!");
    window.appendFile(Q(program.write("a.fas", ">human\nATG\n")), true);
    tree->setPlainText("");
    run->click();
    EXPECT_EQ(window.status(), "Info: Error! No phylogenetic tree provided above!");
    Unit<QPushButton>(&window, "按钮paml_clear2")->click();  // notes only: nothing codeml could read
    run->click();
    EXPECT_EQ(window.status(), "Info: Error! No phylogenetic tree provided above!");
    // Removing the tools folder takes codeml away. MissingCodeml gives the expected text, and the
    // error is logged exactly once.
    std::filesystem::remove(program.file("tools"));
    run->click();
    const std::string missing = MissingCodeml(program.path() + "/tools/paml/bin/codeml").value_or("runs");
    EXPECT_EQ(window.status(), Q("Error: " + missing));
    const QString log = Unit<QPlainTextEdit>(&window, "编辑框log")->toPlainText();
    EXPECT_EQ(log.count(Q(": Error: " + missing + "\n")), 1) << log.toStdString();
    EXPECT_TRUE(run->isEnabled());
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(CodemlWindowTest, TreeFileAndOutputView) {
    CodemlWindow window(nullptr);
    dialogs->filesToOpen = {{Q(program.write("t.tre", "((a,b),c);\n"))}};
    Unit<QPushButton>(&window, "按钮paml_scan2")->click();
    // The tree file is read on a worker, so the test waits for loadingTree to end before reading
    // the box.
    ASSERT_TRUE(WaitUntil([&] { return !window.loadingTree(); }));
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框tree")->toPlainText(), "((a,b),c);\n");
    EXPECT_EQ(dialogs->fileRequests.last().filter, "Newick tree (*.tre)");
    Unit<QPushButton>(&window, "按钮paml_scan2")->click();  // cancelled: the tree stays
    EXPECT_EQ(Unit<QPlainTextEdit>(&window, "编辑框tree")->toPlainText(), "((a,b),c);\n");

    // Viewing an output that does not exist raises an error box owned by the window.
    Unit<QLineEdit>(&window, "编辑框paml_out")->setText(Q(program.file("none.out")));
    Unit<QPushButton>(&window, "按钮paml_view")->click();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "File not found!");
    EXPECT_EQ(dialogs->messages[0].title, "Error:");
    EXPECT_EQ(dialogs->messages[0].owner, &window);

    dialogs->filesToOpen = {{"/x/a.fas", "/x/b.txt"}};
    // Every chosen file is listed and ticked, whatever its extension.
    Unit<QPushButton>(&window, "按钮paml_scan")->click();
    EXPECT_EQ(dialogs->fileRequests.last().title, "Seletect files to analyse:");
    EXPECT_EQ(dialogs->fileRequests.last().filter, "Fasta (*.fa*);;All Files (*)");
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
}
