#include "app/MainWindow.h"

#include <QToolBar>

#include "app/ProgramInfo.h"
#include "ui/PartStatusBar.h"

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
