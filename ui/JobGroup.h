#pragma once
#include <QList>
#include <functional>
#include <string>
#include <utility>

#include "ui/BackgroundJob.h"

// Short jobs beside a window's runs (a name preview, a file's counts, a drop's listing): each works on
// a worker thread of its own and hands its result to the GUI thread when it ends, unless it was
// cancelled. Destroying the group cancels every job still running and waits for it, so a window that
// owns the group is never touched by a job after it is gone.
class JobGroup {
public:
    JobGroup() = default;
    ~JobGroup();
    JobGroup(const JobGroup&) = delete;
    JobGroup& operator=(const JobGroup&) = delete;

    // Starts work returning a value (R work(RunReporter&)); apply(R) receives it on the GUI thread
    // unless the job was cancelled. log, when given, receives on the GUI thread what the work logs as
    // it goes (a job that fills a box in steps); it stops with a cancel. Returns an id for cancel().
    template <class WorkFn, class Apply>
    int start(WorkFn work, Apply apply, std::function<void(const std::string&)> log = {}) {
        auto [id, job] = add(std::move(log));
        job->startWithResult(std::move(work), [job, apply = std::move(apply)](auto&&... value) {
            if (!job->cancelRequested()) apply(std::move(value)...);
        });
        return id;
    }
    // Cancels the job when it is still running: its result is then not applied.
    void cancel(int id);
    bool pending() const { return !jobs_.isEmpty(); }

private:
    struct Entry {
        int id;
        BackgroundJob* job;
    };
    std::pair<int, BackgroundJob*> add(std::function<void(const std::string&)> log);

    QList<Entry> jobs_;
    int lastId_ = 0;
};
