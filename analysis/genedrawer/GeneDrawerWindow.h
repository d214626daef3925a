#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>

class PartStatusBar;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Corvidane::GeneDrawer": draws exon-intron structures, one gene per line, from a table of gene
// and exon positions that the user types, opens from a TAB-separated file or fills with the demo.
// The drawing is tiny work, so it runs on the GUI thread: drawings never overlap and always show the
// whole table as it stands. The second page (drawing from sequences) is shown but not active yet.
class GeneDrawerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoardWidth = 597;
    static constexpr int kBoardHeight = 406;

    explicit GeneDrawerWindow(QWidget* owner = nullptr);

    const QImage& board() const { return board_; }
    QTableWidget* table() const { return table_; }
    QString status() const;
    std::uint32_t exonColor() const { return exonColor_; }
    std::uint32_t intronColor() const { return intronColor_; }
    // Colours as 0x00BBGGRR; changing one redraws at once, as choosing it in the picker does.
    void setExonColor(std::uint32_t bbggrr);
    void setIntronColor(std::uint32_t bbggrr);

    void drawFromTable();
    void clearBoard();
    void resetTable();
    void insertRow();
    void deleteRow();
    void loadTableFile();
    void loadDemo();
    void saveDrawing();

private:
    void loadRowsFrom(const std::string& path);
    void showBoard();
    void pickColor(bool exon);
    static void paintSwatch(QPushButton* button, std::uint32_t bbggrr);
    QWidget* makeTablePage();
    QWidget* makeSequencesPage();

    QTableWidget* table_ = nullptr;
    QLabel* boardView_ = nullptr;
    QComboBox* height_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* exonButton_ = nullptr;
    QPushButton* intronButton_ = nullptr;
    PartStatusBar* status_ = nullptr;
    QImage board_;
    std::uint32_t exonColor_ = 0x00FF00;
    std::uint32_t intronColor_ = 0x0000FF;
    bool showsDrawingProblems_ = false;  // the status bar holds the last drawing's complaints
};

void RegisterGeneDrawerWindow();
