#pragma once
#include <cstdint>

#include "ui/toolwindow/BatchToolWindow.h"

class CodonPageWidget;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

// "Corvidane::Filter": the record filters for batches of FASTA files, one tab page each, over one
// ticked file list: by name list, by keyword, codon positions, gap columns, length, and similarity to
// a reference. Beside them a column previews the record names of the selected file, numbered, with
// Show (streams the names of a file too large to preview) and Copy.
class FilterWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit FilterWindow(QWidget* owner);

    static constexpr int kNarrowWidth = 800;
    static constexpr int kWideWidth = 1000;  // with the preview column

    // What the pages use of the window.
    using BatchToolWindow::addTask;
    using BatchToolWindow::endRun;
    using BatchToolWindow::jobs;
    using BatchToolWindow::startRun;
    using BatchToolWindow::Task;
    // The progress text shared by the ID, gap, length and similarity runs.
    QLabel* progressLabel() const { return progressLabel_; }
    // Shows "done/total" in the progress text and, when the page has one, in its progress bar.
    void showProgress(std::int64_t done, std::int64_t total, QProgressBar* bar = nullptr);
    QTabWidget* pages() const { return pages_; }
    // The filter of the window's one load dialog (ID list, keyword list, reference): none until the
    // reference loader sets one, which then stays for the others.
    QString loadDialogFilter() const { return loadDialogFilter_; }
    void setLoadDialogFilter(const QString& filter) { loadDialogFilter_ = filter; }
    // Opens "Corvidane::Help::Filter" modally, with no owner.
    void openHelp();
    // The path of the list's current item; "" when none is current.
    std::string currentPath() const;

    // Copies the preview box's text to the clipboard and says whether it took it.
    void copyIdPreview();

protected:
    void previewShown() override;

private:
    void buildPreviewColumn();
    void pageChanged(int index);

    QLabel* progressLabel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* previewColumn_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
    QPushButton* showButton_ = nullptr;
    CodonPageWidget* codonPage_ = nullptr;
    QString loadDialogFilter_;
};

void RegisterFilterWindow();
