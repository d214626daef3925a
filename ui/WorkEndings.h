#pragma once
#include <QObject>

// Tells, on the GUI thread, each time the work of a background job has ended (its function returned),
// before its result and end are handled: a question about ending work looks again whether that work
// still goes on, and closes before the run's own ending shows.
class WorkEndings : public QObject {
    Q_OBJECT
public:
    static WorkEndings& instance();

signals:
    void ended();
};
