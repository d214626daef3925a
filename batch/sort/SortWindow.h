#pragma once
#include <QStringList>

#include "ui/FileLoader.h"
#include "ui/toolwindow/BatchToolWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Corvidane::Sort::Classification": sorts the records of the ticked files by name, by length or by
// a user's name list (which may also rename them), renames all records of files serially with a
// prefix, and helps build name lists: the names of a selected file, a preview of a name cut to its
// first fields at a delimiter, and a whole list turned into "old=>new" lines.
class SortWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit SortWindow(QWidget* owner);

    // The spin control beside the new-name preview: N := N + step, then a preview.
    void stepFieldCount(int step);
    int fieldCount() const { return fieldCount_; }
    // Turns the name box into "name=>new name" lines in the ID list and chooses the ID-list method.
    void classifyIdsBySplit();
    bool runsPending() const;
    bool loadingIdList() const { return idListLoader_.loading(); }

protected:
    void previewShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUnits();
    void methodClicked();
    void previewSplitIds();
    void sortFiles();
    void renameWithPrefix();
    void loadIdListFile();
    void rememberRunFiles(const BatchItems& items);

    QRadioButton* byName_ = nullptr;
    QRadioButton* longestFirst_ = nullptr;
    QRadioButton* shortestFirst_ = nullptr;
    QRadioButton* byIdList_ = nullptr;
    QLabel* idListCaption_ = nullptr;
    QPlainTextEdit* idList_ = nullptr;
    QList<QPushButton*> idListButtons_;
    QPushButton* runButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* readProgress_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPlainTextEdit* names_ = nullptr;
    QPushButton* showButton_ = nullptr;
    QTabWidget* renameTabs_ = nullptr;
    QLineEdit* delimiter_ = nullptr;
    QLabel* newIdCaption_ = nullptr;
    QLineEdit* newIdPreview_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QPushButton* renameButton_ = nullptr;
    BackgroundJob* sortJob_ = nullptr;
    BackgroundJob* renameJob_ = nullptr;
    QStringList runPaths_;  // the run's files in run order, for the reading label
    int fieldCount_ = 1;
    bool splitPreviewOn_ = true;  // until the first Show
    FileLoader idListLoader_{jobs()};
};

void RegisterSortWindow();
