#pragma once
#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class PartStatusBar;
class Cmp2SeqWindow;

// "Corvidane::Cmp2Seq::Input": two typed or pasted sequences compared in the Cmp2Seq window's mode
// and code; the result goes to that window's viewer and log, and the dialog closes.
class Cmp2SeqInputDialog : public QWidget {
    Q_OBJECT
public:
    explicit Cmp2SeqInputDialog(Cmp2SeqWindow* target, QWidget* owner = nullptr);

    void pasteInto(int box);  // 1 or 2: the box's text becomes the clipboard's text
    void compare();           // the "Save and Close" button
    QString status() const;

private:
    QPointer<Cmp2SeqWindow> target_;
    QPlainTextEdit* first_ = nullptr;
    QPlainTextEdit* second_ = nullptr;
    PartStatusBar* status_ = nullptr;
};

void RegisterCmp2SeqInputDialog();
