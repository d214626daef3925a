#include "app/Startup.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <filesystem>

#include "app/AboutWindow.h"
#include "app/CitationWindow.h"
#include "app/ExitWindow.h"
#include "app/MainWindow.h"
#include "app/NewsWindow.h"
#include "app/ProgramInfo.h"
#include "app/ReportBugWindow.h"
#include "app/SettingWindow.h"
#include "app/Skins.h"
#include "app/UpdateWindow.h"
#include "editor/EditorWindow.h"
#include "model/files/Leftovers.h"
#include "model/desktop/ProgramSettings.h"
#include "ui/BackgroundJob.h"
#include "ui/FreedesktopServices.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/RunsGoingOn.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
std::function<void(int)>& programEndHandler() {
    static std::function<void(int)> handler;
    return handler;
}

void endProgram(int exitCode) {
    if (programEndHandler())
        programEndHandler()(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

// The language code the program runs with; it chooses the English user guide.
constexpr int PlatformLanguageCode = 1;
}  // namespace

void InitGlobals() {
    g_EditorPendingFile.clear();
    g_AlignMode = 0;
    g_TempFolder.clear();
    g_EditorCurrentFile.clear();
    g_AlignHandoffFile.clear();
    g_SortHandoffFile.clear();
    g_Dna2AaHandoffFile.clear();
    g_GetOrfHandoffFile.clear();
    g_SystemLanguage = 0;
    g_SkinIndex = 0;
    g_SkinTone = 0;
    g_SkinLight = 0;
    g_ExitConfirmed = false;
    g_InstallerUrl.clear();
    g_NewestVersionDate.clear();
}

void FreeGlobals() {
    // Texts give their memory back; numbers and flags need nothing. Nothing is written to disk.
    for (std::string* text :
         {&g_EditorPendingFile, &g_TempFolder, &g_EditorCurrentFile, &g_AlignHandoffFile, &g_SortHandoffFile,
          &g_Dna2AaHandoffFile, &g_GetOrfHandoffFile, &g_InstallerUrl, &g_NewestVersionDate})
        std::string().swap(*text);
}

void RegisterFrameWindows() {
    RegisterNewsWindow();
    RegisterAboutWindow();
    RegisterCitationWindow();
    RegisterExitWindow();
    RegisterSettingWindow();
    RegisterUpdateWindow();
    RegisterReportBugWindow();
    RegisterEditorWindow();
}

int ProgramStart(const std::function<void()>& registerToolWindows) {
    InitGlobals();
    qAddPostRoutine(FreeGlobals);
    // The editor's text box needs no rich-edit callback object on this platform: nothing to build.

    // The desktop service lives while the windows do: openers it still watches at the end go with it,
    // before the application does.
    FreedesktopServices desktop;
    const ScopedDesktopServices desktopInstalled(desktop);
    RegisterFrameWindows();
    if (registerToolWindows) registerToolWindows();

    // The program lives as long as its main window, whatever other windows are still open.
    QApplication::setQuitOnLastWindowClosed(false);
    QPointer<MainWindow> window = LoadMainWindow(QCoreApplication::arguments().mid(1));
    QObject::connect(window, &QObject::destroyed, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // Windows closed under a box whose deletion waited for it (ModalOwnerHold) go now: the loop that
    // would have deleted them has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An end requested by tool bar 2's "Exit" or by a worker leaves the main window standing: it
    // goes now, with the windows it owns, but without its destroyed handler.
    if (window) {
        QObject::disconnect(window, &QObject::destroyed, nullptr, nullptr);
        delete window;
    }
    // Runs of windows closed meanwhile were let go: each gets a moment to remove what it half wrote.
    (void)BackgroundJob::WaitForReleasedWorkers(std::chrono::seconds(5));
    return 0;
}

MainWindow* LoadMainWindow(const QStringList& arguments) {
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    QObject::connect(window, &QObject::destroyed, [] { OnMainWindowDestroyed(); });
    OnMainWindowCreated(*window, arguments);
    return window;
}

void OnMainWindowCreated(MainWindow& window, const QStringList& arguments) {
    // 1. Visible, no hand-off to the Align window yet.
    window.show();
    g_AlignMode = 9;
    g_SystemLanguage = PlatformLanguageCode;

    // 2. Version, tool-bar tips, drops.
    window.statusParts()->setPart(0, QString::fromUtf8(VersionText));
    window.attachToolTips();
    window.enableDrops();

    // 3. and 4. The settings file, and a new version shows its News once. A program folder that
    // cannot be written keeps no setting: said once, in the status part of refusals.
    QStringList problems;
    if (const Outcome created = CreateSettingsFileWhenMissing(VersionText); !created)
        problems << FromBytes(created.why());
    else if (ReadSetting(Setting::CurrentVersion, "") != VersionText)
        for (const Outcome& stored :
             {WriteSetting(Setting::CurrentVersion, VersionText), WriteSetting(Setting::FirstRun, "1")})
            if (!stored && problems.isEmpty()) problems << FromBytes(stored.why());

    // 5. The work folder.
    g_TempFolder = NormalizeWorkFolder(ReadSetting(Setting::TempFolder, DefaultWorkFolder()));
    if (const Outcome made = EnsureFolderExists(g_TempFolder); !made) problems << FromBytes(made.why());
    // What runs of a killed or crashed program left there.
    RemoveDeadLeftovers(g_TempFolder);
    if (!problems.isEmpty())
        window.statusParts()->setPart(1, QStringLiteral("Warning: ") + problems.join(QStringLiteral("; ")));

    // 6. The skin: the stored one with its tone and light, or none.
    g_SkinIndex = ReadSettingInteger(Setting::SkinIndex, "0");
    g_SkinTone = ReadSettingInteger(Setting::SkinTone, "0");
    g_SkinLight = ReadSettingInteger(Setting::SkinLight, "0");
    if (g_SkinIndex >= 1 && g_SkinIndex <= 6)
        ApplySkin(g_SkinIndex, g_SkinTone, g_SkinLight);
    else
        RemoveSkin();

    // 7. First run: News, before the main window is used.
    if (ReadSetting(Setting::FirstRun, "1") == "1")
        WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::News), &window, Modality::Modal);

    // 8. A file named on the command line opens in the editor; further arguments are ignored.
    if (!arguments.isEmpty()) {
        const std::string path = ToBytes(arguments.first());
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) window.openFileInEditor(path);
    }
}

bool ConfirmExit(QWidget* mainWindow) {
    WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Exit), mainWindow, Modality::Modal);
    return g_ExitConfirmed;
}

bool ConfirmEndingWork(QWidget* owner) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (auto* editor = qobject_cast<EditorWindow*>(window); editor && !editor->mayReplaceText()) return false;
    const QStringList running = WindowsWithRunsGoingOn();
    return running.isEmpty() || ConfirmEndingRuns(owner, running);
}

// At the end nothing is left to say a failed write to: the News then shows once more at the next start.
void OnMainWindowDestroyed() { static_cast<void>(WriteSetting(Setting::FirstRun, "0")); }

void ExitProgramNow() {
    static_cast<void>(WriteSetting(Setting::FirstRun, "0"));
    RequestProgramEnd(0);
}

void RequestProgramEnd(int exitCode) {
    if (QThread::currentThread() == qApp->thread())
        endProgram(exitCode);
    else
        QMetaObject::invokeMethod(
            qApp, [exitCode] { endProgram(exitCode); }, Qt::QueuedConnection);
}

void SetProgramEndHandler(std::function<void(int)> handler) { programEndHandler() = std::move(handler); }
