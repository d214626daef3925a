// The editor's tool bar, menus and hand-offs to the tool windows.
#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>

#include "editor/EditorActionTable.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/files/ScratchFolder.h"
#include "model/files/TextFileWriter.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

void EditorWindow::buildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("工具条Editor"));
    toolBar_->setMovable(false);
    addToolBar(toolBar_);
    actions_ = FillToolBar(toolBar_, kEditorToolBar, [this](const EditorAction& action) { action.runOn(*this); });
    SetToolTips(toolBar_, kEditorToolBar);
}

void EditorWindow::buildMenus() {
    QHash<QString, QMenu*> menus;
    const auto menuFor = [this, &menus](const QString& title) {
        QMenu*& menu = menus[title];
        if (!menu) menu = menuBar()->addMenu(title);
        return menu;
    };
    FillMenus(kEditorMenus, menuFor, [this](const EditorAction& action) { action.runOn(*this); });
    editorMenu_ = menus.value(QStringLiteral("Editor"));
}

void EditorWindow::EditorToolbarDispatch(int index) {
    if (index < 0 || index >= ButtonCount) return;
    const EditorBarEntry& entry = kEditorToolBar[index];
    if (!entry.isSeparator()) entry.action.runOn(*this);
}

void EditorWindow::OpenSearch() { openOwnWindow(EditorWindowTitle::Search); }
void EditorWindow::OpenExtraction() { openOwnWindow(EditorWindowTitle::Extraction); }

void EditorWindow::OpenStatistic() {
    WindowRegistry::instance().open(QString::fromUtf8(EditorWindowTitle::Statistic), this, Modality::Modal);
}

void EditorWindow::FollowColourButton() { isChecked(ColorButton) ? ShowColourView() : ShowPlainView(); }

void EditorWindow::PressColourButton() { actions_[ColorButton]->trigger(); }
void EditorWindow::PressOneLineButton() { actions_[OneLineButton]->trigger(); }

void EditorWindow::ShowTooShortPanel() {
    setChecked(BadButton, true);
    ToggleTooShortPanel();
}

// Undo brings the text back: one click must not lose a file's worth of edits. The empty text is no
// longer the file's: a Save after it asks where.
void EditorWindow::ClearText() {
    text_->replaceAll("");
    detachFromFile();
}

void EditorWindow::CloseEditor() { close(); }

void EditorWindow::openOwnWindow(const char* title) {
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
        const QString failure = FromBytes("Error: cannot write " + path + ": " + InWorkFolder(out.Error()));
        status_->setPart(0, failure);
        ShowMessage(this, failure, QStringLiteral("Error:"), MessageIcon::Error);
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
    OpenStatistic();
}
