#pragma once
#include "ui/toolwindow/BatchToolWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Corvidane::GenBank": a ticked list of GenBank files (".gb") with the two extraction forms, by
// species and gene or by accession numbers. Only the list works: extraction is not built, so the
// two Run buttons do nothing, and no file is read or written. Scan replaces the list with the files
// chosen; the list takes no drops and opens nothing on a double-click. No menu or tool bar opens
// the window: it is reached by its title through the window registry.
class GenBankWindow : public BatchToolWindow {
    Q_OBJECT
public:
    explicit GenBankWindow(QWidget* owner = nullptr);

    void addFilesByDialog(QListWidget* list = nullptr) override;
};

void RegisterGenBankWindow();
