#include "app/FileAssociation.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <chrono>

#include "model/basics/CancelToken.h"
#include "model/desktop/DesktopServices.h"
#include "model/desktop/FileAssociation.h"
#include "model/desktop/ProgramFolder.h"
#include "model/desktop/XdgFolders.h"
#include "model/runs/ProcessRunner.h"
#include "ui/JobGroup.h"
#include "ui/PartStatusBar.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

namespace {
constexpr std::chrono::seconds kToolTimeLimit{30};

// Runs a database tool when it is installed; its output and result do not matter, only that the
// database is rebuilt before the association is read back. A tool that hangs is ended at the limit.
void RunWhenInstalled(const QString& tool, const std::string& folder, const CancelToken* cancel) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return;
    CancelToken stop;
    const auto started = std::chrono::steady_clock::now();
    const auto stopWhenDue = [&] {
        if ((cancel && cancel->cancelled()) || std::chrono::steady_clock::now() - started > kToolTimeLimit)
            stop.cancel();
    };
    static_cast<void>(RunProcess({.program = ToBytes(program), .arguments = {folder}}, {}, &stop, stopWhenDue));
}
}  // namespace

bool SetFileAssociation(const std::string& programPath, const std::string& extensionList,
                        const std::string& iconPath, const std::string& description,
                        const std::string& programClass, const CancelToken* cancel) {
    const bool written =
        WriteAssociationFiles({programPath, extensionList, iconPath, description, programClass});
    RunWhenInstalled(QStringLiteral("update-mime-database"), XdgDataHome() + "/mime", cancel);
    RunWhenInstalled(QStringLiteral("update-desktop-database"), XdgDataHome() + "/applications", cancel);
    return written;
}

void AssociateFastaTypes(QWidget* settingWindow, JobGroup& jobs) {
    auto ticked = [&](const char* name) {
        const auto* box = Unit<QCheckBox>(settingWindow, name);
        return box && box->isChecked();
    };
    const std::string extensions =
        FastaExtensionList(ticked("选择框2"), ticked("选择框3"), ticked("选择框4"), ticked("选择框5"));
    QPointer<QPushButton> button = Unit<QPushButton>(settingWindow, "按钮2");
    if (button) button->setEnabled(false);
    jobs.start(
        [extensions, program = ProgramPath("corvidane"), icon = ProgramPath("corvidane.png")](RunReporter& reporter) {
            // A refused write needs no message of its own: the status shows the command the desktop
            // really holds for ".fas".
            static_cast<void>(
                SetFileAssociation(program, extensions, icon, "Fasta files", "Corvidane", reporter.cancelToken()));
            return true;
        },
        [settingWindow, button](bool) {
            if (button) button->setEnabled(true);
            std::string fas = "fas";
            if (auto* status = Unit<PartStatusBar>(settingWindow, "状态条1"))
                status->setPart(0, FromBytes("Info: current default program is " + AssociatedCommand(fas)));
        });
}
