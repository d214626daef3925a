// The editor's tool bar, menus and hand-offs to the tool windows.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>

#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/files/TextFileWriter.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
struct ToolButton {
    const char* caption;  // nullptr: a separator
    bool check;
    const char* tip;
};

// In tool-bar order; the index of an entry is the index the dispatcher receives.
constexpr ToolButton kToolButtons[EditorWindow::ButtonCount] = {
    {"Open", false, nullptr},
    {"Save", false, nullptr},
    {"SaveAs", false, nullptr},
    {nullptr, false, nullptr},
    {"Group", true, "Identify seperate sites between two groups"},
    {"Extr", false, "Extraction based on positions"},
    {"Find", false, nullptr},
    {nullptr, false, nullptr},
    {"Color", true, nullptr},
    {"1Line", true, "Change the interleval sequences into sequencial sequences"},
    {nullptr, false, nullptr},
    {"Align", false, "Construct Alignment"},
    {"Score", false, "Mean similarity score of alignment"},
    {"Trim", false, "Alignment trimming"},
    {"Sort", false, nullptr},
    {nullptr, false, nullptr},
    {"GC", false, nullptr},
    {"AA", false, nullptr},
    {"CMP", true, "Get reverse complement DNA"},
    {"Bad", true, "Identify too short sequences"},
    {"ORF", false, "Find ORF(s) for selected seq"},
    {nullptr, false, nullptr},
    {"Clear", false, "Clear sequences"},
    {"Exit", false, nullptr},
};
}  // namespace

void EditorWindow::buildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("工具条Editor"));
    toolBar_->setMovable(false);
    addToolBar(toolBar_);
    for (int index = 0; index < ButtonCount; ++index) {
        const ToolButton& button = kToolButtons[index];
        if (!button.caption) {
            actions_.append(toolBar_->addSeparator());
            continue;
        }
        QAction* action = toolBar_->addAction(QString::fromUtf8(button.caption));
        action->setCheckable(button.check);
        if (button.tip) action->setToolTip(QString::fromUtf8(button.tip));
        // A check button has toggled by the time triggered arrives.
        connect(action, &QAction::triggered, this, [this, index] { EditorToolbarDispatch(index); });
        actions_.append(action);
    }
}

void EditorWindow::buildMenus() {
    auto item = [this](QMenu* menu, const char* caption, auto action) {
        QAction* added = menu->addAction(QString::fromUtf8(caption));
        connect(added, &QAction::triggered, this, action);
        return added;
    };
    auto dispatch = [this](int index) { return [this, index] { EditorToolbarDispatch(index); }; };

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    // The desktop's standard keys for the items that have one.
    item(file, "Open", dispatch(OpenButton))->setShortcut(QKeySequence::Open);
    item(file, "Save", dispatch(SaveButton))->setShortcut(QKeySequence::Save);
    // Save as and Exit by the keys the guide names: the desktops' own lists leave Save as empty outside
    // GNOME, and Exit on some.
    item(file, "Save as", dispatch(SaveAsButton))->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    item(file, "Exit", [this] { close(); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* find = menuBar()->addMenu(QStringLiteral("Find"));
    item(find, "Search", dispatch(FindButton))->setShortcut(QKeySequence::Find);

    editorMenu_ = menuBar()->addMenu(QStringLiteral("Editor"));
    item(editorMenu_, "Translate", [this] { TranslateEditorText(); });
    item(editorMenu_, "GC content", [this] { WindowRegistry::instance().open(EditorWindowTitle::Statistic, this, Modality::Modal); });
    item(editorMenu_, "Reverse complement", [this] { ReverseComplementEditorText(); });
    editorMenu_->addSeparator();
    item(editorMenu_, "Align", [this] { HandoffToAlign(); });
    item(editorMenu_, "Alignment trimming", [this] { HandoffToTrimming(); });
    item(editorMenu_, "Alignment identity", [this] { HandoffToIdentity(); });
    item(editorMenu_, "Alignment format conversion", [this] { HandoffToFormatConversion(); });
    editorMenu_->addSeparator();
    item(editorMenu_, "Extract columns", [this] { openOwnWindow(EditorWindowTitle::Extraction); });
    editorMenu_->addSeparator();
    item(editorMenu_, "Sort", [this] { HandoffToSort(); });
    item(editorMenu_, "Identify too short sequences", [this] {
        setChecked(BadButton, true);
        ToggleTooShortPanel();
    });

    // The view items do what the tool bar's "Color" and "1Line" buttons do.
    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    item(view, "Color view", [this] { actions_[ColorButton]->trigger(); });
    item(view, "Sequencial view", [this] { actions_[OneLineButton]->trigger(); });
}

void EditorWindow::EditorToolbarDispatch(int index) {
    switch (index) {
        case OpenButton: EditorOpen(); break;
        case SaveButton: EditorSave(); break;
        case SaveAsButton: EditorSaveAs(); break;
        case GroupButton: ToggleGroupPanel(); break;
        case ExtrButton: openOwnWindow(EditorWindowTitle::Extraction); break;
        case FindButton: openOwnWindow(EditorWindowTitle::Search); break;
        case ColorButton: isChecked(ColorButton) ? ShowColourView() : ShowPlainView(); break;
        case OneLineButton: ToggleSequentialView(); break;
        case AlignButton: HandoffToAlign(); break;
        case ScoreButton: HandoffToIdentity(); break;
        case TrimButton: HandoffToTrimming(); break;
        case SortButton: HandoffToSort(); break;
        case GcButton: ShowStatistic(); break;
        case AaButton: TranslateEditorText(); break;
        case CmpButton: ReverseComplementEditorText(); break;
        case BadButton: ToggleTooShortPanel(); break;
        case OrfButton: FindOrfsInEditorText(); break;
        // Undo brings the text back: one click must not lose a file's worth of edits. The empty
        // text is no longer the file's: a Save after it asks where.
        case ClearButton:
            text_->replaceAll("");
            detachFromFile();
            break;
        default: close(); break;
    }
}

void EditorWindow::openOwnWindow(const char* title) {
    // One Search and one Extraction window per editor: a second click brings the open one forward.
    for (QWidget* window : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (window->isWindow() && window->windowTitle() == QString::fromUtf8(title)) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
    WindowRegistry::instance().open(QString::fromUtf8(title), this);
}

void EditorWindow::setChecked(int button, bool checked) { actions_[button]->setChecked(checked); }
bool EditorWindow::isChecked(int button) const { return actions_[button]->isChecked(); }

bool EditorWindow::handOff(const char* fileName, std::string& value) {
    // A file shown is handed as it stands on disk, after its edits are saved; text that is no saved
    // file goes through the work folder under the command's own name.
    if (!savedForTool()) return false;
    if (!currentFile_.empty()) {
        value = currentFile_;
        return true;
    }
    const std::string path = g_TempFolder + fileName;
    TextFileWriter out(path);
    out.Write(text_->text());
    if (!out.Close()) {
        // An older hand-off file of the same name would otherwise reach the tool window as if it
        // were this text.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        status_->setPart(0, QStringLiteral("Error: cannot write ") + FromBytes(path));
        ShowMessage(this, QStringLiteral("Error: cannot write ") + FromBytes(path), QStringLiteral("Error:"),
                    MessageIcon::Error);
        return false;
    }
    value = path;
    return true;
}

void EditorWindow::openOwnedByMainWindow(const char* title) {
    // Tool windows belong to the main window, so they stay when the editor closes.
    WindowRegistry::instance().open(QString::fromUtf8(title), parentWidget());
}

void EditorWindow::handOffToAlign(int mode, const char* fileName) {
    if (!handOff(fileName, g_AlignHandoffFile)) return;
    g_AlignMode = mode;
    openOwnedByMainWindow(WindowTitle::Align);
}

void EditorWindow::HandoffToAlign() { handOffToAlign(1, "_2align.fas"); }
void EditorWindow::HandoffToIdentity() { handOffToAlign(2, "_2score.fas"); }
void EditorWindow::HandoffToTrimming() { handOffToAlign(3, "_2trim.fas"); }
void EditorWindow::HandoffToFormatConversion() { handOffToAlign(4, "_2format.fas"); }

void EditorWindow::HandoffToSort() {
    if (handOff("_2sort.fas", g_SortHandoffFile)) openOwnedByMainWindow(WindowTitle::Sort);
}

void EditorWindow::ShowStatistic() {
    if (text_->isEmpty()) {
        status_->setPart(0, QStringLiteral("Warnning: There is no sequence available!"));
        return;
    }
    WindowRegistry::instance().open(QString::fromUtf8(EditorWindowTitle::Statistic), this, Modality::Modal);
}
