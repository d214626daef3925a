/*
 * Asks whether to close the program, with Yes and No buttons. Each answer stores its choice in
 * g_ExitConfirmed and then closes the window, so the flag holds the last answer once the window is
 * gone. The window keeps a fixed size of 350 by 92.
 */
#include "app/ExitWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/DialogKeys.h"
#include "ui/ProgramValues.h"
#include "ui/WindowRegistry.h"

ExitWindow::ExitWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::Exit));
    // The size is fixed because the layout holds only one line of question and one row of buttons.
    setFixedSize(350, 92);

    auto* question = new QLabel(QStringLiteral("Do you really want to close this package?"), this);
    question->setObjectName(QStringLiteral("标签2"));
    question->setAlignment(Qt::AlignCenter);

    auto* yes = new QPushButton(style()->standardIcon(QStyle::SP_DialogYesButton), QStringLiteral("Yes"), this);
    yes->setObjectName(QStringLiteral("按钮1"));
    auto* no = new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton), QStringLiteral("No"), this);
    no->setObjectName(QStringLiteral("按钮2"));
    // The first button is the question's default: it has the focus, Return and Space answer with it;
    // Escape answers with the second.
    yes->setDefault(true);
    yes->setFocus();
    UseDialogKeys(this, no);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(buttons);

    connect(yes, &QPushButton::clicked, this, [this] {
        // The flag is set before close(), so anything that reacts to the window closing already
        // sees the answer.
        g_ExitConfirmed = true;
        close();
    });
    connect(no, &QPushButton::clicked, this, [this] {
        g_ExitConfirmed = false;
        close();
    });
}

void RegisterExitWindow() {
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::Exit),
                                   [](QWidget* owner) { return new ExitWindow(owner); });
}
