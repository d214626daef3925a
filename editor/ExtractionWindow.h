#pragma once
#include <QPointer>
#include <QWidget>

#include "ui/JobGroup.h"

class EditorWindow;
class PartStatusBar;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Corvidane::Editor::Extraction": cuts column ranges ("1-100,5-50,65") out of the alignment in
// its editor into FASTA files Extract-<range>.fasta in the work folder, on a worker. The editor's
// text is read once when Run is pressed. Closing the window stops the run; a file it was writing
// does not appear.
class ExtractionWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExtractionWindow(QWidget* owner);
    ~ExtractionWindow() override;

    void ExtractColumnRanges();
    bool running() const;

    static constexpr const char* Example = "1-100,5-50,65";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<EditorWindow> editor_;
    QLineEdit* ranges_ = nullptr;
    QPushButton* run_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    PartStatusBar* status_ = nullptr;
    BackgroundJob* job_ = nullptr;
    JobGroup jobs_{this};  // declared last: goes first
};

void RegisterExtractionWindow();
