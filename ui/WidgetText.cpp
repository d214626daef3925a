#include "ui/WidgetText.h"

std::string ToProgramText(const QString& widgetText) {
    QString text = widgetText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(0x2029), QChar('\n'));
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toStdString();
}

QString FromProgramText(const std::string& programText) {
    QString text = QString::fromStdString(programText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
