#pragma once
#include <QMainWindow>
#include <string>

class DropTarget;
class PartStatusBar;
class QMenu;
class QToolBar;

// The program's home window: menus, two tool bars, a two-part status bar and a drop area. It opens
// every other window by title; most open non-modally, owned by it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    PartStatusBar* statusParts() const { return status_; }
    QToolBar* utilityBar() const { return utilityBar_; }   // "工具条1"
    QToolBar* toolsBar() const { return toolsBar_; }       // "工具条2"
    QMenu* translateMenu() const { return translateMenu_; }

    // Shows each tool-bar button's tip when the mouse rests on it.
    void attachToolTips();
    // Files and text dropped on the window open in the editor.
    void enableDrops();
    // Opens the file in the editor when it is not larger than the editor takes from here; a larger
    // one is refused in status part 1 and the pending file stays as it was.
    void openFileInEditor(const std::string& path);

    // Tool bar 1: dispatched by the clicked button's caption.
    void MainToolbar1Click(int index);
    // Tool bar 2: dispatched by the clicked button's index; any index without a window ends the
    // program (the last button, "Exit").
    void MainToolbar2Click(int index);
    // File menu: any file the user picks opens in the editor, whatever its size.
    void OpenFastaFromMenu();
    // The first dropped file opens in the editor within the size limit; the others are ignored.
    void OpenDroppedFile(const QStringList& paths);
    // Dropped text becomes the whole text of a newly opened editor.
    void OpenDroppedText(const QString& text);
    // Shows the user guide in the file manager, or says in a tip that it is missing.
    void OpenUserGuide();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBars();
    void openWindow(const char* title, bool modal = false);
    void openAlign(int mode);
    void openEditor();

    PartStatusBar* status_;
    QToolBar* utilityBar_;
    QToolBar* toolsBar_;
    QMenu* translateMenu_;
    DropTarget* drops_ = nullptr;
};
