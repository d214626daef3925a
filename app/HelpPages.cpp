#include "app/HelpPages.h"

#include <QDesktopServices>

#include "model/ProgramFolder.h"

QUrl HelpPageUrl(HelpPage page) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(ProgramPath("doc/User_guide.html")));
    if (page == HelpPage::Citation) url.setFragment(QStringLiteral("citation"));
    return url;
}

void OpenHelpPage(HelpPage page) { QDesktopServices::openUrl(HelpPageUrl(page)); }
