#pragma once
#include <memory>

#include "analysis/codeml/CodemlRun.h"
#include "ui/FileLoader.h"
#include "ui/toolwindow/BatchToolWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "Corvidane::PAML::CODEML": codeml runs over the ticked alignments with one tree, and the table of
// their results.
class CodemlWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit CodemlWindow(QWidget* owner);

    // The option units' values as the control files take them.
    CodemlSettings settings() const;

    void fillCodonModelLists();
    void fillAaModelLists();
    // A tree file read on a worker; one that cannot be read leaves the tree box as it was.
    void loadTreeFile();
    bool loadingTree() const { return treeLoader_.loading(); }
    void resetTreeNotes();
    void viewOutput();

private:
    QWidget* buildOptions();
    void run();

    QPlainTextEdit* tree_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLineEdit* output_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QComboBox* seqtype_ = nullptr;
    QComboBox* codonFreq_ = nullptr;
    QComboBox* clock_ = nullptr;
    QComboBox* aaDist_ = nullptr;
    QComboBox* model_ = nullptr;
    QListWidget* nsSites_ = nullptr;
    QComboBox* icode_ = nullptr;
    QComboBox* mgene_ = nullptr;
    QComboBox* fixKappa_ = nullptr;
    QLineEdit* kappa_ = nullptr;
    QComboBox* fixAlpha_ = nullptr;
    QLineEdit* alpha_ = nullptr;
    QLineEdit* malpha_ = nullptr;
    QLineEdit* ncatG_ = nullptr;
    QComboBox* getSE_ = nullptr;
    QComboBox* ancestor_ = nullptr;
    QLineEdit* smallDiff_ = nullptr;
    QComboBox* cleandata_ = nullptr;
    QComboBox* method_ = nullptr;
    BackgroundJob* job_ = nullptr;
    FileLoader treeLoader_{jobs()};
};

void RegisterCodemlWindow();
