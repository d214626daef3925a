/*
 * Draws the GC bar chart on screen and into images through one paint routine that takes the area
 * and the ink colour. paintEvent draws into the widget with the skin-aware caption colour, while
 * picture draws on white with black ink. savePicture and the context menu's "Save as picture"
 * write that image at the widget's current size. setBars replaces the bars and schedules a
 * repaint.
 */
#include "editor/GcBarChartWidget.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/basics/NumberText.h"
#include "ui/DialogService.h"
#include "ui/FileDialogs.h"
#include "ui/PictureFile.h"
#include "ui/ReadableColors.h"
#include "ui/WidgetText.h"

GcBarChartWidget::GcBarChartWidget(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMinimumSize(200, 150);
}

void GcBarChartWidget::setBars(std::vector<GcBar> bars) {
    bars_ = std::move(bars);
    update();
}

QString GcBarChartWidget::valueLabel(float percent) { return QString::fromStdString(FormatSingle(percent)); }

void GcBarChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), CaptionColor(Qt::black, palette(), QPalette::Base));
}

QImage GcBarChartWidget::picture(const QSize& size) const {
    // The image is filled white first and drawn in black, so it does not follow the screen's skin.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, QRect(QPoint(0, 0), size), Qt::black);
    return image;
}

bool GcBarChartWidget::savePicture(const QString& path) const { return SavePicture(picture(size()), ToBytes(path)); }

void GcBarChartWidget::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("Save as picture..."));
    // Anything but the save entry, including dismissing the menu, does nothing.
    if (menu.exec(event->globalPos()) != save) return;
    const QString path =
        AskSaveFile({this, FileKind::Picture, QStringLiteral("Save as picture"),
                     QStringLiteral("PNG picture (*.png);;JPEG picture (*.jpg *.jpeg);;BMP picture (*.bmp)")});
    // An empty path means the dialog was cancelled; only a failed write is reported.
    if (!path.isEmpty() && !savePicture(path))
        ShowMessage(this, QStringLiteral("Error: cannot save the picture to ") + path, QStringLiteral("Error:"),
                    MessageIcon::Error);
}

void GcBarChartWidget::paint(QPainter& painter, const QRect& area, const QColor& ink) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    painter.setPen(ink);
    painter.setFont(titleFont);
    painter.drawText(QRect(area.left(), area.top() + 4, area.width(), line + 4), Qt::AlignHCenter,
                     QStringLiteral("GC content comparison"));
    // The bold title font gives way to a plain one of the same family and size for the captions,
    // scale and labels.
    painter.setFont(QFont(titleFont.family(), titleFont.pointSize()));

    // The plot: room for the title above, the labels and the "GeneID" caption below, the scale and
    // the "GC" caption to the left.
    const QRect plot(area.left() + metrics.horizontalAdvance(QStringLiteral("100")) + line + 16,
                     area.top() + 2 * line + 12,
                     std::max(10, area.width() - metrics.horizontalAdvance(QStringLiteral("100")) - line - 32),
                     std::max(10, area.height() - 5 * line - 24));
    painter.save();
    // The GC caption is drawn turned a quarter to the left, centred on the plot's vertical middle
    // one line in from the area's left edge.
    painter.translate(area.left() + line, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, -line, plot.height(), line + 2), Qt::AlignCenter, QStringLiteral("GC"));
    painter.restore();
    painter.drawText(QRect(plot.left(), plot.bottom() + 2 * line + 8, plot.width(), line + 2), Qt::AlignHCenter,
                     QStringLiteral("GeneID"));

    // The scale runs from 0 to 100 percent.
    painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    // Ticks 0, 20, … 100: tick 40 on a 200-pixel plot sits 80 pixels above its bottom. Grid lines
    // are grey and the numbers are in ink, right-aligned just left of the plot, so the pen
    // switches on every pass.
    for (int tick = 0; tick <= 100; tick += 20) {
        const int y = plot.bottom() - plot.height() * tick / 100;
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(ink);
        painter.drawText(QRect(plot.left() - metrics.horizontalAdvance(QStringLiteral("100")) - 6, y - line / 2,
                               metrics.horizontalAdvance(QStringLiteral("100")), line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(tick));
        painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    }
    painter.setPen(ink);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // Without bars only the title, captions, scale and axes show.
    if (bars_.empty()) return;

    // Each bar gets an equal slot of the plot's width and fills 70% of it, at least one pixel,
    // centred: with 400 pixels and 8 bars a slot is 50, a bar 35, starting 7 pixels into its slot.
    const double slot = static_cast<double>(plot.width()) / static_cast<double>(bars_.size());
    const int barWidth = std::max(1, static_cast<int>(slot * 0.7));
    // Labels are drawn for every step-th bar so that they do not overlap.
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("WWWWWW"));
    // step is the number of slots a label six wide letters long needs: a 60-pixel label over
    // 50-pixel slots gives step 2, so every second bar is labelled and its label may span two
    // slots less 2 pixels, elided at the right.
    const auto step = static_cast<std::size_t>(std::max(1.0, std::ceil(labelWidth / slot)));
    // Values are written above the bars only when a slot is wider than a five-character value.
    const bool values = slot >= metrics.horizontalAdvance(QStringLiteral("00.00")) + 2;
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        // The height uses the value held to 0..100, while the text above the bar shows the value
        // as given.
        const double percent = std::clamp<double>(bars_[i].percent, 0.0, 100.0);
        const int left = plot.left() + static_cast<int>(slot * static_cast<double>(i) + (slot - barWidth) / 2);
        const int height = static_cast<int>(plot.height() * percent / 100.0);
        painter.fillRect(QRect(left, plot.bottom() - height, barWidth, height), QColor(0x41, 0x69, 0xE1));
        const int centre = left + barWidth / 2;
        if (values)
            painter.drawText(QRect(centre - static_cast<int>(slot) / 2, plot.bottom() - height - line - 2,
                                   static_cast<int>(slot), line),
                             Qt::AlignCenter, valueLabel(bars_[i].percent));
        if (i % step == 0) {
            const QString label = metrics.elidedText(FromBytes(bars_[i].label), Qt::ElideRight,
                                                     static_cast<int>(slot * static_cast<double>(step)) - 2);
            painter.drawText(QRect(centre - static_cast<int>(slot * step) / 2, plot.bottom() + 4,
                                   static_cast<int>(slot * step), line),
                             Qt::AlignCenter, label);
        }
    }
}
