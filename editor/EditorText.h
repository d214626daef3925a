#pragma once
#include <QString>
#include <string>

// The crossing between file bytes and the editor's text. Files are UTF-8 as a rule, but sequence
// files from older tools may hold other 8-bit text; such a file is shown byte for byte as Latin-1
// and written back the same way, so opening and saving it never changes a byte the user did not edit.
struct EditorText {
    QString text;          // lines separated by '\n'
    bool latin1 = false;   // the bytes were not UTF-8
};

// Bytes with LF or CR LF line ends.
EditorText DecodeFileBytes(const std::string& bytes);
// The text with CR LF line ends, in the encoding it was read with.
std::string EncodeEditorText(const QString& text, bool latin1);
