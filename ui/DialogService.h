#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Every message box, question and file dialog goes through here, so tests can answer them.
enum class MessageIcon { None, Info, Warning, Error, Question };
// SaveDiscardCancel and SaveCancel ask about unsaved edits before they would be lost.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel, SaveCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Save, Discard };

// A box's default button (Return) is the answer that changes nothing: No, Cancel, or OK alone.
struct MessageRequest {
    QWidget* owner = nullptr;
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // For a question about ending work: true once that work has ended by itself. The box is then
    // closed with mootAnswer (it is looked at whenever a job's work ends, WorkEndings); empty: the box
    // stays until answered.
    std::function<bool()> moot;
    MessageAnswer mootAnswer = MessageAnswer::Yes;
};

struct FileDialogRequest {
    QWidget* owner = nullptr;
    QString title;
    QString folder;
    QString filter;  // Qt filter text, e.g. "*.fas (*.fa*)"
};

// A line of text asked for (a password: secret hides what is typed).
struct TextRequest {
    QWidget* owner = nullptr;
    QString title;
    QString label;
    bool secret = false;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MessageAnswer message(const MessageRequest& request) = 0;
    virtual QStringList openFiles(const FileDialogRequest& request) = 0;   // empty on cancel
    virtual QString openFile(const FileDialogRequest& request) = 0;        // empty on cancel
    virtual QString saveFile(const FileDialogRequest& request) = 0;        // empty on cancel
    virtual QString chooseFolder(const FileDialogRequest& request) = 0;    // empty on cancel
    virtual std::optional<QString> askText(const TextRequest& request) = 0;  // nothing on cancel

    // The service in use; the Qt dialogs unless a test installed another.
    static DialogService& current();
    static void install(std::shared_ptr<DialogService> service);  // nullptr restores the Qt dialogs
};

// Shorthand for the common "text, title, OK" box.
MessageAnswer ShowMessage(QWidget* owner, const QString& text, const QString& title,
                          MessageIcon icon = MessageIcon::Info,
                          MessageButtons buttons = MessageButtons::Ok);
