#pragma once
#include <QWidget>
#include <string>

#include "ui/JobGroup.h"

class PartStatusBar;
class QComboBox;
class QLineEdit;

// "Corvidane::Setting": the work folder, the FASTA file association and the skin.
class SettingWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingWindow(QWidget* owner = nullptr);

    // "GO": applies the chosen skin at once and stores it with the tone and light texts; a settings
    // file that cannot be written is said (the skin then lasts for this session).
    void ApplySkinSetting();
    // "Open": the work folder chosen in a folder dialog; cancelling keeps the current one.
    void ChooseTempFolder();
    // The folder typed into the box, taken when editing is finished (Return, focus leaving the box
    // or the window closing) rather than on every keystroke, so no half-typed path becomes a
    // folder. An empty box means the default folder, never the file-system root. A folder that
    // cannot be made is said and the one in use stays; one that cannot be stored is said and is
    // used for this session.
    void TypeTempFolder();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnSettingCreated();
    void commitTempFolder(const std::string& folder);
    // "Error: <text>" in the status bar and in a message box.
    void tellError(const std::string& text);
    static void step(QLineEdit* box, int step);

    QLineEdit* folderBox_;
    QComboBox* skinChoice_;
    QLineEdit* toneBox_;
    QLineEdit* lightBox_;
    PartStatusBar* status_;
    JobGroup jobs_{this};  // the file association's tools; declared last: goes first
};

void RegisterSettingWindow();
