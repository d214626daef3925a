#pragma once
#include <QWidget>

class QTextEdit;

// "Corvidane::Help::Filter": what the two automated checks of the length page do. Opened modally,
// with no owner, from the length page's help picture.
class FilterHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit FilterHelpWindow(QWidget* owner = nullptr);

    static constexpr const char* kAlignmentHeading = "Identification for alignment (slower)";
    static constexpr const char* kLengthHeading = "Run for non-alignment (faster)";

protected:
    void changeEvent(QEvent* event) override;

private:
    // The help text, its colours as they read on the text box under the skin of the moment.
    void showHelpText();

    QTextEdit* text_ = nullptr;
};

void RegisterFilterHelpWindow();
