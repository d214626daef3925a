#pragma once
#include <QString>
#include <QWidget>
#include <vector>

#include "model/editortext/EditorAnalyses.h"

// A bar chart of GC contents in percent, one bar per record, painted with QPainter: the title
// "GC content comparison", the axis captions "GeneID" and "GC", each bar's value above it and its
// record's label below it, as far as there is room for them.
class GcBarChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit GcBarChartWidget(QWidget* parent = nullptr);

    void setBars(std::vector<GcBar> bars);
    const std::vector<GcBar>& bars() const { return bars_; }
    // The chart as a picture of the given size.
    QImage picture(const QSize& size) const;
    // Saves the chart as it shows, whole or not at all (SavePicture: the format of the file name's
    // extension).
    [[nodiscard]] bool savePicture(const QString& path) const;
    // The value label of a bar: the value with up to 6 significant digits.
    static QString valueLabel(float percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Draws the chart with its writing and axes in the given colour (black on the picture's white;
    // on screen, black or, under a skin, the skin's text colour on its box).
    void paint(QPainter& painter, const QRect& area, const QColor& ink) const;

    std::vector<GcBar> bars_;
};
