/*
 * Shows gene drawings on a fixed-size QLabel backed by a QImage. draw() paints exons as filled
 * boxes and introns as horizontal lines, and show() copies the image into the label's pixmap after
 * each change. ColorPickerWidget is a button showing its bbggrr color as its background; clicking
 * it opens a color dialog, and a valid pick updates the swatch and emits colorChanged.
 */
#include "analysis/genedrawer/DrawingBoardWidget.h"

#include <QColorDialog>
#include <QComboBox>
#include <QPainter>

#include "analysis/genedrawer/GeneLayout.h"
#include "ui/Colors.h"
#include "ui/FileDialogs.h"
#include "ui/PictureFile.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"

// An editable height list starting at "30", the third item.
QComboBox* MakeHeightBox(const char* name, QWidget* parent) {
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    box->addItems({"10", "20", "30", "40"});
    box->setCurrentIndex(2);
    return box;
}

DrawingBoardWidget::DrawingBoardWidget(QSize size, QWidget* parent)
    : QLabel(parent), image_(size, QImage::Format_RGB32) {
    setFixedSize(size);
    clear();
}

// The label shows a pixmap converted from image_, so every change to image_ needs this call to
// appear.
void DrawingBoardWidget::show() { setPixmap(QPixmap::fromImage(image_)); }

void DrawingBoardWidget::clear() {
    image_.fill(Qt::white);
    show();
}

void DrawingBoardWidget::draw(const GeneDrawing& drawing, std::uint32_t exonColor, std::uint32_t intronColor) {
    image_.fill(Qt::white);
    QPainter painter(&image_);
    const QColor exon = ColorFromColorRef(exonColor);
    const QColor intron = ColorFromColorRef(intronColor);
    for (const GeneLayout& gene : drawing.genes) {
        for (const PixelBox& box : gene.exons)
            painter.fillRect(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)).normalized(), exon);
        // A width-0 pen draws one-pixel lines at any scale.
        painter.setPen(QPen(intron, 0));
        for (const PixelLine& line : gene.introns) painter.drawLine(line.fromX, line.y, line.toX, line.y);
    }
    painter.end();
    show();
}

bool DrawingBoardWidget::saveTo(const std::string& path) const { return SavePicture(image_, path); }

QString DrawingBoardWidget::saveByDialog() {
    const QString chosen =
        AskSaveFile({window(), FileKind::Picture, QString(),
                     QStringLiteral("JPEG picture (*.jpg);;PNG picture (*.png);;BMP picture (*.bmp)")});
    if (chosen.isEmpty()) return QString();
    // An empty string means the dialog was cancelled; otherwise a status text tells whether
    // SavePicture succeeded.
    return saveTo(ToBytes(chosen)) ? QStringLiteral("Info: Save successfully!") : QStringLiteral("Info: Save Failed!");
}

ColorPickerWidget::ColorPickerWidget(std::uint32_t bbggrr, QWidget* parent) : QPushButton(parent), color_(bbggrr) {
    paintSwatch();
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ColorFromColorRef(color_), window());
        // A cancelled dialog returns an invalid color, which keeps the old one.
        if (chosen.isValid()) setColor(ColorRefFromColor(chosen));
    });
}

void ColorPickerWidget::setColor(std::uint32_t bbggrr) {
    color_ = bbggrr;
    paintSwatch();
    // Emitted on every call, even when the color is unchanged.
    emit colorChanged(bbggrr);
}

void ColorPickerWidget::paintSwatch() {
    setStyleSheet(QStringLiteral("background-color: %1;").arg(ColorFromColorRef(color_).name()));
}
