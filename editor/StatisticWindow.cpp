/*
 * Builds the statistic window: a chart in a vertical layout, then, when its owner is an editor
 * window, a job that reads a copy of the editor's text as FASTA on a worker, computes the GC bars
 * and hands them to the chart. The registration lets the window registry create the window by its
 * title.
 */
#include "editor/StatisticWindow.h"

#include <QVBoxLayout>

#include "editor/EditorWindow.h"
#include "editor/GcBarChartWidget.h"
#include "editor/SequenceTextView.h"
#include "model/editortext/EditorAnalyses.h"
#include "model/sequences/SequenceSet.h"
#include "ui/DialogKeys.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

StatisticWindow::StatisticWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), editor_(qobject_cast<EditorWindow*>(owner)) {
    setWindowTitle(QString::fromUtf8(EditorWindowTitle::Statistic));
    resize(900, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 3, 28);
    chart_ = Named(new GcBarChartWidget(this), "柱状图控件1");
    column->addWidget(chart_);
    UseDialogKeys(this);
    // An owner that is not an editor window leaves the chart empty, and no job is started.
    if (!editor_) return;
    // The text as it is now; the window is modal, so it does not change meanwhile.
    jobs_.start(
        [text = editor_->textBox()->text()](RunReporter& reporter) {
            SequenceSet set;
            set.LoadFastaText(text);
            return GcContentBars(set, reporter.cancelToken());
        },
        [this](std::vector<GcBar> bars) { chart_->setBars(std::move(bars)); });
}

bool StatisticWindow::computing() const { return jobs_.pending(); }

void RegisterStatisticWindow() {
    WindowRegistry::instance().add(
        QString::fromUtf8(EditorWindowTitle::Statistic), [](QWidget* owner) { return new StatisticWindow(owner); },
        false);
}
