#pragma once
#include <QString>
#include <string>
#include <string_view>

// The one crossing between widget text and the program's byte text. Widget text uses '\n' or
// U+2029 between lines; the program's text uses CR LF. Bytes are UTF-8; bytes that are not (a file
// name written in Latin-1) are shown as Latin-1 characters, the likeliest reading, rather than as
// marks that say nothing.
std::string ToProgramText(const QString& widgetText);
QString FromProgramText(const std::string& programText);

// A single value (path, name) without any line-end conversion.
inline std::string ToBytes(const QString& text) { return text.toStdString(); }
QString FromBytes(const std::string& text);
