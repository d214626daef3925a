// The editor's side panel and the analyses of its text: selection tools, group comparison, the
// colour and sequential views.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/FileHelpers.h"
#include "model/SequenceSet.h"
#include "model/SequenceSetTransform.h"
#include "model/WorkFiles.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"

void EditorWindow::showPanel(int page) {
    sidePanel_->show();
    sidePanel_->setCurrentIndex(page);
}

void EditorWindow::hidePanel() { sidePanel_->hide(); }

bool EditorWindow::loadTextAsSet(const char* workFileName, SequenceSet& set) {
    std::string error;
    if (LoadTextThroughWorkFile(workFolder(), text_->text(), workFileName, set, error)) return true;
    status_->setPart(0, FromBytes(error));
    return false;
}

void EditorWindow::fillIdBoxes(const SequenceSet& set) {
    const QString names = FromProgramText(set.NamesText());
    groupIds1_->setPlainText(names);
    groupIds2_->setPlainText(names);
}

void EditorWindow::ToggleGroupPanel() {
    if (isChecked(GroupButton)) {
        if (!sidePanel_->isHidden()) setChecked(BadButton, false);
        showPanel(GroupPage);
        SequenceSet set;
        if (loadTextAsSet("_2group.fas", set)) fillIdBoxes(set);
    } else if (isChecked(BadButton)) {
        sidePanel_->setCurrentIndex(FilterPage);
    } else {
        hidePanel();
    }
}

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
    if (!sidePanel_->isHidden()) {
        setChecked(GroupButton, false);
        setChecked(BadButton, false);
    }
    showPanel(TranslatePage);
    resultLabel_->setText(label);
    resultBox_->setText(text);
}

void EditorWindow::TranslateEditorText() {
    if (text_->isEmpty()) {
        status_->setPart(0, QStringLiteral("Warnning: There is no sequence available!"));
        return;
    }
    if (text_->hasSelection()) {
        showSelectionResult(QStringLiteral("==>Translation out:"),
                            TranslationOfSelection(text_->selectedText(), SelectorOfCodeItem(geneticCode_->currentIndex())));
        return;
    }
    if (handOff("_2DNA2aa.fas", g_Dna2AaHandoffFile)) openOwnedByMainWindow(WindowTitle::Dna2Aa);
}

void EditorWindow::RetranslateSelection() {
    resultBox_->setText(TranslationOfSelection(text_->selectedText(), SelectorOfCodeItem(geneticCode_->currentIndex())));
}

void EditorWindow::FindOrfsInEditorText() {
    if (text_->hasSelection()) {
        showSelectionResult(QStringLiteral("==>All identified ORF outs:"), OrfsOfSelection(text_->selectedText()));
        return;
    }
    // The GetORF window only takes a file on disk: "" when the editor shows none.
    g_GetOrfHandoffFile = currentFile_;
    openOwnedByMainWindow(WindowTitle::GetOrf);
}

void EditorWindow::ReverseComplementEditorText() {
    if (text_->hasSelection()) {
        setChecked(CmpButton, false);
        showSelectionResult(QStringLiteral("==>Reverse complement out:"), ComplementsOfSelection(text_->selectedText()));
        return;
    }
    if (text_->isEmpty()) return;
    SequenceSet set;
    if (!loadTextAsSet("_2reverse.fas", set)) return;
    // One step that undo takes back.
    text_->replaceAll(ReverseComplementFasta(set, 0));
}

// --- Group comparison ---------------------------------------------------------------------------

void EditorWindow::CompareTwoGroups() {
    SequenceSet set;
    if (!loadTextAsSet("_2group.fas", set)) return;
    const std::vector<std::string> group1 = IdLines(ToBytes(groupIds1_->toPlainText()));
    const std::vector<std::string> group2 = IdLines(ToBytes(groupIds2_->toPlainText()));
    comparedRows_ = GroupDifferenceRows(set, group1, group2);
    {
        const QSignalBlocker quiet(comparison_);
        comparison_->clear();
        QList<QTreeWidgetItem*> items;
        for (const GroupDifferenceRow& row : comparedRows_)
            items.append(new QTreeWidgetItem({FromBytes(row.position), FromBytes(row.group1), FromBytes(row.group2),
                                              FromBytes(row.codon1), FromBytes(row.codon2)}));
        comparison_->addTopLevelItems(items);
    }
    setChecked(ColorButton, false);
    setChecked(OneLineButton, true);
    ToggleSequentialView();
    colourComparedColumns();
}

void EditorWindow::colourComparedColumns() {
    TextBuffer& buffer = text_->buffer();
    std::vector<std::size_t> columns;
    for (const GroupDifferenceRow& row : comparedRows_) {
        const long long column = std::atoll(row.position.c_str());
        if (column >= 1) columns.push_back(static_cast<std::size_t>(column));
    }
    for (std::size_t line = 0; line < buffer.LineCount(); ++line) {
        if (text_->rows().Shape(line).headerMark) continue;
        const std::string_view residues = buffer.Line(line);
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
    if (!buffer.HasStyles()) return;
    buffer.ApplyStyle(0, buffer.Size(),
                      StyleChange().SetForeground(kAutomaticColour).SetEffects(kBold | kItalic | kUnderline | kStrikeOut, 0).SetOffset(0));
}
}  // namespace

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
        if (sequentialShown_ && text_->buffer().Revision() == sequentialRevision_)
            text_->setText(std::move(textBeforeSequential_));
        textBeforeSequential_.clear();
        sequentialShown_ = false;
        text_->setWrapping(true);
    } else if (!sequentialShown_) {
        // Built from the text as it stands, unsaved edits included; the text it replaces is kept.
        textBeforeSequential_ = text_->setText(FastaOneLine(text_->text()));
        sequentialRevision_ = text_->buffer().Revision();
        sequentialShown_ = true;
        text_->setWrapping(false);
    }
    if (isChecked(ColorButton))
        ShowColourView();
    else
        ShowPlainView();
}
