#pragma once
#include <QList>
#include <functional>

#include "ui/BackgroundJob.h"

// Short jobs beside a window's runs (a name preview, a file's counts): each works on a worker thread
// of its own and applies its result on the GUI thread when it ends, unless it was cancelled.
// Destroying the group cancels every job still running and waits for it, so a window that owns the
// group is never touched by a job after it is gone.
class JobGroup {
public:
    JobGroup() = default;
    ~JobGroup();
    JobGroup(const JobGroup&) = delete;
    JobGroup& operator=(const JobGroup&) = delete;

    // Starts the work; returns an id for cancel(). log, when given, receives on the GUI thread what
    // the work logs as it goes (a job that fills a box in steps); it stops with a cancel.
    int start(BackgroundJob::Work work, std::function<void()> apply,
              std::function<void(const std::string&)> log = {});
    // Cancels the job when it is still running: its result is then not applied.
    void cancel(int id);
    bool pending() const { return !jobs_.isEmpty(); }

private:
    struct Entry {
        int id;
        BackgroundJob* job;
    };
    QList<Entry> jobs_;
    int lastId_ = 0;
};
