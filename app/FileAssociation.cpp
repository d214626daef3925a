#include "app/FileAssociation.h"

#include <QCheckBox>
#include <QProcess>
#include <QStandardPaths>

#include "model/desktop/DesktopServices.h"
#include "model/desktop/FileAssociation.h"
#include "model/desktop/ProgramFolder.h"
#include "model/desktop/XdgFolders.h"
#include "ui/PartStatusBar.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

namespace {

// Runs a database tool when it is installed; its output and result do not matter, only that the
// database is rebuilt before the association is read back.
void RunWhenInstalled(const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (process.waitForStarted()) process.waitForFinished(30000);
}

}  // namespace

bool SetFileAssociation(const std::string& programPath, const std::string& extensionList,
                        const std::string& iconPath, const std::string& description,
                        const std::string& programClass) {
    const bool written =
        WriteAssociationFiles({programPath, extensionList, iconPath, description, programClass});
    RunWhenInstalled(QStringLiteral("update-mime-database"), FromBytes(XdgDataHome() + "/mime"));
    RunWhenInstalled(QStringLiteral("update-desktop-database"), FromBytes(XdgDataHome() + "/applications"));
    return written;
}

void AssociateFastaTypes(QWidget* settingWindow) {
    auto ticked = [&](const char* name) {
        const auto* box = Unit<QCheckBox>(settingWindow, name);
        return box && box->isChecked();
    };
    const std::string extensions =
        FastaExtensionList(ticked("选择框2"), ticked("选择框3"), ticked("选择框4"), ticked("选择框5"));
    // A refused write needs no message of its own: the status below shows the command the desktop
    // really holds for ".fas".
    static_cast<void>(SetFileAssociation(ProgramPath("corvidane"), extensions, ProgramPath("corvidane.png"),
                                         "Fasta files", "Corvidane"));
    std::string fas = "fas";
    if (auto* status = Unit<PartStatusBar>(settingWindow, "状态条1"))
        status->setPart(0, FromBytes("Info: current default program is " + AssociatedCommand(fas)));
}
