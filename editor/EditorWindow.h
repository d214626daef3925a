#pragma once
#include <QMainWindow>
#include <QVector>
#include <string>

#include "editor/RichEditHelper.h"
#include "model/editortext/EditorAnalyses.h"
#include "ui/FileLoader.h"
#include "ui/JobGroup.h"

class BackgroundJob;
class DropTarget;
class PartStatusBar;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SequenceTextView;

// Windows the editor opens by title.
namespace EditorWindowTitle {
inline constexpr const char* Search = "Corvidane::Editor::Search";
inline constexpr const char* Extraction = "Corvidane::Editor::Extraction";
inline constexpr const char* Statistic = "Corvidane::Editor::Statistic";
}  // namespace EditorWindowTitle

// The sequence editor: one file's text, its caret position, open and save, drops (files, text and
// web addresses), the tool bar and menus that hand the sequences to the tool windows, and the side
// panel with the analyses of the text. Created with the file named by g_EditorPendingFile, which it
// clears. Each editor keeps its own current file and view state and mirrors the file in
// g_EditorCurrentFile, so several editors open at once each work on what they show.
//
// A file is read on a worker: the window shows at once and takes its text when the file is read,
// staying closed to edits and commands (behind a busy cursor) meanwhile. A file that cannot be read
// (no regular file, unreadable, more than memory can hold) is said in a message box, and the text and
// file shown before stay. The title names the file and marks unsaved edits with "*"; every road that
// would lose them (closing, Open, a dropped file or web address) asks first, and the hand-offs that
// read the saved file ask to save. Text that came from elsewhere (a dropped text or web page) or
// Clear no longer belongs to the file, so Save then asks where to write it. Save never opens a path
// that names no regular file.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* owner);
    ~EditorWindow() override;

    // Tool bar indices, separators counted: the entries of kEditorToolBar (editor/EditorActionTable.h).
    enum Button {
        OpenButton = 0,
        SaveButton = 1,
        SaveAsButton = 2,
        GroupButton = 4,
        ExtrButton = 5,
        FindButton = 6,
        ColorButton = 8,
        OneLineButton = 9,
        AlignButton = 11,
        ScoreButton = 12,
        TrimButton = 13,
        SortButton = 14,
        GcButton = 16,
        AaButton = 17,
        CmpButton = 18,
        BadButton = 19,
        OrfButton = 20,
        ClearButton = 22,
        ExitButton = 23,
        ButtonCount = 24
    };
    // Side panel pages.
    enum Page { GroupPage = 0, FilterPage = 1, TranslatePage = 2 };

    const std::string& currentFile() const { return currentFile_; }
    // True while a file is being read.
    bool loading() const { return loading_; }
    // True when the text differs from its file or, without a file, from the empty start (a view of
    // the text, such as the sequential view before it is edited, is no edit).
    bool hasUnsavedEdits() const;
    // Before the text goes: with unsaved edits asks Save / Discard / Cancel. True when the text may
    // go (saved, discarded or nothing unsaved); false on Cancel or when the save failed.
    [[nodiscard]] bool mayReplaceText();
    SequenceTextView* textBox() const { return text_; }
    PartStatusBar* statusParts() const { return status_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The tool bar's entry at an index (a separator for the separator indices).
    QAction* toolBarAction(int index) const { return actions_.value(index); }
    QMenu* editorMenu() const { return editorMenu_; }
    QTabWidget* sidePanel() const { return sidePanel_; }
    RichEditHelper& richEdit() { return richEdit_; }
    // The last hit of the Search window on this editor's text; -1 after a miss.
    long long& searchLastHit() { return searchLastHit_; }

    // Runs the action of the button at a tool-bar index, as a click does; a separator or an index past
    // the bar does nothing.
    void EditorToolbarDispatch(int index);
    void EditorOpen();
    // Saves, reporting a failure itself.
    void EditorSave();
    void EditorSaveAs();
    // Writes "Position: line:column" of the caret into status part 1.
    void ShowCaretPosition();
    // The first of the dropped files replaces the text; it becomes the current file.
    void OpenDroppedFileInEditor(const QStringList& paths);
    void ReplaceTextByDrop(const QString& text);
    // Fetches a dropped web address on a worker; its page replaces the text when it arrives. Unsaved
    // edits are asked about first (and again when more were made while the page was on its way).
    void FetchDroppedUrl(const QString& url);
    bool fetching() const;

    void HandoffToAlign();
    void HandoffToIdentity();
    void HandoffToTrimming();
    void HandoffToFormatConversion();
    void HandoffToSort();
    // With a selection these work on it in the side panel; without one they hand off to the DNA2AA
    // and GetORF windows.
    void TranslateEditorText();
    void FindOrfsInEditorText();
    void RetranslateSelection();
    void ReverseComplementEditorText();
    // "GC" button: refuses an empty text in status part 0, else opens the Statistic window.
    void ShowStatistic();
    // "GC content" in the menu: the Statistic window without that test.
    void OpenStatistic();
    // One Search and one Extraction window per editor: a second request brings the open one forward.
    void OpenSearch();
    void OpenExtraction();
    // "Clear": the text becomes empty; undo brings it back, and it no longer belongs to the file.
    void ClearText();
    // "Exit" and File > Exit: closes this editor only (asking about unsaved edits).
    void CloseEditor();

    // Side panel and analyses.
    void ToggleGroupPanel();
    void ToggleTooShortPanel();
    void CloseSidePanel();
    void CompareTwoGroups();
    void StartTooShortFilter();
    void StopTooShortFilter();
    bool tooShortFilterRunning() const;
    // Status texts of the fetch.
    static QString fetchingText(const QString& url);
    void ShowColourView();
    void ShowPlainView();
    // "Color": the colour view while the button is checked, the plain view otherwise.
    void FollowColourButton();
    void ToggleSequentialView();
    // The View menu's items: a click on "Color" or "1Line".
    void PressColourButton();
    void PressOneLineButton();
    // The menu's "Identify too short sequences": checks "Bad", then as "Bad" does.
    void ShowTooShortPanel();
    void ScrollEditorToColumn(QTreeWidgetItem* item);
    void SaveComparisonTable(int section);

    // The settings of the work folder as a worker needs them: read here, on the GUI thread.
    std::string workFolder() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUnits();
    QWidget* buildGroupPage();
    QWidget* buildFilterPage();
    QWidget* buildTranslatePage();
    void buildToolBar();
    void buildMenus();
    // Reads a file on a worker and shows it when read: it then becomes the current file. One that
    // cannot be read leaves the text and the current file as they were and says why. withSet also
    // writes the first record's length into the label and, while the group panel is asked for, the
    // names into the ID boxes.
    void showFile(const std::string& path, bool withSet);
    void setLoading(bool loading);
    // Leaves a file being read unshown.
    void stopLoading();
    // Leaves a page still being fetched unshown: what the user did since replaced it.
    void stopFetching();
    void setCurrentFile(const std::string& path);
    // The text no longer belongs to its file (it came from elsewhere or was cleared).
    void detachFromFile();
    void updateTitle();
    // Save (Save as when the text has no file); false when cancelled or it failed (reported).
    [[nodiscard]] bool saveEdits();
    // Writes the text to path whole or not at all, and the text counts as saved; reports a failure
    // (a path that names no regular file is refused unopened) and returns false.
    [[nodiscard]] bool writeText(const std::string& path);
    // A tool reads the current file as saved: with unsaved edits, asks to save them first. False
    // when the user cancelled or the save failed.
    [[nodiscard]] bool savedForTool();
    // The hand-off rule: the current file, or the text written to fileName in the work folder.
    // False (reported) when that file cannot be written.
    bool handOff(const char* fileName, std::string& value);
    void handOffToAlign(int mode, const char* fileName);
    void openOwnedByMainWindow(const char* title);
    void openOwnWindow(const char* title);
    // The editor's text as a set, read by the rule of a FASTA file that holds these bytes.
    SequenceSet textAsSet() const;
    void setChecked(int button, bool checked);
    bool isChecked(int button) const;
    void showPanel(int page);
    void hidePanel();
    // Shows a selection tool's result on page 2 under the label.
    void showSelectionResult(const QString& label, const std::string& text);
    void fillIdBoxes(const SequenceSet& set);
    void colourComparedColumns();
    // Leaves the sequential view's memory of the text it replaced: the text was replaced anew.
    void forgetSequentialView();

    RichEditHelper richEdit_;
    std::string currentFile_;
    SequenceTextView* text_ = nullptr;
    PartStatusBar* status_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QVector<QAction*> actions_;
    QMenu* editorMenu_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
    QTabWidget* sidePanel_ = nullptr;
    QPlainTextEdit* groupIds1_ = nullptr;
    QPlainTextEdit* groupIds2_ = nullptr;
    QTreeWidget* comparison_ = nullptr;
    QRadioButton* alignedYes_ = nullptr;
    QPlainTextEdit* filterResult_ = nullptr;
    QPushButton* filterRun_ = nullptr;
    QPushButton* filterStop_ = nullptr;
    QLabel* resultLabel_ = nullptr;
    // Results of the selection tools: a selection of megabases gives lines of that length.
    SequenceTextView* resultBox_ = nullptr;
    QComboBox* geneticCode_ = nullptr;
    DropTarget* drops_ = nullptr;

    std::vector<GroupDifferenceRow> comparedRows_;
    // The sequential view: whether it shows, the text's revision right after it was made, whether
    // the text it replaced was unsaved (so is the unedited view), and how the replaced text comes
    // back: by undo, from textBeforeSequential_ (a text too large for the undo history), or not at
    // all (the view changed nothing).
    enum class WayBack { Nothing, Undo, Kept };
    bool sequentialShown_ = false;
    std::uint64_t sequentialRevision_ = 0;
    bool sequentialUnsaved_ = false;
    WayBack sequentialWayBack_ = WayBack::Nothing;
    std::string textBeforeSequential_;
    std::size_t scrollColumn_ = 0;
    long long searchLastHit_ = -1;

    bool loading_ = false;
    BusyPointer busyText_;  // over the text while its file is read
    int tooShortJob_ = 0;  // the running too-short screen; 0 after a Stop
    int fetchId_ = 0;
    int loadId_ = 0;
    JobGroup jobs_{this};  // the file load, the screen and the fetches; declared last: goes first
};

// The editor's created handler: a new editor showing g_EditorPendingFile, which is cleared.
void RegisterEditorWindow();
