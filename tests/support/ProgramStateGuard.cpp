/*
 * Snapshots the program-wide values at each test's start and puts them back at its end when any
 * differ. Constructing a ProgramState reads every value through its member initializers, so
 * building a fresh one is the whole act of taking a snapshot. The end of a test removes the skin
 * first, then compares a new snapshot with the stored one.
 */
#include "support/ProgramStateGuard.h"

#include <QApplication>
#include <QPalette>
#include <cstdio>
#include <string>
#include <tuple>

#include "app/Skins.h"
#include "model/desktop/ProgramFolder.h"
#include "support/GuiTestSupport.h"
#include "ui/ProgramValues.h"

namespace {
struct ProgramState {
    std::string editorPendingFile = g_EditorPendingFile;
    int alignMode = g_AlignMode;
    std::string tempFolder = g_TempFolder;
    std::string editorCurrentFile = g_EditorCurrentFile;
    std::string alignHandoff = g_AlignHandoffFile;
    std::string sortHandoff = g_SortHandoffFile;
    std::string dna2AaHandoff = g_Dna2AaHandoffFile;
    std::string getOrfHandoff = g_GetOrfHandoffFile;
    int systemLanguage = g_SystemLanguage;
    int skinIndex = g_SkinIndex;
    int skinTone = g_SkinTone;
    int skinLight = g_SkinLight;
    bool exitConfirmed = g_ExitConfirmed;
    std::string installerUrl = g_InstallerUrl;
    std::string newestVersionDate = g_NewestVersionDate;
    std::string programFolder = ProgramFolder();
    QString styleSheet = qApp->styleSheet();

    // std::tie builds a tuple of references, so == compares the members in order without copying
    // them.
    auto values() const {
        return std::tie(editorPendingFile, alignMode, tempFolder, editorCurrentFile, alignHandoff, sortHandoff,
                        dna2AaHandoff, getOrfHandoff, systemLanguage, skinIndex, skinTone, skinLight, exitConfirmed,
                        installerUrl, newestVersionDate, programFolder, styleSheet);
    }
    // The style sheet is compared but not set here, so a difference in it alone still leads to a
    // restore and a report.
    void restore() const {
        g_EditorPendingFile = editorPendingFile;
        g_AlignMode = alignMode;
        g_TempFolder = tempFolder;
        g_EditorCurrentFile = editorCurrentFile;
        g_AlignHandoffFile = alignHandoff;
        g_SortHandoffFile = sortHandoff;
        g_Dna2AaHandoffFile = dna2AaHandoff;
        g_GetOrfHandoffFile = getOrfHandoff;
        g_SystemLanguage = systemLanguage;
        g_SkinIndex = skinIndex;
        g_SkinTone = skinTone;
        g_SkinLight = skinLight;
        g_ExitConfirmed = exitConfirmed;
        g_InstallerUrl = installerUrl;
        g_NewestVersionDate = newestVersionDate;
        SetProgramFolder(programFolder);
    }
};

// The function-local static lives across tests; its first snapshot is made on first use and
// replaced at every test start.
ProgramState& AtStart() {
    static ProgramState state;
    return state;
}
}  // namespace

void ProgramStateGuard::OnTestStart(const ::testing::TestInfo&) {
    AtStart() = ProgramState();
    ClearOpenedWindows();
}

void ProgramStateGuard::OnTestEnd(const ::testing::TestInfo& test) {
    // A skin changes the application's palette and sheet: taking it off restores both.
    RemoveSkin();
    const ProgramState& start = AtStart();
    // When nothing differs, the state is left as it is and nothing is reported.
    if (ProgramState().values() == start.values()) return;
    if (qEnvironmentVariableIsSet("CORVIDANE_REPORT_STATE"))
        std::fprintf(stderr, "[ RESTORED ] %s.%s changed program-wide state\n", test.test_suite_name(), test.name());
    start.restore();
}
