/*
 * Wraps DialogService's open and save dialogs so that each FileKind keeps its own start folder in
 * the settings file. Each Ask function builds its request with DialogStartFolder and shows the
 * dialog. It then writes the chosen file's absolute folder back under that kind's setting. A
 * cancel gives an empty answer and leaves the setting as it was.
 */
#include "ui/FileDialogs.h"

#include <QFileInfo>
#include <filesystem>

#include "model/desktop/ProgramFolder.h"
#include "model/desktop/ProgramSettings.h"
#include "ui/DialogService.h"
#include "ui/WidgetText.h"

namespace {
Setting::Key FolderKey(FileKind kind) {
    switch (kind) {
        case FileKind::Fasta:
            return Setting::FastaFolder;
        case FileKind::NameList:
            return Setting::NameListFolder;
        case FileKind::Tree:
            return Setting::TreeFolder;
        case FileKind::Text:
            return Setting::TextFolder;
        case FileKind::Picture:
            return Setting::PictureFolder;
        case FileKind::ExonTable:
            return Setting::ExonTableFolder;
        case FileKind::GenBank:
            return Setting::GenBankFolder;
        case FileKind::Attachment:
            return Setting::AttachmentFolder;
    }
    // Reached only for a value outside the enum's cases, which then uses the Fasta folder.
    return Setting::FastaFolder;
}

void RememberFolderOf(FileKind kind, const QString& chosen) {
    if (chosen.isEmpty()) return;
    // A folder not kept costs the next dialog a few clicks, nothing more; the Setting window is where
    // a settings file that cannot be written is said.
    static_cast<void>(WriteSetting(FolderKey(kind), ToBytes(QFileInfo(chosen).absolutePath())));
}

FileDialogRequest RequestOf(const FileDialogAsk& ask) {
    return {ask.owner, ask.title, DialogStartFolder(ask.kind), ask.filter};
}
}  // namespace

QString DialogStartFolder(FileKind kind) {
    const std::string kept = ReadSetting(FolderKey(kind), "");
    std::error_code error;
    // A kept folder that was removed, or one whose check fails (the error is stored rather than
    // thrown), falls back to the program folder.
    if (!kept.empty() && std::filesystem::is_directory(kept, error)) return FromBytes(kept);
    return FromBytes(ProgramFolder());
}

QString AskOpenFile(const FileDialogAsk& ask) {
    const QString chosen = DialogService::current().openFile(RequestOf(ask));
    RememberFolderOf(ask.kind, chosen);
    return chosen;
}

QStringList AskOpenFiles(const FileDialogAsk& ask) {
    const QStringList chosen = DialogService::current().openFiles(RequestOf(ask));
    // Only the first file's folder is kept; an empty list leaves the old one.
    if (!chosen.isEmpty()) RememberFolderOf(ask.kind, chosen.first());
    return chosen;
}

QString AskSaveFile(const FileDialogAsk& ask) {
    const QString chosen = DialogService::current().saveFile(RequestOf(ask));
    RememberFolderOf(ask.kind, chosen);
    return chosen;
}
