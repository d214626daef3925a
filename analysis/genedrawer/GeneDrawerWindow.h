#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>

#include "analysis/genedrawer/GeneTable.h"
#include "ui/FileLoader.h"
#include "ui/JobGroup.h"

class ColorPickerWidget;
class DrawingBoardWidget;
class PartStatusBar;
class QComboBox;
class QPushButton;
class QTableWidget;
class SequenceDrawingWidget;

// "Corvidane::GeneDrawer": draws exon-intron structures, one gene per line, from a table of gene
// and exon positions that the user types, opens from a TAB-separated file or fills with the demo.
// The table drawing is tiny work, so it runs on the GUI thread: drawings never overlap and always
// show the whole table as it stands; a table file is read on a worker, and one that cannot be read
// leaves the table as it was. The second page draws from gene and exon sequences.
class GeneDrawerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoardWidth = 597;
    static constexpr int kBoardHeight = 406;

    static constexpr std::uint32_t kExonColor = 0x00FF00;    // green, as 0x00BBGGRR
    static constexpr std::uint32_t kIntronColor = 0x0000FF;  // red

    explicit GeneDrawerWindow(QWidget* owner = nullptr);

    const QImage& board() const;
    QTableWidget* table() const { return table_; }
    SequenceDrawingWidget* sequencePage() const { return sequencePage_; }
    QString status() const;
    std::uint32_t exonColor() const;
    std::uint32_t intronColor() const;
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
    bool loading() const { return loader_.loading(); }

private:
    // Reads a table file on a worker; its rows replace the table's when it was read.
    void loadRowsFrom(const std::string& path);
    void showRows(const std::vector<GeneTableRow>& rows);
    QWidget* makeTablePage();

    QTableWidget* table_ = nullptr;
    DrawingBoardWidget* board_ = nullptr;
    QComboBox* height_ = nullptr;
    QPushButton* runButton_ = nullptr;
    ColorPickerWidget* exonPicker_ = nullptr;
    ColorPickerWidget* intronPicker_ = nullptr;
    PartStatusBar* status_ = nullptr;
    SequenceDrawingWidget* sequencePage_ = nullptr;
    FileLoader loader_{jobs_};
    JobGroup jobs_{this};  // declared last: goes first
};

void RegisterGeneDrawerWindow();
