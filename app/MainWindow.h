#pragma once
#include <QMainWindow>
#include <string>

class PartStatusBar;
class DropTarget;

// The program's home window: menus, two tool bars, a two-part status bar and a drop area.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    PartStatusBar* statusParts() const { return status_; }

    // Shows the tool bars' tips when the mouse rests on their buttons.
    void attachToolTips();
    // Files and text dropped on the window open in the editor.
    void enableDrops();
    // Opens the file in the editor when it is not larger than the editor takes from here; a larger
    // one is refused in status part 1 and the pending file stays as it was.
    void openFileInEditor(const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PartStatusBar* status_;
    DropTarget* drops_ = nullptr;
};
