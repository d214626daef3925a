#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/genedrawer/GeneTable.h"
#include "ui/FileLoader.h"
#include "ui/JobGroup.h"

class BackgroundJob;
class ColorPickerWidget;
class DrawingBoardWidget;
class PartStatusBar;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// The GeneDrawer's page "Draw with gene and exon sequences": a FASTA text with the whole gene and
// exon records, grouped by sample, drawn one group per line. Exons of the gene's own sample are
// found by text search, exons of other samples by MAFFT pair alignments, on a worker.
// The drawing is serialised: while a run places exons, a colour or height change waits for its
// result, which is drawn with the settings of that moment; a colour or height change after a run
// redraws from its placements as long as the text is the same, without running MAFFT again.
class SequenceDrawingWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoardWidth = 892;
    static constexpr int kBoardHeight = 180;

    // status: the window's status bar, whose part 0 this page writes.
    SequenceDrawingWidget(PartStatusBar* status, QWidget* parent);
    ~SequenceDrawingWidget() override;

    const QImage& board() const;
    QPlainTextEdit* text() const { return text_; }
    ColorPickerWidget* exonPicker() const { return exonPicker_; }
    ColorPickerWidget* intronPicker() const { return intronPicker_; }
    bool isRunning() const;
    bool loading() const { return loader_.loading(); }
    // Where the last run placed the exons: one gene line per group; nothing before a run ends.
    const std::optional<GeneModels>& placements() const { return placed_; }

    void draw();  // Run: places the exons again and draws
    void clearBoard();
    void loadDemo();
    void openFile();
    void saveDrawing();

private:
    // Reads a FASTA file into the text box on a worker; one that cannot be read leaves the box as it was.
    void load(const std::string& path);
    void redraw();  // a colour or height change
    void paint();

    PartStatusBar* status_;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QComboBox* height_ = nullptr;
    ColorPickerWidget* exonPicker_ = nullptr;
    ColorPickerWidget* intronPicker_ = nullptr;
    DrawingBoardWidget* board_ = nullptr;
    BackgroundJob* job_ = nullptr;
    // The last run's placements and the text they were made from.
    std::optional<GeneModels> placed_;
    std::string placedText_;
    FileLoader loader_{jobs_};
    JobGroup jobs_{this};  // declared last: goes first
};
