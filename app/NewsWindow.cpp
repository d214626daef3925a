/*
 * Shows the update history from Updates.txt in the program folder as read-only text, with a Close
 * button and a status bar naming the file. The constructor builds history_ and status_ before
 * calling OnNewsCreated, which fills both. RegisterNewsWindow gives the registry the factory it
 * uses to open the window by title.
 */
#include "app/NewsWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "model/files/FileHelpers.h"
#include "model/desktop/ProgramFolder.h"
#include "ui/DialogKeys.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

NewsWindow::NewsWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::News));
    resize(780, 460);

    history_ = new QPlainTextEdit(this);
    history_->setObjectName(QStringLiteral("编辑框1"));
    history_->setReadOnly(true);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("按钮1"));
    status_ = new PartStatusBar({0}, this);
    status_->setObjectName(QStringLiteral("状态条1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(history_);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    layout->addWidget(status_);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // As the default button, Close is what Return triggers.
    closeButton->setDefault(true);
    UseDialogKeys(this);
    OnNewsCreated();
}

void NewsWindow::OnNewsCreated() {
    const std::string path = ProgramPath("Updates.txt");
    std::string bytes = ReadWholeFile(path).value_or("");  // a missing file shows an empty box
    // The text is cut at the first NUL byte; for example, "ab\0cd" shows only "ab".
    if (const auto nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
    history_->setPlainText(FromProgramText(bytes));
    status_->setPart(0, QStringLiteral("Info: ") + FromBytes(path));
}

void RegisterNewsWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::News),
                                   [](QWidget* owner) { return new NewsWindow(owner); });
}
