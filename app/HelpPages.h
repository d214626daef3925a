#pragma once
#include <QUrl>

class QWidget;

// The Help pages: the user guide as a web page, shipped in the program folder's doc/ (the program
// has no site of its own to point at), and its section on how to cite the program.
enum class HelpPage { ProjectPage, Citation };

QUrl HelpPageUrl(HelpPage page);
// Opens the page in the desktop's browser; when the desktop has none, says so over owner and where
// the page is.
void OpenHelpPage(HelpPage page, QWidget* owner);
