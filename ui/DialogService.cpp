/*
 * Shows the program's boxes and file dialogs with Qt behind the DialogService interface, through
 * one shared service object that install can replace and nullptr restores. Each request holds its
 * owner with ModalOwnerHold for as long as the dialog runs. A message box takes its default button
 * and its fallback answer from the same mapping, and a box with a moot test closes by itself with
 * mootAnswer when WorkEndings reports an end and the test holds.
 */
#include "ui/DialogService.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include "ui/ModalOwnerHold.h"
#include "ui/WorkEndings.h"

namespace {
// What a box answers when it ends without a button pressed (the program ends under it): the answer
// that changes nothing.
MessageAnswer UnansweredAnswer(MessageButtons buttons) {
    // For example YesNo gives No, Ok gives Ok, and every other button set, each of which has
    // Cancel, gives Cancel.
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        default:
            return MessageAnswer::Cancel;
    }
}

QMessageBox::StandardButton ButtonOf(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok:
            return QMessageBox::Ok;
        case MessageAnswer::Cancel:
            return QMessageBox::Cancel;
        case MessageAnswer::Yes:
            return QMessageBox::Yes;
        case MessageAnswer::No:
            return QMessageBox::No;
        case MessageAnswer::Save:
            return QMessageBox::Save;
        case MessageAnswer::Discard:
            break;
    }
    // Discard breaks out of the switch to reach this return, which also answers any value the
    // switch does not list.
    return QMessageBox::Discard;
}

// Every dialog runs with its owner held (ModalOwnerHold): the owner's window may be closed under
// it, but goes only once the dialog has returned.
class QtDialogs : public DialogService {
public:
    MessageAnswer message(const MessageRequest& r) override {
        // Work already ended: the box is never shown and the moot answer comes back at once.
        if (r.moot && r.moot()) return r.mootAnswer;
        const ModalOwnerHold hold(r.owner);
        // On the heap: should the owner be deleted outright all the same, it takes the box along
        // and exec() returns.
        QPointer<QMessageBox> box = new QMessageBox(r.owner);
        box->setText(r.text);
        box->setWindowTitle(r.title);
        switch (r.icon) {
            case MessageIcon::Info:
                box->setIcon(QMessageBox::Information);
                break;
            case MessageIcon::Warning:
                box->setIcon(QMessageBox::Warning);
                break;
            case MessageIcon::Error:
                box->setIcon(QMessageBox::Critical);
                break;
            case MessageIcon::Question:
                box->setIcon(QMessageBox::Question);
                break;
            case MessageIcon::None:
                break;
        }
        switch (r.buttons) {
            case MessageButtons::Ok:
                box->setStandardButtons(QMessageBox::Ok);
                break;
            case MessageButtons::OkCancel:
                box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
                break;
            case MessageButtons::YesNo:
                box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                break;
            case MessageButtons::YesNoCancel:
                box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                break;
            case MessageButtons::SaveDiscardCancel:
                box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
                break;
            case MessageButtons::SaveCancel:
                box->setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
                break;
        }
        // Return loses nothing: a question about ending work or unsaved edits is not answered by a
        // key pressed for something else.
        box->setDefaultButton(ButtonOf(UnansweredAnswer(r.buttons)));
        // The connection has the box as its context, so it ends when the box is deleted; the
        // lambda holds its own copy of the request, and the QPointer check skips a box already
        // gone.
        if (r.moot)
            QObject::connect(&WorkEndings::instance(), &WorkEndings::ended, box, [box, r] {
                if (box && r.moot()) box->done(ButtonOf(r.mootAnswer));
            });
        const int pressed = box->exec();
        // If the box went with its owner during exec(), data() is null and the delete does
        // nothing.
        delete box.data();
        switch (pressed) {
            case QMessageBox::Ok:
                return MessageAnswer::Ok;
            case QMessageBox::Yes:
                return MessageAnswer::Yes;
            case QMessageBox::No:
                return MessageAnswer::No;
            case QMessageBox::Cancel:
                return MessageAnswer::Cancel;
            case QMessageBox::Save:
                return MessageAnswer::Save;
            case QMessageBox::Discard:
                return MessageAnswer::Discard;
            // Any other exec() result, such as the box closed without a button, maps to the answer
            // that changes nothing.
            default:
                return UnansweredAnswer(r.buttons);
        }
    }
    QStringList openFiles(const FileDialogRequest& r) override {
        const ModalOwnerHold hold(r.owner);
        return QFileDialog::getOpenFileNames(r.owner, r.title, r.folder, r.filter);
    }
    QString openFile(const FileDialogRequest& r) override {
        const ModalOwnerHold hold(r.owner);
        return QFileDialog::getOpenFileName(r.owner, r.title, r.folder, r.filter);
    }
    QString saveFile(const FileDialogRequest& r) override {
        const ModalOwnerHold hold(r.owner);
        return QFileDialog::getSaveFileName(r.owner, r.title, r.folder, r.filter);
    }
    QString chooseFolder(const FileDialogRequest& r) override {
        const ModalOwnerHold hold(r.owner);
        return QFileDialog::getExistingDirectory(r.owner, r.title, r.folder);
    }
    std::optional<QString> askText(const TextRequest& r) override {
        const ModalOwnerHold hold(r.owner);
        bool ok = false;
        const QString text = QInputDialog::getText(r.owner, r.title, r.label,
                                                   r.secret ? QLineEdit::Password : QLineEdit::Normal, {}, &ok);
        // ok is false when the dialog was cancelled, which tells an empty answer apart from no
        // answer.
        return ok ? std::optional<QString>(text) : std::nullopt;
    }
};

// A function-local static, so the Qt dialogs are made on first use; install replaces the pointer
// that current() dereferences.
std::shared_ptr<DialogService>& installed() {
    static std::shared_ptr<DialogService> service = std::make_shared<QtDialogs>();
    return service;
}
}  // namespace

DialogService& DialogService::current() { return *installed(); }

void DialogService::install(std::shared_ptr<DialogService> service) {
    // Passing nullptr puts a fresh set of Qt dialogs back, so current() always has a service.
    installed() = service ? std::move(service) : std::make_shared<QtDialogs>();
}

MessageAnswer ShowMessage(QWidget* owner, const QString& text, const QString& title, MessageIcon icon,
                          MessageButtons buttons) {
    // No moot test is set, so this box stays until answered.
    return DialogService::current().message({owner, text, title, icon, buttons});
}
