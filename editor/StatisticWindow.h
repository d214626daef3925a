#pragma once
#include <QPointer>
#include <QWidget>

#include "ui/JobGroup.h"

class EditorWindow;
class GcBarChartWidget;

// "Corvidane::Editor::Statistic": a bar chart of the GC content of every record of its editor's
// text, computed on a worker from the text as it was when the window opened.
class StatisticWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatisticWindow(QWidget* owner);

    GcBarChartWidget* chart() const { return chart_; }
    bool computing() const;

private:
    QPointer<EditorWindow> editor_;
    GcBarChartWidget* chart_ = nullptr;
    JobGroup jobs_{this};  // declared last: goes first
};

void RegisterStatisticWindow();
