#pragma once
#include <QPointer>
#include <QWidget>

class EditorWindow;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Corvidane::Editor::Search": finds a text in its editor's text from the caret on, selects the
// hit and marks it (dark blue, underlined); "Next->" goes on from the last hit and, after a miss,
// starts over at the beginning. Positions are 0-based byte offsets.
class SearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit SearchWindow(QWidget* owner);

    void FindInEditor();
    void FindNextInEditor();

private:
    // Searches from start; shows and marks the hit or shows the miss text.
    void searchFrom(long long start, const QString& missText);

    QPointer<EditorWindow> editor_;
    QLineEdit* sought_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* result_ = nullptr;
};

void RegisterSearchWindow();
