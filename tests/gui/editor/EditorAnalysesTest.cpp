/*
 * GUI tests for EditorWindow's analysis tools: translation, reverse complement and ORF search on a
 * selection, group comparison of an alignment, the one-line and colour views, the too-short
 * screen, dropped web addresses and Clear. Each test gets a fresh program folder, dialog stubs, a
 * temporary data folder and a new editor. Some tests rebuild the editor after setting
 * g_EditorPendingFile so that it loads a file, then wait with FinishedLoading. Toolbar buttons are
 * reached through EditorWindow's button enum and other widgets by object name. Most tests also
 * check that the work folder stays empty and that undo still brings back earlier text.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/editortext/EditorAnalyses.h"
#include "support/GuiTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

using namespace std::chrono_literals;

namespace {
// SetUp starts the program folder before building the editor. TearDown destroys the editor while
// the stubs and folders it may still use exist.
class EditorAnalysesTest : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        editor = std::make_unique<EditorWindow>(nullptr);
    }
    void TearDown() override { editor.reset(); }

    SequenceTextView* text() const { return editor->textBox(); }
    // Triggering the toolbar action toggles checkable buttons the same way a user click does.
    void click(int button) { editor->toolBarAction(button)->trigger(); }
    bool checked(int button) const { return editor->toolBarAction(button)->isChecked(); }
    QString status() const { return editor->statusParts()->part(0); }
    QString box(const char* name) const { return Unit<QPlainTextEdit>(editor.get(), name)->toPlainText(); }
    // The selection tools' result box, line ends as LF.
    QString results() const { return TextOfBytes(Unit<SequenceTextView>(editor.get(), "编辑框ED_AA")->text()); }
    QTabWidget* panel() const { return editor->sidePanel(); }
    // Returns the first editor-menu action whose caption matches, or nullptr.
    QAction* menuItem(const QString& caption) const {
        for (QAction* action : editor->editorMenu()->actions())
            if (action->text() == caption) return action;
        return nullptr;
    }
    // Nothing the analyses wrote stays in the work folder.
    bool workFolderEmpty() const { return std::filesystem::is_empty(g_TempFolder); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    std::unique_ptr<EditorWindow> editor;
};

// An interleaved alignment of four records; the groups a and b differ at columns 4 and 70.
std::string Alignment() {
    // Each record has 72 residues, written as a 60-residue line and a 12-residue line with CR LF.
    // a's index 3 is 'A' and b's is 'C'; a's index 69 is 'T' and b's is 'A'.
    const std::string a = "ATGAAA" + std::string(60, 'C') + "GGGTTT";
    std::string b = a;
    b[3] = 'C';
    b[69] = 'A';
    std::string text;
    // "a1 first" has a space, so group lists must match whole header lines and not just the first
    // word.
    for (const auto& [name, residues] : {std::pair{"a1 first", a}, {"a2", a}, {"b1", b}, {"b2", b}})
        text += std::string(">") + name + "\r\n" + residues.substr(0, 60) + "\r\n" + residues.substr(60) + "\r\n";
    return text;
}
}  // namespace

TEST_F(EditorAnalysesTest, SelectionToolsShowTheirResultsOnTheTranslatePage) {
    ClearOpenedWindows();
    text()->setText(">s\r\nATG\r\nGCC\r\n");
    // ">s\r\n" is 4 bytes, so 4 to 12 covers ATG, the CR LF and GCC. The line break is dropped,
    // giving ATGGCC, which translates to MA.
    text()->setSelection(4, 12);  // ATG at the end of a line, GCC at the start of the next
    click(EditorWindow::AaButton);
    EXPECT_FALSE(panel()->isHidden());
    EXPECT_EQ(panel()->currentIndex(), EditorWindow::TranslatePage);
    EXPECT_EQ(Unit<QLabel>(editor.get(), "标签ED_AA")->text(), "==>Translation out:");
    EXPECT_EQ(results(), ">DNA\nATGGCC\n\n>AA\nMA\n");

    // Another code translates the selection again: item 6 is selector 8, where AGA reads S.
    text()->setText(">s\r\nAGA\r\n");
    text()->setSelection(4, 7);
    auto* code = Unit<QComboBox>(editor.get(), "组合框1");
    code->setCurrentIndex(6);
    emit code->activated(6);
    EXPECT_EQ(results(), ">DNA\nAGA\n\n>AA\nS\n");
    // With the cursor at 0 there is no selection, so a new code gives empty records instead of
    // keeping the last result.
    text()->setCursorPosition(0);
    emit code->activated(6);
    EXPECT_EQ(results(), ">DNA\n\n\n>AA\n\n");

    // The reverse complement of a selection clears the CMP button it was started by.
    text()->setText(">s\r\nAACG\r\n");
    text()->setSelection(4, 8);
    click(EditorWindow::CmpButton);
    EXPECT_FALSE(checked(EditorWindow::CmpButton));
    EXPECT_EQ(Unit<QLabel>(editor.get(), "标签ED_AA")->text(), "==>Reverse complement out:");
    EXPECT_EQ(results(), ">raw_DNA\nAACG\n\n>cmp_DNA\nTTGC\n\n>r_cmp_DNA\nCGTT\n\n");

    text()->setText(">s\r\nATGAAATAA\r\n");
    text()->setSelection(4, 13);
    click(EditorWindow::OrfButton);
    EXPECT_EQ(Unit<QLabel>(editor.get(), "标签ED_AA")->text(), "==>All identified ORF outs:");
    // ATGAAATAA gives the ORF ATGAAA of length 6 on the + strand, without the stop codon TAA.
    EXPECT_TRUE(results().startsWith(">raw_DNA\nATGAAATAA\n\n>raw_DNA_ORF-1 length=6 +\nATGAAA\n"));
    EXPECT_TRUE(OpenedWindows().isEmpty());  // no tool window opens
}

// Without a minimum length the ORFs of a long selection are several times its size: the box takes
// what the editor opens, whole records, and a message says the rest was left out.
TEST_F(EditorAnalysesTest, OrfsOfAHugeSelectionAreCutWithAWord) {
    std::string residues(12'000'000, 'A');
    std::uint32_t state = 7;
    // A fixed-seed linear congruential generator picks each letter from its top two bits. This
    // gives a repeatable random sequence dense with ORFs.
    for (char& letter : residues) letter = "ACGT"[(state = state * 1664525u + 1013904223u) >> 30];
    text()->setText(">chr\r\n" + residues + "\r\n");
    text()->setSelection(6, 6 + residues.size());
    click(EditorWindow::OrfButton);
    const std::string& shown = Unit<SequenceTextView>(editor.get(), "编辑框ED_AA")->text();
    // The cut keeps the box at or under 30,000,000 bytes but within a million of it, and ends on a
    // whole record's blank line.
    EXPECT_LE(shown.size(), 30'000'000u);
    EXPECT_GT(shown.size(), 29'000'000u);
    EXPECT_TRUE(shown.ends_with("\r\n\r\n"));
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith("The ORFs of the selection fill "))
        << dialogs->messages[0].text.toStdString();

    // A selection whose ORFs fit says nothing.
    text()->setSelection(6, 6 + 1000);
    click(EditorWindow::OrfButton);
    EXPECT_EQ(dialogs->messages.size(), 1);
}

// A selection of megabases gives result lines of that length: they are shown, and drawn, whole.
TEST_F(EditorAnalysesTest, SelectionOfMegabasesShowsItsResultWhole) {
    std::string residues;
    for (int i = 0; i < 1'000'000; ++i) residues += "ATGGCC";
    text()->setText(">chr\r\n" + residues + "\r\n");
    editor->show();
    text()->setSelection(6, 6 + residues.size());
    click(EditorWindow::AaButton);
    std::string protein;
    for (int i = 0; i < 1'000'000; ++i) protein += "MA";
    const auto* box = Unit<SequenceTextView>(editor.get(), "编辑框ED_AA");
    EXPECT_TRUE(box->text() == ">DNA\r\n" + residues + "\r\n\r\n>AA\r\n" + protein + "\r\n");  // no 6 MB print
    // Grabbing the panel makes it draw the six-megabase lines.
    const QImage shown = panel()->grab().toImage();
    EXPECT_FALSE(shown.isNull());
}

TEST_F(EditorAnalysesTest, ReverseComplementOfTheWholeTextIsOneStepUndoTakesBack) {
    const std::string original = "note before\r\n>a one\r\nAACG\r\nTT\r\n>b\r\nggg\r\n";
    text()->setText(original);
    click(EditorWindow::CmpButton);
    // Text before the first header is dropped and wrapped lines are joined. AACGTT is its own
    // reverse complement, and lowercase ggg becomes CCC.
    EXPECT_EQ(text()->text(), ">a one\r\nAACGTT\r\n>b\r\nCCC\r\n");
    EXPECT_TRUE(checked(EditorWindow::CmpButton));  // as the click left it
    EXPECT_TRUE(workFolderEmpty());
    // One undo brings back the whole original, including "note before".
    text()->undo();
    EXPECT_EQ(text()->text(), original);

    text()->setText("");
    click(EditorWindow::CmpButton);
    EXPECT_EQ(text()->text(), "");
}

TEST_F(EditorAnalysesTest, PanelPagesFollowTheGroupAndBadButtons) {
    text()->setText(">x one\r\nAC\r\n>y\r\nAG\r\n");
    click(EditorWindow::GroupButton);
    EXPECT_FALSE(panel()->isHidden());
    EXPECT_EQ(panel()->currentIndex(), EditorWindow::GroupPage);
    // The group page fills both name boxes with every header.
    EXPECT_EQ(box("编辑框1"), "x one\ny\n");
    EXPECT_EQ(box("编辑框2"), "x one\ny\n");
    EXPECT_TRUE(workFolderEmpty());

    // Bad moves the panel to the filter page and unchecks Group, and a second Bad click hides the
    // panel.
    click(EditorWindow::BadButton);
    EXPECT_EQ(panel()->currentIndex(), EditorWindow::FilterPage);
    EXPECT_FALSE(checked(EditorWindow::GroupButton));
    click(EditorWindow::BadButton);
    EXPECT_TRUE(panel()->isHidden());

    menuItem("Identify too short sequences")->trigger();
    EXPECT_TRUE(checked(EditorWindow::BadButton));
    EXPECT_EQ(panel()->currentIndex(), EditorWindow::FilterPage);
    click(EditorWindow::GroupButton);  // the panel shows: Bad's mark goes, the group page comes
    EXPECT_FALSE(checked(EditorWindow::BadButton));
    EXPECT_EQ(panel()->currentIndex(), EditorWindow::GroupPage);
    // 图形按钮1 closes the panel and unchecks both buttons.
    Unit<QPushButton>(editor.get(), "图形按钮1")->click();
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_FALSE(checked(EditorWindow::GroupButton));
    EXPECT_FALSE(checked(EditorWindow::BadButton));
}

TEST_F(EditorAnalysesTest, GroupComparisonListsColoursScrollsToAndSavesTheDifferingColumns) {
    text()->setText(Alignment());
    click(EditorWindow::GroupButton);
    Unit<QPlainTextEdit>(editor.get(), "编辑框1")->setPlainText("a1 first\na2\n");
    // The blank line in the second group is ignored, so b1 and b2 make the group.
    Unit<QPlainTextEdit>(editor.get(), "编辑框2")->setPlainText("b1\n\nb2");
    // Color is checked before the run, and the run unchecks it when it switches to the one-line
    // view.
    editor->toolBarAction(EditorWindow::ColorButton)->setChecked(true);
    Unit<QPushButton>(editor.get(), "按钮groupRun")->click();

    auto* list = Unit<QTreeWidget>(editor.get(), "超级列表框1");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Columns count from 1. Column 4 reads A in group a and C in group b.
    EXPECT_EQ(list->topLevelItem(0)->text(0), "4");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "A");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "C");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "70");
    EXPECT_TRUE(checked(EditorWindow::OneLineButton));
    EXPECT_FALSE(checked(EditorWindow::ColorButton));
    EXPECT_FALSE(text()->wrapping());

    // One line per record, the differing columns of every sequence line coloured by their letter.
    const TextBuffer& buffer = text()->buffer();
    ASSERT_EQ(buffer.LineCount(), 8u);
    // In the one-line view, odd lines hold the four 72-residue sequences.
    for (std::size_t line = 1; line < 8; line += 2) {
        const std::string_view residues = buffer.Line(line);
        ASSERT_EQ(residues.size(), 72u);
        for (std::size_t column : {4u, 70u})
            EXPECT_EQ(buffer.StyleAt(buffer.LineStart(line) + column - 1).background,
                      ComparisonColumnColour(residues[column - 1]))
                << "line " << line << " column " << column;
        // Offset 4 is column 5, which does not differ, so it keeps the automatic background.
        EXPECT_EQ(buffer.StyleAt(buffer.LineStart(line) + 4).background, kAutomaticColour);
    }
    EXPECT_EQ(buffer.StyleAt(buffer.LineStart(0) + 3), CharStyle{});  // header lines stay plain

    // A row scrolls the one-line view to its column; the colours stay.
    editor->resize(400, 400);
    editor->show();
    // The window must be shown and exposed before the scroll bar has real geometry to move.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_GT(text()->horizontalScrollBar()->value(), 0);
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(text()->horizontalScrollBar()->value(), 0);
    EXPECT_NE(buffer.StyleAt(buffer.LineStart(1) + 3).background, kAutomaticColour);

    // "=Save=" writes every row, tab-separated, CR LF after each.
    dialogs->pathsToSave = {Q(data.file("table.txt"))};
    // Section 5 is the save header. Column 4 lies in codon 4-6 (AAA vs CAA) and column 70 in codon
    // 70-72 (TTT vs ATT).
    emit list->header()->sectionClicked(5);
    EXPECT_EQ(ReadBytes(data.file("table.txt")), "4\tA\tC\tAAA(K)\tCAA(Q)\r\n70\tT\tA\tTTT(F)\tATT(I)\r\n");
    EXPECT_EQ(status(), "Info: Saved sccessfully.");
    // The folder does not exist, so the write fails and the status says so.
    dialogs->pathsToSave = {Q(data.file("no/folder/table.txt"))};
    emit list->header()->sectionClicked(5);
    EXPECT_EQ(status(), "Info: Error: Saved failed.");
    // Only section 5 asks for a path, so the request count stays at two.
    emit list->header()->sectionClicked(2);  // only the last header saves
    EXPECT_EQ(dialogs->fileRequests.size(), 2);
    EXPECT_TRUE(workFolderEmpty());
}

TEST_F(EditorAnalysesTest, GroupsThatNeverDifferStillSwitchToTheOneLineView) {
    text()->setText(Alignment());
    click(EditorWindow::GroupButton);
    Unit<QPlainTextEdit>(editor.get(), "编辑框1")->setPlainText("a1 first");
    Unit<QPlainTextEdit>(editor.get(), "编辑框2")->setPlainText("a2");
    Unit<QPushButton>(editor.get(), "按钮groupRun")->click();
    EXPECT_EQ(Unit<QTreeWidget>(editor.get(), "超级列表框1")->topLevelItemCount(), 0);
    EXPECT_TRUE(checked(EditorWindow::OneLineButton));
    // Identical groups give no rows, but the text is still four records of two lines each.
    EXPECT_EQ(text()->buffer().LineCount(), 8u);
}

TEST_F(EditorAnalysesTest, SequentialViewComesBackToTheTextOrKeepsItsEdits) {
    const std::string interleaved = Alignment();
    // The pending file is set before the editor is rebuilt so that the constructor loads it.
    g_EditorPendingFile = data.write("genes.fas", interleaved);
    editor = std::make_unique<EditorWindow>(nullptr);
    ASSERT_TRUE(FinishedLoading(*editor));
    // An edit not yet saved is part of what the view shows.
    text()->setCursorPosition(text()->text().size());
    text()->insertText(">c\r\nTT\r\nAA\r\n");
    const std::string edited = text()->text();

    click(EditorWindow::OneLineButton);
    EXPECT_FALSE(text()->wrapping());
    EXPECT_EQ(text()->buffer().Line(1).size(), 72u);
    EXPECT_EQ(text()->buffer().Line(9), "TTAA");
    click(EditorWindow::OneLineButton);
    EXPECT_TRUE(text()->wrapping());
    EXPECT_EQ(text()->text(), edited);

    // Edits made in the one-line view stay when it is left.
    click(EditorWindow::OneLineButton);
    text()->setCursorPosition(0);
    text()->insertText(">new\r\nGG\r\n");
    const std::string oneLineEdited = text()->text();
    // Color is checked while the one-line view is on, so the colouring carries over when the view
    // is left.
    editor->toolBarAction(EditorWindow::ColorButton)->setChecked(true);
    click(EditorWindow::OneLineButton);
    EXPECT_EQ(text()->text(), oneLineEdited);
    EXPECT_TRUE(text()->baseColouring());  // "Color" is checked
    EXPECT_TRUE(workFolderEmpty());
    EXPECT_EQ(ReadBytes(data.file("genes.fas")), interleaved);  // the file is not touched
}

// The views and the group comparison change how the text shows, not what undo can bring back.
TEST_F(EditorAnalysesTest, ViewsGroupRunAndComparisonRowsKeepTheUndoHistory) {
    text()->setText(Alignment());
    text()->setCursorPosition(text()->text().size());
    text()->insertText(">c\r\nAA\r\n");
    const std::string edited = text()->text();
    // Each button is clicked twice, so both views end where they started.
    for (int button : {int(EditorWindow::ColorButton), int(EditorWindow::ColorButton), int(EditorWindow::OneLineButton),
                       int(EditorWindow::OneLineButton)})
        click(button);
    EXPECT_EQ(text()->text(), edited);

    click(EditorWindow::GroupButton);
    Unit<QPlainTextEdit>(editor.get(), "编辑框1")->setPlainText("a1 first\na2");
    Unit<QPlainTextEdit>(editor.get(), "编辑框2")->setPlainText("b1\nb2");
    Unit<QPushButton>(editor.get(), "按钮groupRun")->click();
    auto* list = Unit<QTreeWidget>(editor.get(), "超级列表框1");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_NE(text()->text(), edited);  // one line per record

    // The first undo takes back the one-line layout in one step, and the second removes the
    // inserted record.
    text()->undo();
    EXPECT_EQ(text()->text(), edited);
    text()->undo();
    EXPECT_EQ(text()->text(), Alignment());
}

TEST_F(EditorAnalysesTest, PlainAndColourViewsTakeCharacterLooksAwayButKeepColumnColours) {
    text()->setText(">a\r\nACGT\r\n");
    TextBuffer& buffer = text()->buffer();
    // Offset 4 gets a foreground and an underline, and offset 5 only a background.
    buffer.ApplyStyle(4, 1, StyleChange().SetForeground(0x800000).SetEffects(kUnderline, kUnderline));
    buffer.ApplyStyle(5, 1, StyleChange().SetBackground(0x00FF00));
    click(EditorWindow::ColorButton);
    EXPECT_TRUE(text()->baseColouring());
    EXPECT_EQ(buffer.StyleAt(4), CharStyle{});
    buffer.ApplyStyle(4, 1, StyleChange().SetForeground(0x800000));
    click(EditorWindow::ColorButton);
    EXPECT_FALSE(text()->baseColouring());
    EXPECT_EQ(buffer.StyleAt(4), CharStyle{});
    // The background at offset 5 survives both changes of view.
    EXPECT_EQ(buffer.StyleAt(5).background, 0x00FF00u);

    // The View menu's items work the buttons.
    QAction* colourView = nullptr;
    for (QAction* menu : editor->menuBar()->actions())
        if (menu->text() == "View") colourView = menu->menu()->actions().value(0);
    ASSERT_NE(colourView, nullptr);
    colourView->trigger();
    EXPECT_TRUE(checked(EditorWindow::ColorButton));
    EXPECT_TRUE(text()->baseColouring());
}

TEST_F(EditorAnalysesTest, TooShortScreenFindsGapOrLengthOutliersOnAWorker) {
    std::string aligned, unaligned;
    for (int i = 1; i <= 8; ++i) {
        aligned += ">full" + std::to_string(i) + "\r\n" + std::string(200, 'C') + "\r\n";
        unaligned += ">long" + std::to_string(i) + "\r\n" + std::string(300 + i, 'A') + "\r\n";
    }
    // In the aligned text, the record that is half gaps is the one flagged.
    aligned += ">gappy\r\n" + std::string(100, 'C') + std::string(100, '-') + "\r\n";
    unaligned += ">stub\r\n" + std::string(40, 'A') + "\r\n";
    auto* run = Unit<QPushButton>(editor.get(), "超级按钮1");
    auto* stop = Unit<QPushButton>(editor.get(), "超级按钮2");
    auto finish = [&] { ASSERT_TRUE(WaitUntil([&] { return !editor->tooShortFilterRunning(); })); };

    text()->setText(aligned);
    run->click();
    finish();
    // The box starts with a header line, then a timestamp of four digits and five two-digit
    // groups, then the flagged name.
    EXPECT_TRUE(
        QRegularExpression("^RunTime BadID\n\\d{4}(-\\d\\d){5}: gappy\n$").match(box("编辑框ED_Filter")).hasMatch())
        << box("编辑框ED_Filter").toStdString();
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    text()->setText(unaligned);
    // With 单选框No on, the length is judged instead: the 40-residue stub is flagged against eight
    // records of 301 to 308.
    Unit<QRadioButton>(editor.get(), "单选框No")->setChecked(true);
    run->click();
    finish();
    EXPECT_TRUE(box("编辑框ED_Filter").endsWith(": stub\n"));

    // A single record is too few to screen, so only a warning shows.
    text()->setText(">only\r\nACGT\r\n");
    run->click();
    finish();
    EXPECT_EQ(status(), "Warnning: There is no more than 1 sequences! Exit!");

    // Stop after a finished run leaves both buttons enabled.
    editor->StopTooShortFilter();
    EXPECT_TRUE(run->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(workFolderEmpty());
}

// Run, Stop and Run again over a 30 MB text: the second Run starts beside the stopped screen (a job
// never waits for another, see Foundation.AStoppedSideJobNeverHoldsUpTheNextOne), and only the second
// one's result is shown.
TEST_F(EditorAnalysesTest, RunAfterStopShowsOnlyTheNewScreensResult) {
    std::string big;
    // About 29 MB of 3000-residue records, so a screen is still running when Stop is clicked.
    for (int i = 0; big.size() < 29'000'000; ++i)
        big += ">r" + std::to_string(i) + "\r\n" + std::string(3000, 'C') + "\r\n";
    big += ">gappy\r\n" + std::string(1500, 'C') + std::string(1500, '-') + "\r\n";
    text()->setText(big);
    auto* run = Unit<QPushButton>(editor.get(), "超级按钮1");
    auto* stop = Unit<QPushButton>(editor.get(), "超级按钮2");
    run->click();
    // Stop enables Run at once, without waiting for the stopped screen.
    stop->click();
    EXPECT_TRUE(run->isEnabled());
    run->click();
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !editor->tooShortFilterRunning(); }, 120s));
    EXPECT_TRUE(box("编辑框ED_Filter").endsWith(": gappy\n")) << box("编辑框ED_Filter").right(200).toStdString();
    // A single "gappy" shows that the stopped screen's result never reached the box.
    EXPECT_EQ(box("编辑框ED_Filter").count("gappy"), 1);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    // The stopped screen may still be cleaning up the work folder, so this is waited for.
    EXPECT_TRUE(WaitUntil([&] { return workFolderEmpty(); }, 120s));
}

TEST_F(EditorAnalysesTest, DroppedWebAddressIsFetchedAndAFailureKeepsTheText) {
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.set("/genes.fas", {200, ">web gene\nACGTAC\n"});
    // The slow page keeps its connection open for 20 s before answering.
    server.set("/slow.fas", {.status = 200, .body = ">late\nA\n", .delay = 20s, .hangUp = false});
    // A drag-enter comes before the drop, as in a real drag, so the viewport accepts the drop.
    const auto dropUrl = [&](const std::string& url) {
        QMimeData mime;
        mime.setUrls({QUrl(Q(url))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(text()->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(text()->viewport(), &drop);
    };
    const std::string path = data.write("shown.fas", ">mine\r\nTTTT\r\n");
    g_EditorPendingFile = path;
    editor = std::make_unique<EditorWindow>(nullptr);
    ASSERT_TRUE(FinishedLoading(*editor));

    dropUrl(server.url("/genes.fas"));
    EXPECT_EQ(status(), EditorWindow::fetchingText(Q(server.url("/genes.fas"))));
    ASSERT_TRUE(WaitUntil([&] { return !editor->fetching(); }));
    // The page's LF line ends are shown as CR LF.
    EXPECT_EQ(text()->text(), ">web gene\r\nACGTAC\r\n");
    EXPECT_EQ(status(), Q("Info: Fetched " + server.url("/genes.fas")));
    // The page is no file's: Save asks where, and the file shown before keeps its text.
    EXPECT_EQ(editor->currentFile(), "");
    click(EditorWindow::SaveButton);
    EXPECT_EQ(dialogs->fileRequests.size(), 1);
    EXPECT_EQ(ReadBytes(path), ">mine\r\nTTTT\r\n");
    // The fetched page replaced the text as one undoable step.
    text()->undo();
    EXPECT_EQ(text()->text(), ">mine\r\nTTTT\r\n");

    // A missing page and an address nobody answers leave the text as it was and say why.
    dropUrl(server.url("/missing.fas"));
    ASSERT_TRUE(WaitUntil([&] { return !editor->fetching(); }));
    EXPECT_EQ(text()->text(), ">mine\r\nTTTT\r\n");
    EXPECT_EQ(status(), Q("Error: cannot fetch " + server.url("/missing.fas") + ": HTTP status 404"));
    std::string closed;
    {
        // Once the server is destroyed, its port has nobody answering.
        LoopbackHttpServer gone;
        closed = gone.url("/x.fas");
    }
    dropUrl(closed);
    ASSERT_TRUE(WaitUntil([&] { return !editor->fetching(); }));
    EXPECT_EQ(text()->text(), ">mine\r\nTTTT\r\n");
    EXPECT_TRUE(status().startsWith(Q("Error: cannot fetch " + closed + ": "))) << status().toStdString();

    // A file opened or a text dropped while a page is on its way wins: the page never comes.
    server.set("/soon.fas", {.status = 200, .body = ">soon\nA\n", .delay = 300ms, .hangUp = false});
    const std::string other = data.write("other.fas", ">other\r\nGG\r\n");
    const std::pair<const char*, std::function<void()>> laterActions[] = {
        {"a dropped file", [&] { editor->OpenDroppedFileInEditor({Q(other)}); }},
        {"a dropped text", [&] { editor->ReplaceTextByDrop(QStringLiteral(">other\r\nGG\r\n")); }}};
    for (const auto& [name, act] : laterActions) {
        SCOPED_TRACE(name);
        // A dropped text not yet saved is asked about before a page may replace it.
        if (editor->hasUnsavedEdits()) dialogs->answers = {MessageAnswer::Discard};
        dropUrl(server.url("/soon.fas"));
        ASSERT_TRUE(editor->fetching());
        act();
        ASSERT_TRUE(FinishedLoading(*editor));
        // Waiting one second, past the page's 300 ms delay, shows that the late page is discarded.
        QTest::qWait(1000);
        EXPECT_FALSE(editor->fetching());
        EXPECT_EQ(text()->text(), ">other\r\nGG\r\n");
        EXPECT_FALSE(status().startsWith(QStringLiteral("Info: Fetch"))) << status().toStdString();
    }
    EXPECT_EQ(ReadBytes(other), ">other\r\nGG\r\n");

    // The window answers while a slow fetch runs, and closing it stops the fetch at once.
    dialogs->answers = {MessageAnswer::Discard};
    dropUrl(server.url("/slow.fas"));
    EXPECT_TRUE(editor->fetching());
    text()->setCursorPosition(0);
    // The editor takes typing while the fetch is running.
    text()->insertText("typed");
    EXPECT_EQ(text()->text(), "typed>other\r\nGG\r\n");
    const auto closing = std::chrono::steady_clock::now();
    editor.reset();
    // Closing returns in well under the page's 20 s delay.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s);
}

TEST_F(EditorAnalysesTest, ClearCanBeUndone) {
    text()->setText(">a\r\nACGT\r\n");
    // Clear empties the text as an undoable step.
    click(EditorWindow::ClearButton);
    EXPECT_TRUE(text()->isEmpty());
    text()->undo();
    EXPECT_EQ(text()->text(), ">a\r\nACGT\r\n");
}
