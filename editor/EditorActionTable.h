#pragma once
#include "editor/EditorWindow.h"
#include "ui/ActionTable.h"

// What each button of the editor's tool bar ("工具条Editor") and each item of its menus does: one of
// the editor's commands. The tables build the bar and the menus; an entry without a command does not
// build.
using EditorAction = WindowCommand<EditorWindow>;
using EditorBarEntry = ToolBarEntry<EditorAction>;
using EditorMenuEntry = MenuEntry<EditorAction>;

// In tool-bar order: the index of an entry is its button's (EditorWindow::Button). An entry left out
// does not build either: the table has exactly ButtonCount entries.
inline constexpr EditorBarEntry kEditorToolBar[EditorWindow::ButtonCount] = {
    {"Open", nullptr, &EditorWindow::EditorOpen},
    {"Save", nullptr, &EditorWindow::EditorSave},
    {"SaveAs", nullptr, &EditorWindow::EditorSaveAs},
    EditorBarEntry::Separator(),
    {"Group", "Identify seperate sites between two groups", &EditorWindow::ToggleGroupPanel, ButtonKind::Check},
    {"Extr", "Extraction based on positions", &EditorWindow::OpenExtraction},
    {"Find", nullptr, &EditorWindow::OpenSearch},
    EditorBarEntry::Separator(),
    {"Color", nullptr, &EditorWindow::FollowColourButton, ButtonKind::Check},
    {"1Line", "Change the interleval sequences into sequencial sequences", &EditorWindow::ToggleSequentialView,
     ButtonKind::Check},
    EditorBarEntry::Separator(),
    {"Align", "Construct Alignment", &EditorWindow::HandoffToAlign},
    {"Score", "Mean similarity score of alignment", &EditorWindow::HandoffToIdentity},
    {"Trim", "Alignment trimming", &EditorWindow::HandoffToTrimming},
    {"Sort", nullptr, &EditorWindow::HandoffToSort},
    EditorBarEntry::Separator(),
    {"GC", nullptr, &EditorWindow::ShowStatistic},
    {"AA", nullptr, &EditorWindow::TranslateEditorText},
    {"CMP", "Get reverse complement DNA", &EditorWindow::ReverseComplementEditorText, ButtonKind::Check},
    {"Bad", "Identify too short sequences", &EditorWindow::ToggleTooShortPanel, ButtonKind::Check},
    {"ORF", "Find ORF(s) for selected seq", &EditorWindow::FindOrfsInEditorText},
    EditorBarEntry::Separator(),
    {"Clear", "Clear sequences", &EditorWindow::ClearText},
    {"Exit", nullptr, &EditorWindow::CloseEditor},
};

// The menus in menu-bar order; the desktop's standard keys on the items that have one. Save as and
// Exit carry the keys the guide names: the desktops' own lists leave Save as empty outside GNOME, and
// Exit on some. Exit has both keys a Linux user closes a window with.
inline constexpr EditorMenuEntry kEditorMenus[] = {
    {"File", "Open", &EditorWindow::EditorOpen, QKeySequence::Open},
    {"File", "Save", &EditorWindow::EditorSave, QKeySequence::Save},
    {"File", "Save as", &EditorWindow::EditorSaveAs, "Ctrl+Shift+S"},
    EditorMenuEntry::Separator("File"),
    {"File", "Exit", &EditorWindow::CloseEditor, "Ctrl+Q; Ctrl+W"},
    {"Find", "Search", &EditorWindow::OpenSearch, QKeySequence::Find},
    {"Editor", "Translate", &EditorWindow::TranslateEditorText},
    {"Editor", "GC content", &EditorWindow::OpenStatistic},
    {"Editor", "Reverse complement", &EditorWindow::ReverseComplementEditorText},
    EditorMenuEntry::Separator("Editor"),
    {"Editor", "Align", &EditorWindow::HandoffToAlign},
    {"Editor", "Alignment trimming", &EditorWindow::HandoffToTrimming},
    {"Editor", "Alignment identity", &EditorWindow::HandoffToIdentity},
    {"Editor", "Alignment format conversion", &EditorWindow::HandoffToFormatConversion},
    EditorMenuEntry::Separator("Editor"),
    {"Editor", "Extract columns", &EditorWindow::OpenExtraction},
    EditorMenuEntry::Separator("Editor"),
    {"Editor", "Sort", &EditorWindow::HandoffToSort},
    {"Editor", "Identify too short sequences", &EditorWindow::ShowTooShortPanel},
    // The view items press the tool bar's "Color" and "1Line" buttons.
    {"View", "Color view", &EditorWindow::PressColourButton},
    {"View", "Sequencial view", &EditorWindow::PressOneLineButton},
};
