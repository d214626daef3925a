#pragma once
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <string>

class QComboBox;
struct GeneDrawing;

// The editable "Height:" box of exon box heights: "10", "20", "30", "40", with "30" chosen.
QComboBox* MakeHeightBox(const char* name, QWidget* parent);

// A GeneDrawer drawing board: a white picture of fixed size, gene lines painted on it.
class DrawingBoardWidget : public QLabel {
    Q_OBJECT
public:
    DrawingBoardWidget(QSize size, QWidget* parent);

    const QImage& image() const { return image_; }
    void clear();
    // Clears the board, then paints each gene's exon boxes and intron lines (colours 0x00BBGGRR).
    void draw(const GeneDrawing& drawing, std::uint32_t exonColor, std::uint32_t intronColor);
    // Writes the picture whole or not at all, in the format of the file name's extension (PNG, JPEG;
    // BMP for any other name). False when it could not be written.
    [[nodiscard]] bool saveTo(const std::string& path) const;
    // The save dialog, starting in the program folder, then saveTo; the status text to show, or ""
    // when the dialog was cancelled.
    QString saveByDialog();

private:
    void show();
    QImage image_;
};

// A colour picker: a button filled with its colour that opens the colour dialog when clicked.
class ColorPickerWidget : public QPushButton {
    Q_OBJECT
public:
    ColorPickerWidget(std::uint32_t bbggrr, QWidget* parent);
    std::uint32_t color() const { return color_; }
    // Sets the colour and tells colorChanged, as choosing it in the dialog does.
    void setColor(std::uint32_t bbggrr);

signals:
    void colorChanged(std::uint32_t bbggrr);

private:
    void paintSwatch();
    std::uint32_t color_;
};
