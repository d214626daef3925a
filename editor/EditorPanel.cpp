// The editor's side panel and the analyses of its text: selection tools, group comparison, the
// colour and sequential views.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"

// Drives the side panel below the editor's text and the tools that read or rewrite that text. The
// group and too-short buttons share one three-page panel: opening either while the panel shows
// unchecks the other, and unchecking one while the other stays checked turns the panel to the
// other's page. Selection tools put their output on the translate page. CompareTwoGroups stores
// comparedRows_, switches on the one-line view and then colours the compared columns.
// ToggleSequentialView records how to get back (undo, a kept copy, or nothing), the revision it
// left and the unsaved state before it, so leaving the view restores the text it replaced.
void EditorWindow::showPanel(int page) {
    sidePanel_->show();
    sidePanel_->setCurrentIndex(page);
}

void EditorWindow::hidePanel() { sidePanel_->hide(); }

namespace {
// The wait cursor while work that the user waits for runs on this thread.
class BusyCursor {
public:
    // Override cursors stack in Qt, so each push here is matched by one pop in the destructor,
    // even when the scope is left by an early return.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is refused so a copy can never pop the cursor a second time.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
}  // namespace

// Parses the editor's current text, unsaved edits included, into a new set on each call.
SequenceSet EditorWindow::textAsSet() const {
    SequenceSet set;
    set.LoadFastaText(text_->text());
    return set;
}

// Both ID boxes get the same list of every name in the set.
void EditorWindow::fillIdBoxes(const SequenceSet& set) {
    const QString names = FromProgramText(set.NamesText());
    groupIds1_->setPlainText(names);
    groupIds2_->setPlainText(names);
}

// The ID boxes are refilled from the current text each time this page opens, so earlier edits in
// them are replaced.
void EditorWindow::ToggleGroupPanel() {
    if (isChecked(GroupButton)) {
        if (!sidePanel_->isHidden()) setChecked(BadButton, false);
        showPanel(GroupPage);
        fillIdBoxes(textAsSet());
    } else if (isChecked(BadButton)) {
        sidePanel_->setCurrentIndex(FilterPage);
    } else {
        hidePanel();
    }
}

// Same scheme as ToggleGroupPanel for the too-short button, but opening its page leaves the ID
// boxes alone.
void EditorWindow::ToggleTooShortPanel() {
    if (isChecked(BadButton)) {
        if (!sidePanel_->isHidden()) setChecked(GroupButton, false);
        showPanel(FilterPage);
    } else if (isChecked(GroupButton)) {
        sidePanel_->setCurrentIndex(GroupPage);
    } else {
        hidePanel();
    }
}

void EditorWindow::CloseSidePanel() {
    setChecked(GroupButton, false);
    setChecked(BadButton, false);
    hidePanel();
}

// --- Selection tools ----------------------------------------------------------------------------

void EditorWindow::showSelectionResult(const QString& label, const std::string& text) {
    // If the panel was showing the group or filter page, both buttons are unchecked so neither
    // stays checked for the translate page.
    if (!sidePanel_->isHidden()) {
        setChecked(GroupButton, false);
        setChecked(BadButton, false);
    }
    showPanel(TranslatePage);
    resultLabel_->setText(label);
    resultBox_->setText(text);
}

void EditorWindow::TranslateEditorText() {
    // An empty text only gets a status warning. With text but no selection, the whole text goes to
    // the separate DNA-to-amino-acid window.
    if (text_->isEmpty()) {
        status_->setPart(0, QStringLiteral("Warnning: There is no sequence available!"));
        return;
    }
    if (text_->hasSelection()) {
        // The combo box's current item picks the genetic code through SelectorOfCodeItem.
        const BusyCursor busy;
        showSelectionResult(
            QStringLiteral("==>Translation out:"),
            TranslationOfSelection(text_->selectedText(), SelectorOfCodeItem(geneticCode_->currentIndex())));
        return;
    }
    // The window opens only when handOff reports success.
    if (handOff("_2DNA2aa.fas", g_Dna2AaHandoffFile)) openOwnedByMainWindow(WindowTitle::Dna2Aa);
}

// Runs when the user picks a genetic code: the current selection is translated again into the
// result box, with the label and panel page left as they are.
void EditorWindow::RetranslateSelection() {
    const BusyCursor busy;
    resultBox_->setText(
        TranslationOfSelection(text_->selectedText(), SelectorOfCodeItem(geneticCode_->currentIndex())));
}

void EditorWindow::FindOrfsInEditorText() {
    if (text_->hasSelection()) {
        // Declared outside the braced block so the result outlives it; the wait cursor ends with
        // the block, before any message box.
        SelectionOrfs orfs;
        {
            const BusyCursor busy;
            // The box holds at most what the editor opens.
            orfs = OrfsOfSelection(text_->selectedText(), MaxViewFileSize);
            showSelectionResult(QStringLiteral("==>All identified ORF outs:"), orfs.text);
        }
        // fullSize counts all ORF text while text is cut at the limit. E.g. 250,000,000 bytes
        // found with a box cut at 100,000,000 reports 250 and 100 MB, rounded to whole MB by the
        // 'f', 0 format.
        if (orfs.fullSize > orfs.text.size())
            ShowMessage(this,
                        QStringLiteral("The ORFs of the selection fill %1 MB; the box shows the first %2 MB of them. "
                                       "GetORF writes them all to a file.")
                            .arg(static_cast<double>(orfs.fullSize) / 1e6, 0, 'f', 0)
                            .arg(static_cast<double>(orfs.text.size()) / 1e6, 0, 'f', 0),
                        QStringLiteral("Info:"), MessageIcon::Warning);
        return;
    }
    // The GetORF window only takes a file on disk: "" when the editor shows none.
    if (!savedForTool()) return;
    g_GetOrfHandoffFile = currentFile_;
    openOwnedByMainWindow(WindowTitle::GetOrf);
}

void EditorWindow::ReverseComplementEditorText() {
    // The wait cursor covers both the selection branch and the whole-text rewrite.
    const BusyCursor busy;
    if (text_->hasSelection()) {
        setChecked(CmpButton, false);
        showSelectionResult(QStringLiteral("==>Reverse complement out:"),
                            ComplementsOfSelection(text_->selectedText()));
        return;
    }
    // With no selection, the whole text is parsed, each record reverse-complemented and the text
    // replaced; an empty text is left alone.
    if (text_->isEmpty()) return;
    // One step that undo takes back.
    text_->replaceAll(ReverseComplementFasta(textAsSet(), 0));
}

// --- Group comparison ---------------------------------------------------------------------------

void EditorWindow::CompareTwoGroups() {
    const BusyCursor busy;
    const SequenceSet set = textAsSet();
    // Each box is split into ID lines; each row names a position with the two groups' letters and
    // codons there.
    const std::vector<std::string> group1 = IdLines(ToBytes(groupIds1_->toPlainText()));
    const std::vector<std::string> group2 = IdLines(ToBytes(groupIds2_->toPlainText()));
    // Kept as a member because colourComparedColumns and SaveComparisonTable read it later.
    comparedRows_ = GroupDifferenceRows(set, group1, group2);
    {
        // Signals are blocked while the table is cleared and refilled, so itemSelectionChanged
        // does not fire and scroll the editor for rows being removed.
        const QSignalBlocker quiet(comparison_);
        comparison_->clear();
        // Items are gathered first and added in a single call.
        QList<QTreeWidgetItem*> items;
        for (const GroupDifferenceRow& row : comparedRows_)
            items.append(new QTreeWidgetItem({FromBytes(row.position), FromBytes(row.group1), FromBytes(row.group2),
                                              FromBytes(row.codon1), FromBytes(row.codon2)}));
        comparison_->addTopLevelItems(items);
    }
    // Colour view off and one-line view on, then ToggleSequentialView applies both; with each
    // record on one line, a row's position is a column in every sequence line.
    setChecked(ColorButton, false);
    setChecked(OneLineButton, true);
    ToggleSequentialView();
    // Colouring comes after the view change, on the text as it then stands.
    colourComparedColumns();
}

void EditorWindow::colourComparedColumns() {
    TextBuffer& buffer = text_->buffer();
    std::vector<std::size_t> columns;
    for (const GroupDifferenceRow& row : comparedRows_) {
        // atoll gives 0 for a position that is not a number, and anything below 1 is dropped, so
        // every kept column can have 1 subtracted from it.
        const long long column = std::atoll(row.position.c_str());
        if (column >= 1) columns.push_back(static_cast<std::size_t>(column));
    }
    for (std::size_t line = 0; line < buffer.LineCount(); ++line) {
        // Header lines are skipped, so only residues are coloured.
        if (text_->rows().Shape(line).headerMark) continue;
        const std::string_view residues = buffer.Line(line);
        // start is the line's offset in the whole buffer: column 3 on a line starting at byte 120
        // styles byte 122.
        const std::size_t start = buffer.LineStart(line);
        // A line too short for a column has no letter there to colour.
        for (std::size_t column : columns)
            if (column <= residues.size())
                buffer.ApplyStyle(start + column - 1, 1,
                                  StyleChange().SetBackground(ComparisonColumnColour(residues[column - 1])));
    }
    text_->viewport()->update();
}

// --- Views --------------------------------------------------------------------------------------

namespace {
// What the plain and colour views take away: colours and effects given to characters (search hits
// among them). Backgrounds of compared columns stay.
void ClearCharacterLooks(SequenceTextView* text) {
    TextBuffer& buffer = text->buffer();
    // A buffer with no styles has nothing to clear, and the pass over the whole text is skipped.
    if (!buffer.HasStyles()) return;
    // Resets foreground, the four effects and the offset over the whole text; the background is
    // not touched, which is why compared columns keep their colour.
    buffer.ApplyStyle(0, buffer.Size(),
                      StyleChange()
                          .SetForeground(kAutomaticColour)
                          .SetEffects(kBold | kItalic | kUnderline | kStrikeOut, 0)
                          .SetOffset(0));
}
}  // namespace

// The colour and plain views differ only in base colouring.
void EditorWindow::ShowColourView() {
    ClearCharacterLooks(text_);
    text_->setBaseColouring(true);
    text_->viewport()->update();
}

void EditorWindow::ShowPlainView() {
    ClearCharacterLooks(text_);
    text_->setBaseColouring(false);
    text_->viewport()->update();
}

void EditorWindow::ToggleSequentialView() {
    if (!isChecked(OneLineButton)) {
        // Back to the text the view replaced, unless the one-line text was edited meanwhile: then
        // the edits stay.
        if (sequentialShown_ && text_->buffer().Revision() == sequentialRevision_) {
            // Undo takes back the single step that built the view; Kept sets the saved copy back
            // and restores the unsaved mark it had; Nothing means the one-line text equalled the
            // original, so nothing is put back.
            if (sequentialWayBack_ == WayBack::Undo) {
                text_->undo();
            } else if (sequentialWayBack_ == WayBack::Kept) {
                text_->setText(std::move(textBeforeSequential_));
                if (sequentialUnsaved_) text_->buffer().MarkUnsaved();
            }
        }
        // The copy and the shown flag are reset even when the edits were kept.
        textBeforeSequential_.clear();
        sequentialShown_ = false;
        text_->setWrapping(true);
        // Recomputed because hasUnsavedEdits reads sequentialShown_, which has just changed.
        setWindowModified(hasUnsavedEdits());
    } else if (!sequentialShown_) {
        // Built from the text as it stands, unsaved edits included, as one step that undo takes
        // back, so the history before it stays. A text whose step the history cannot hold is kept
        // aside instead.
        sequentialUnsaved_ = hasUnsavedEdits();
        std::string oneLine = FastaOneLine(text_->text());
        const std::uint64_t before = text_->buffer().Revision();
        // The undo step holds the old and the new text together; e.g. a 60 MB text that gives a 60
        // MB one-line text goes the undo way only if the limit is at least 120 MB.
        if (text_->text().size() + oneLine.size() <= TextBuffer::UndoMemoryLimit) {
            text_->replaceAll(oneLine);
            // An unchanged revision means replaceAll made no step, so leaving the view must not
            // undo.
            sequentialWayBack_ = text_->buffer().Revision() == before ? WayBack::Nothing : WayBack::Undo;
        } else {
            // setText hands back the previous text, kept here for the way back; the buffer is then
            // marked unsaved because its text no longer matches the file.
            textBeforeSequential_ = text_->setText(std::move(oneLine));
            text_->buffer().MarkUnsaved();
            sequentialWayBack_ = WayBack::Kept;
        }
        // Taken after the change, so any later edit moves the revision and the way back is given
        // up.
        sequentialRevision_ = text_->buffer().Revision();
        sequentialShown_ = true;
        text_->setWrapping(false);
        setWindowModified(hasUnsavedEdits());
    }
    // Both branches end by reapplying the colour or plain view.
    if (isChecked(ColorButton))
        ShowColourView();
    else
        ShowPlainView();
}
