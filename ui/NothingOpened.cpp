#include "ui/NothingOpened.h"

#include "ui/DialogService.h"
#include "ui/WidgetText.h"

void SayNothingCouldOpen(QWidget* owner, const std::string& path) {
    ShowMessage(owner, QStringLiteral("No program of this desktop could open the file. It is at:\n") + FromBytes(path),
                QStringLiteral("Error:"), MessageIcon::Warning);
}
