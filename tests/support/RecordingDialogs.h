#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "ui/DialogService.h"

// Test double: records every request and answers from queues (default answers when they run dry).
class RecordingDialogs : public DialogService {
public:
    MessageAnswer message(const MessageRequest& request) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    QString chooseFolder(const FileDialogRequest& request) override;
    std::optional<QString> askText(const TextRequest& request) override;

    QList<MessageRequest> messages;
    QList<FileDialogRequest> fileRequests;
    QList<MessageAnswer> answers;         // taken front first; default Ok / Yes (Cancel to a save question)
    QList<QStringList> filesToOpen;       // for openFiles / openFile; default cancel
    QStringList pathsToSave;              // for saveFile / chooseFolder; default cancel
    QList<TextRequest> textRequests;
    QStringList textsToGive;              // for askText; default cancel
    std::function<void(const MessageRequest&)> onMessage;  // e.g. to quit an event loop
};

// Installs a RecordingDialogs for the lifetime of a test scope.
class ScopedDialogStub {
public:
    ScopedDialogStub();
    ~ScopedDialogStub();
    RecordingDialogs& operator*() { return *stub_; }
    RecordingDialogs* operator->() { return stub_.get(); }

private:
    std::shared_ptr<RecordingDialogs> stub_;
};
