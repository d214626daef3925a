#pragma once
#include <QMainWindow>
#include <string>

#include "ui/WindowRegistry.h"

class DropTarget;
class PartStatusBar;
class QMenu;
class QToolBar;
struct MainAction;

// The program's home window: menus, two tool bars, a two-part status bar and a drop area. It opens
// every other window by title; most open non-modally, owned by it. What each button and menu item
// does is a table (app/MainWindowActions.h) that builds the bars and menus.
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

    // Runs the action of the button at an index of tool bar 1 or 2, as a click does; a separator or
    // an index past the bar does nothing.
    void MainToolbar1Click(int index);
    void MainToolbar2Click(int index);
    // Runs a table entry's action: opens its window or runs its command.
    void runAction(const MainAction& action);

    // The commands of the tables.
    // File menu: any file the user picks opens in the editor, whatever its size.
    void OpenFastaFromMenu();
    // The first dropped file opens in the editor within the size limit; the others are ignored.
    void OpenDroppedFile(const QStringList& paths);
    // Dropped text becomes the whole text of a newly opened editor.
    void OpenDroppedText(const QString& text);
    // Shows the user guide in the file manager, or says in a tip that it is missing.
    void OpenUserGuide();
    // Tool bar 2's "DNA2AA": the "Translate" menu pops up at the mouse.
    void PopUpTranslateMenu();
    void OpenProjectPage();
    void OpenPublicationPage();
    // Tool bar 2's "Exit": once unsaved edits and running work have been asked about, the program ends
    // without the Exit question.
    void EndProgram();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBars();
    void openWindow(const char* title, Modality modality = Modality::NonModal);
    void openEditor();

    PartStatusBar* status_;
    QToolBar* utilityBar_;
    QToolBar* toolsBar_;
    QMenu* translateMenu_;
    DropTarget* drops_ = nullptr;
};
