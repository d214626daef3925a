/*
 * Drives the editor's Search, Extraction and Statistic tool windows through a real EditorWindow,
 * and checks what each leaves in the text box, status bars, dialogs and work folder. The fixture
 * starts the program and registers the editor. It then installs a modal hook that only records the
 * shown window in `modal`, so a modal window can be inspected without blocking; TearDown destroys
 * the editor before clearing that hook. Tool windows are reached by triggering a tool bar action
 * and finding the new child of the editor. Work-folder files are listed sorted, so expected lists
 * compare directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>

#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "editor/ExtractionWindow.h"
#include "editor/GcBarChartWidget.h"
#include "editor/SearchWindow.h"
#include "editor/SequenceTextView.h"
#include "editor/StatisticWindow.h"
#include "support/FileSizeLimit.h"
#include "support/GuiTestSupport.h"
#include "ui/BackgroundJob.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
// Short access to the registry singleton; the fixture uses it to install and clear the modal hook.
WindowRegistry& registry() { return WindowRegistry::instance(); }

class EditorToolWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        RegisterEditorWindow();
        // Modal windows stay open for the test to look at.
        registry().setModalHook([this](QWidget* window) { modal = window; });
        editor = std::make_unique<EditorWindow>(nullptr);
    }
    void TearDown() override {
        // The editor is destroyed while the recording hook is still installed; only then is the
        // hook replaced by an empty one.
        editor.reset();
        registry().setModalHook({});
    }

    // Triggers the tool bar action at `button` and returns the first child of type Window under
    // the editor, or nullptr if none exists; triggering it a second time lets a test check that
    // the same window comes back.
    template <class Window>
    Window* open(int button) {
        editor->toolBarAction(button)->trigger();
        return editor->findChild<Window*>();
    }
    // Files left in the work folder, hidden ones too.
    std::vector<std::string> workFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(g_TempFolder))
            names.push_back(entry.path().filename().string());
        // directory_iterator yields entries in no set order; sorting makes the result comparable
        // with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    TempFolder data;
    std::unique_ptr<EditorWindow> editor;
    // A QPointer, so the recorded window reads as null once deleted; the Statistic test relies on
    // this to tell whether a modal window was shown at all.
    QPointer<QWidget> modal;
};
}  // namespace

// Positions are 0-based: in "TTACGACG" the lowercase "acg" matches at 2 and 5, since case is
// ignored until the first check box is ticked.
TEST_F(EditorToolWindowsTest, SearchFindsAndMarksHitsAndStartsOverAfterAMiss) {
    editor->textBox()->setText("TTACGACG");
    auto* search = open<SearchWindow>(EditorWindow::FindButton);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Corvidane::Editor::Search");
    EXPECT_EQ(open<SearchWindow>(EditorWindow::FindButton), search);  // one per editor
    EXPECT_EQ(editor->findChildren<SearchWindow*>().size(), 1);
    auto* result = Unit<QLabel>(search, "标签2");
    auto* next = Unit<QPushButton>(search, "按钮3");
    // Next stays disabled until a Find has succeeded.
    EXPECT_FALSE(next->isEnabled());

    Unit<QLineEdit>(search, "编辑框1")->setText("acg");
    Unit<QPushButton>(search, "按钮1")->click();
    EXPECT_EQ(result->text(), "Found at 2");
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(editor->textBox()->selectedText(), "ACG");
    // Position 2 is the hit's first letter; the expected colour and underline are the marking the
    // hit leaves in the buffer's styles.
    const CharStyle hit = editor->textBox()->buffer().StyleAt(2);
    EXPECT_EQ(hit.foreground, 0x800000u);
    EXPECT_TRUE(hit.effects & kUnderline);
    struct Step {
        const char* shown;
    };
    // From the hit at 2, Next finds 5, then reports the miss below it, and the press after that
    // starts over from the top and finds 2 again.
    for (const Step& step : {Step{"Found at 5"}, Step{"Sorry! Not found at below!"}, Step{"Found at 2"}}) {
        next->click();
        EXPECT_EQ(result->text(), step.shown);
    }

    // Case and whole words narrow the search; a miss leaves the selection alone.
    Unit<QCheckBox>(search, "选择框1")->setChecked(true);
    editor->textBox()->setCursorPosition(0);
    Unit<QPushButton>(search, "按钮1")->click();
    EXPECT_EQ(result->text(), "Sorry! Not found!");
    // searchLastHit reports -1 after a miss.
    EXPECT_EQ(editor->searchLastHit(), -1);
    Unit<QCheckBox>(search, "选择框4")->setChecked(true);
    Unit<QLineEdit>(search, "编辑框1")->setText("seq1");
    // A line end counts once, CR LF or LF alike; Next-> goes on from the hit all the same.
    for (const char* shown : {">seq10 x\r\n>seq1 y\r\n>seq1 z\r\n", ">seq10 x\n>seq1 y\n>seq1 z\n"}) {
        editor->textBox()->setText(shown);
        Unit<QPushButton>(search, "按钮1")->click();
        EXPECT_EQ(result->text(), "Found at 10") << shown;
        EXPECT_EQ(editor->textBox()->selectedText(), "seq1");
        next->click();
        EXPECT_EQ(result->text(), "Found at 18") << shown;
    }
}

TEST_F(EditorToolWindowsTest, ExtractionWritesEachRangeToTheWorkFolder) {
    auto* extraction = open<ExtractionWindow>(EditorWindow::ExtrButton);
    ASSERT_NE(extraction, nullptr);
    auto* ranges = Unit<QLineEdit>(extraction, "编辑框1");
    auto* status = Unit<PartStatusBar>(extraction, "状态条1");
    // The example is a hint: it goes when the box is entered empty-handed and comes back when left empty.
    EXPECT_EQ(ranges->text(), "1-100,5-50,65");
    // Sending focus events straight to the box drives the hint without the window being shown or
    // focused.
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QCoreApplication::sendEvent(ranges, &in);
    EXPECT_EQ(ranges->text(), "");
    QCoreApplication::sendEvent(ranges, &out);
    EXPECT_EQ(ranges->text(), "1-100,5-50,65");

    // With an empty editor the run refuses at once and says so in the first status part.
    Unit<QPushButton>(extraction, "按钮1")->click();
    EXPECT_EQ(status->part(0), "Info: No sequence exist in Editor!");

    // Two records of 120 residues cycling ACGT, so column n holds "ACGT"[(n-1) % 4]: column 65 is
    // A, and column 5 starts ACGTACG.
    std::string alignment;
    for (const char* name : {">s1 one", ">s2"}) {
        alignment += std::string(name) + "\r\n";
        for (int i = 0; i < 120; ++i) alignment += "ACGT"[i % 4];
        alignment += "\r\n";
    }
    editor->textBox()->setText(alignment);
    Unit<QPushButton>(extraction, "按钮1")->click();
    // The extraction runs in the background; files are read only once it has stopped and the
    // completion message has arrived.
    ASSERT_TRUE(WaitUntil([&] { return !extraction->running() && !dialogs->messages.isEmpty(); }));
    // One file per comma-separated range, named after the range text.
    EXPECT_EQ(workFiles(), (std::vector<std::string>{"Extract-1-100.fasta", "Extract-5-50.fasta", "Extract-65.fasta"}));
    const std::string column65 = ReadBytes(g_TempFolder + "Extract-65.fasta");
    EXPECT_EQ(column65, ">s1 one\r\nA\r\n>s2\r\nA\r\n");
    EXPECT_EQ(ReadBytes(g_TempFolder + "Extract-5-50.fasta").substr(0, 16), ">s1 one\r\nACGTACG");
    // Each record keeps its header and line ends: two runs of 100 residues, four CR LF pairs, ">s1
    // one" (7) and ">s2" (3) make 218 bytes.
    EXPECT_EQ(ReadBytes(g_TempFolder + "Extract-1-100.fasta").size(), 2 * 100 + 4 * 2 + 7 + 3);
    const QString log = Unit<QPlainTextEdit>(extraction, "编辑框2")->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("]: (5-50) Extracted and Saved to\n    ") +
                             Q(g_TempFolder + "Extract-5-50.fasta")));
    // The status shows the last range handled.
    EXPECT_EQ(status->part(0), "Info: Extraction for 65 Done.");
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(dialogs->messages[0].text, "Extraction of sub-alignment completed!");
    EXPECT_EQ(dialogs->messages[0].title, "Info:");
    // The completion message is owned by the editor, not by the extraction window.
    EXPECT_EQ(dialogs->messages[0].owner, editor.get());
}

TEST_F(EditorToolWindowsTest, ClosingTheExtractionMidRunLeavesNoPartFile) {
    // Enough work that the run is still going when the window closes.
    std::string alignment;
    // 500 records of 20,000 residues each, about 10 MB, with five ranges spanning all of them,
    // keep the run busy.
    const std::string residues(20'000, 'C');
    for (int i = 0; i < 500; ++i) alignment += ">r" + std::to_string(i) + "\r\n" + residues + "\r\n";
    editor->textBox()->setText(alignment);
    auto* extraction = open<ExtractionWindow>(EditorWindow::ExtrButton);
    Unit<QLineEdit>(extraction, "编辑框1")->setText("1-20000,1-20000,1-20000,1-20000,2-19000");
    Unit<QPushButton>(extraction, "按钮1")->click();
    // Closing right after the click catches the run in progress; processEvents lets the close and
    // the window's deletion go through.
    extraction->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->findChildren<ExtractionWindow*>().isEmpty());
    ASSERT_TRUE(BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(60)));  // the run, let go, ends
    // Whatever was written is whole; nothing half-written or scratch is left.
    for (const std::string& name : workFiles()) {
        // Every file left must be an extraction output; any other name fails here.
        ASSERT_EQ(name.rfind("Extract-", 0), 0u) << name;
        const std::string bytes = ReadBytes(g_TempFolder + name);
        // Full-length ranges copy the whole text, while 2-19000 keeps 18,999 of 20,000 residues,
        // so each of the 500 records is 1,001 bytes shorter.
        EXPECT_EQ(bytes.size(), name == "Extract-2-19000.fasta" ? alignment.size() - 500 * 1'001 : alignment.size())
            << name;
    }
    // Closing asked first (answered Yes), and the ended run showed no ending.
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith("A run is in progress in Corvidane::Editor::Extraction."));
}

TEST_F(EditorToolWindowsTest, StatisticChartsTheGcOfEveryRecord) {
    // "GC" refuses an empty editor; the menu item opens the window all the same, with no bars.
    editor->toolBarAction(EditorWindow::GcButton)->trigger();
    EXPECT_EQ(editor->statusParts()->part(0), "Warnning: There is no sequence available!");
    // The button refused, so the hook recorded nothing.
    EXPECT_TRUE(modal.isNull());
    for (QAction* action : editor->editorMenu()->actions())
        if (action->text() == "GC content") action->trigger();
    ASSERT_FALSE(modal.isNull());
    auto* empty = qobject_cast<StatisticWindow*>(modal.data());
    ASSERT_NE(empty, nullptr);
    // Charting finishes asynchronously, so bars are read only once computing() is false.
    ASSERT_TRUE(WaitUntil([&] { return !empty->computing(); }));
    EXPECT_TRUE(empty->chart()->bars().empty());
    // The hook only records, so the test deletes the window itself.
    delete empty;

    editor->textBox()->setText(">seq1 Homo sapiens\r\nGGCC\r\n>seq2\r\nAT-GC\r\n");
    editor->toolBarAction(EditorWindow::GcButton)->trigger();
    auto* statistic = qobject_cast<StatisticWindow*>(modal.data());
    ASSERT_NE(statistic, nullptr);
    EXPECT_EQ(statistic->windowTitle(), "Corvidane::Editor::Statistic");
    EXPECT_EQ(statistic->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(statistic->size(), QSize(900, 480));
    ASSERT_TRUE(WaitUntil([&] { return !statistic->computing(); }));
    auto* chart = Unit<GcBarChartWidget>(statistic, "柱状图控件1");
    // One bar per record: seq1 "GGCC" is 4 of 4 GC, 100%; seq2 "AT-GC" has 2 GC of 4 letters, the
    // gap not counted, 50%.
    ASSERT_EQ(chart->bars().size(), 2u);
    // The label is the header's first word, without '>' and without the description.
    EXPECT_EQ(chart->bars()[0].label, "seq1");
    EXPECT_FLOAT_EQ(chart->bars()[0].percent, 100.0f);
    EXPECT_FLOAT_EQ(chart->bars()[1].percent, 50.0f);
    EXPECT_EQ(GcBarChartWidget::valueLabel(100.0f), "100");
    // Labels drop trailing zeros and show six significant digits: 200/3 reads 66.6667.
    EXPECT_EQ(GcBarChartWidget::valueLabel(200.0f / 3), "66.6667");

    // The chart is saved as a picture in the format its name asks for.
    ASSERT_TRUE(chart->savePicture(Q(data.file("gc.png"))));
    QImage saved(Q(data.file("gc.png")));
    EXPECT_EQ(saved.size(), chart->size());
    // A path inside a missing folder fails rather than creating the folder.
    EXPECT_FALSE(chart->savePicture(Q(data.file("no/folder/gc.png"))));
    // A save that fails part way (a disk that fills) leaves the older picture as it was, whole.
    const std::string older = ReadBytes(data.file("gc.png"));
    ASSERT_GT(older.size(), 200u);
    {
        // The limit holds for this block only; writes past half the old size fail as on a full
        // disk.
        const FileSizeLimit fullDisk(older.size() / 2);
        EXPECT_FALSE(chart->savePicture(Q(data.file("gc.png"))));
    }
    EXPECT_TRUE(ReadBytes(data.file("gc.png")) == older);
    delete statistic;
    // Pictures are saved to the test's own folder, so the work folder stays empty.
    EXPECT_EQ(workFiles(), std::vector<std::string>{});
}
