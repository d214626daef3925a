/*
 * Each call first records its request, then answers from the front of its own queue, falling back
 * to a fixed default when that queue is empty.
 */
#include "support/RecordingDialogs.h"

MessageAnswer RecordingDialogs::message(const MessageRequest& request) {
    messages.append(request);
    // The hook sees the request after it is recorded and before an answer is picked.
    if (onMessage) onMessage(request);
    // A queued answer wins whatever the buttons, even one the box does not offer.
    if (!answers.isEmpty()) return answers.takeFirst();
    switch (request.buttons) {
        case MessageButtons::Ok:
        case MessageButtons::OkCancel:
            return MessageAnswer::Ok;
        case MessageButtons::SaveDiscardCancel:
        case MessageButtons::SaveCancel:
            return MessageAnswer::Cancel;  // nothing written, nothing lost
        default:
            return MessageAnswer::Yes;
    }
}

QStringList RecordingDialogs::openFiles(const FileDialogRequest& request) {
    fileRequests.append(request);
    return filesToOpen.isEmpty() ? QStringList() : filesToOpen.takeFirst();
}

// Goes through openFiles, so it records one request and uses one queued list, taking its first
// path; an empty list gives an empty string.
QString RecordingDialogs::openFile(const FileDialogRequest& request) {
    const QStringList files = openFiles(request);
    return files.isEmpty() ? QString() : files.first();
}

QString RecordingDialogs::saveFile(const FileDialogRequest& request) {
    fileRequests.append(request);
    return pathsToSave.isEmpty() ? QString() : pathsToSave.takeFirst();
}

// Shares saveFile's queue and request list.
QString RecordingDialogs::chooseFolder(const FileDialogRequest& request) { return saveFile(request); }

std::optional<QString> RecordingDialogs::askText(const TextRequest& request) {
    textRequests.append(request);
    // An empty queue gives nullopt; a queued empty string is still a given answer.
    return textsToGive.isEmpty() ? std::nullopt : std::optional<QString>(textsToGive.takeFirst());
}

ScopedDialogStub::ScopedDialogStub() : stub_(std::make_shared<RecordingDialogs>()) {
    DialogService::install(stub_);
}

// Installs no service at all rather than the one that was there before.
ScopedDialogStub::~ScopedDialogStub() { DialogService::install(nullptr); }
