#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// The kinds of files whose dialogs remember their folder apart: the FASTA files a user works on
// usually lie elsewhere than the name lists, trees, reports or pictures.
enum class FileKind { Fasta, NameList, Tree, Text, Picture, ExonTable, GenBank, Attachment };

// A file dialog of DialogService for one kind of file.
struct FileDialogAsk {
    QWidget* owner = nullptr;
    FileKind kind = FileKind::Fasta;
    QString title;
    QString filter;  // Qt filter text, e.g. "Fasta (*.fa*)"
};

// The dialogs start in the folder where a file of the kind was last chosen (kept in the settings
// file), or in the program folder when none was or it is gone; a file chosen makes its folder the
// next start. Each answers as DialogService does: empty on cancel.
QString AskOpenFile(const FileDialogAsk& ask);
QStringList AskOpenFiles(const FileDialogAsk& ask);
QString AskSaveFile(const FileDialogAsk& ask);

// The folder the next dialog for the kind starts in.
QString DialogStartFolder(FileKind kind);
