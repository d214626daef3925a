#pragma once
#include <QMainWindow>
#include <QVector>
#include <string>

#include "editor/RichEditHelper.h"

class DropTarget;
class PartStatusBar;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;

// Windows the editor opens by title; they are built elsewhere, and the registry opens nothing for
// a title it does not know.
namespace EditorWindowTitle {
inline constexpr const char* Search = "Corvidane::Editor::Search";
inline constexpr const char* Extraction = "Corvidane::Editor::Extraction";
inline constexpr const char* Statistic = "Corvidane::Editor::Statistic";
}  // namespace EditorWindowTitle

// The sequence editor: one file's text, its caret position, open and save, drops, and the tool bar
// and menus that hand the sequences to the tool windows. Created with the file named by
// g_EditorPendingFile, which it clears. Each editor keeps its own current file and mirrors it in
// g_EditorCurrentFile, so several editors open at once each hand off what they show.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* owner);

    // Tool bar indices (separators counted, as the dispatcher receives them).
    enum Button {
        OpenButton = 0, SaveButton = 1, SaveAsButton = 2, GroupButton = 4, ExtrButton = 5, FindButton = 6,
        ColorButton = 8, OneLineButton = 9, AlignButton = 11, ScoreButton = 12, TrimButton = 13, SortButton = 14,
        GcButton = 16, AaButton = 17, CmpButton = 18, BadButton = 19, OrfButton = 20, ClearButton = 22,
        ExitButton = 23, ButtonCount = 24
    };

    const std::string& currentFile() const { return currentFile_; }
    QPlainTextEdit* textBox() const { return text_; }
    PartStatusBar* statusParts() const { return status_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The tool bar's entry at an index (a separator for the separator indices).
    QAction* toolBarAction(int index) const { return actions_.value(index); }
    QMenu* editorMenu() const { return editorMenu_; }
    RichEditHelper& richEdit() { return richEdit_; }

    // Runs the action of a tool-bar index; an index without an action closes the editor.
    void EditorToolbarDispatch(int index);
    void EditorOpen();
    void EditorSave();
    void EditorSaveAs();
    // Writes "Position: line:column" of the caret into status part 1.
    void ShowCaretPosition();
    // The first of the dropped files replaces the text; it becomes the current file.
    void OpenDroppedFileInEditor(const QStringList& paths);
    void ReplaceTextByDrop(const QString& text);

    void HandoffToAlign();
    void HandoffToIdentity();
    void HandoffToTrimming();
    void HandoffToFormatConversion();
    void HandoffToSort();
    // Without a selection these hand off to the DNA2AA and GetORF windows; the work on a selection
    // inside the editor is not built yet.
    void TranslateEditorText();
    void FindOrfsInEditorText();
    // "GC" button: refuses an empty text in status part 0, else opens the Statistic window.
    void ShowStatistic();

private:
    void buildUnits();
    void buildToolBar();
    void buildMenus();
    // Shows a file read from disk; the current file becomes path whether or not it could be read.
    void showFile(const std::string& path);
    void setCurrentFile(const std::string& path);
    // Writes the text to path whole or not at all; reports a failure and returns false.
    bool writeText(const std::string& path);
    // The editor's text in the bytes that files get (CR LF).
    std::string textBytes() const;
    // The hand-off rule: the current file, or the text written to fileName in the work folder.
    // False (reported) when that file cannot be written.
    bool handOff(const char* fileName, std::string& value);
    void handOffToAlign(int mode, const char* fileName);
    void openOwnedByMainWindow(const char* title);
    void setLengthLabel(const std::string& path);

    RichEditHelper richEdit_;
    std::string currentFile_;
    bool latin1_ = false;
    QPlainTextEdit* text_ = nullptr;
    PartStatusBar* status_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QVector<QAction*> actions_;
    QMenu* editorMenu_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
    QTabWidget* sidePanel_ = nullptr;
    QPlainTextEdit* groupIds1_ = nullptr;
    QPlainTextEdit* groupIds2_ = nullptr;
    DropTarget* drops_ = nullptr;
};

// The editor's created handler: a new editor showing g_EditorPendingFile, which is cleared.
void RegisterEditorWindow();
