#include <QApplication>

#include "analysis/AnalysisWindows.h"
#include "app/Startup.h"
#include "batch/BatchWindows.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The executable puts the layers together: the frame knows the tool windows only by their titles.
    return ProgramStart([] {
        RegisterBatchWindows();
        RegisterAnalysisWindows();
    });
}
