/*
 * Converts between file bytes and the editor's QString. Decoding tries UTF-8 and, on any invalid
 * sequence, reads every byte as Latin-1, recording that so encoding uses the same one; CR LF
 * becomes LF.
 */
#include "editor/EditorText.h"

#include <QStringDecoder>

EditorText DecodeFileBytes(const std::string& bytes) {
    EditorText result;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    result.text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError()) {
        result.latin1 = true;
        result.text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    result.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

std::string EncodeEditorText(const QString& text, bool latin1) {
    QString lines = text;
    // The paragraph separator U+2029 and lone CRs count as line ends too, before every LF becomes
    // CR LF.
    lines.replace(QChar(0x2029), QChar('\n'));
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar('\r'), QChar('\n'));
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QByteArray bytes = latin1 ? lines.toLatin1() : lines.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
