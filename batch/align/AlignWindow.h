/*
 * Declares the Align tool window as a BatchToolWindow whose four pages keep their widgets and a
 * BackgroundJob handle each. Build methods, called from the constructor, set these pointers, and
 * the Run slots read them when a run starts.
 */
#pragma once
#include "ui/toolwindow/BatchToolWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Corvidane::Align": one file list shared by four pages: aligner runs, trimming, identity
// estimates and format conversion.
class AlignWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit AlignWindow(QWidget* owner);

    // Gives callers the tab widget, e.g. to read or switch the current page.
    QTabWidget* pages() const { return pages_; }

private:
    QWidget* buildAlignerPage();
    QWidget* buildTrimmingPage();
    QWidget* buildIdentityPage();
    QWidget* buildFormatsPage();
    void initAlignWindow();
    void runAligners();
    void trimAlignments();
    void estimateIdentity();
    void convertFormats();

    // Every pointer stays null until the build methods called from the constructor set it.
    QTabWidget* pages_ = nullptr;
    // Aligner page
    QList<QAbstractButton*> alignerRadios_;
    QRadioButton* muscleRadio_ = nullptr;
    QRadioButton* mafftRadio_ = nullptr;
    QRadioButton* prankDnaRadio_ = nullptr;
    QRadioButton* prankProteinRadio_ = nullptr;
    QRadioButton* prankCodonRadio_ = nullptr;
    QPlainTextEdit* alignerLog_ = nullptr;
    QPushButton* alignerRun_ = nullptr;
    // Returned by addTask; runAligners checks it and passes it to startRun or refuseRun.
    BackgroundJob* alignerJob_ = nullptr;
    // Trimming page
    QComboBox* windowSize_ = nullptr;
    QComboBox* gapWindowSize_ = nullptr;
    QComboBox* outputFormat_ = nullptr;
    QComboBox* keepBoth_ = nullptr;
    // Free text for the repeat count, passed on unparsed.
    QLineEdit* repeats_ = nullptr;
    QRadioButton* codonMode_ = nullptr;
    QRadioButton* siteMode_ = nullptr;
    QPlainTextEdit* trimmingLog_ = nullptr;
    QPushButton* trimmingRun_ = nullptr;
    BackgroundJob* trimmingJob_ = nullptr;
    // Identity page
    QPlainTextEdit* identityTable_ = nullptr;
    QPushButton* identityRun_ = nullptr;
    BackgroundJob* identityJob_ = nullptr;
    // Formats page
    QList<QCheckBox*> formatBoxes_;
    QListWidget* formatLog_ = nullptr;
    QPushButton* formatRun_ = nullptr;
    BackgroundJob* formatJob_ = nullptr;
};

void RegisterAlignWindow();
