#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QToolBar>
#include <filesystem>

#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "batch/BatchOutputPath.h"
#include "ui/DropTarget.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(MainWindowTitle));
    resize(800, 450);
    auto* tools1 = addToolBar(QStringLiteral("Utilities"));
    tools1->setObjectName(QStringLiteral("工具条1"));
    auto* tools2 = addToolBar(QStringLiteral("Tools"));
    tools2->setObjectName(QStringLiteral("工具条2"));
    status_ = new PartStatusBar({0, 300}, this);
    status_->setObjectName(QStringLiteral("状态条1"));
    setStatusBar(status_);
    status_->setPart(0, QString::fromUtf8(VersionText));
}

void MainWindow::attachToolTips() {}

void MainWindow::enableDrops() {
    if (drops_) return;
    drops_ = new DropTarget(
        this, [this](const QStringList& paths) { openFileInEditor(ToBytes(paths.first())); });
    drops_->setObjectName(QStringLiteral("拖放对象1"));
}

void MainWindow::openFileInEditor(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return;
    if (size > static_cast<std::uintmax_t>(MaxViewFileSize)) {
        status_->setPart(1, QStringLiteral("Info: File size too large (>30Mb)!"));
        return;
    }
    g_EditorPendingFile = path;
    WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::Editor), this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (ConfirmExit(this))
        event->accept();
    else
        event->ignore();
}
