/*
 * Builds the user guide's local file URL, adding the "citation" fragment for the citation page,
 * and hands it to the desktop service, which reports over owner when nothing opens it.
 */
#include "app/HelpPages.h"

#include "model/desktop/DesktopServices.h"
#include "model/desktop/ProgramFolder.h"
#include "ui/NothingOpened.h"

QUrl HelpPageUrl(HelpPage page) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(ProgramPath("doc/User_guide.html")));
    if (page == HelpPage::Citation) url.setFragment(QStringLiteral("citation"));
    return url;
}

void OpenHelpPage(HelpPage page, QWidget* owner) {
    DesktopServices::current().OpenUrl(HelpPageUrl(page).toString(QUrl::FullyEncoded).toStdString(),
                                       SayIfNothingOpens(owner, ProgramPath("doc/User_guide.html")));
}
