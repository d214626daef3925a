#pragma once
#include <QList>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/BackgroundJob.h"

class QWidget;

// A window's background work, owned by one member that the window declares last, so it goes first:
// its lasting jobs (a Run button's, started again and again) and its short side jobs (a name preview,
// a file's counts, a drop's listing), each of which works on a worker of its own and hands its result
// to the GUI thread when it ends, unless it was cancelled. Destroying the group cancels every job and
// lets go of it at once (see BackgroundJob): nothing reaches the window after that, and closing the
// window never waits for a worker still inside a large file. That is the whole of a window's
// teardown: no destructor cancels or resets by hand.
// While a lasting job is at work, closing the owner's window asks first, and so does the end of the
// program (ui/RunsGoingOn.h), whatever the window's class.
class JobGroup {
public:
    // owner: the widget whose work this is, a window or a page of one (`JobGroup jobs_{this};`).
    explicit JobGroup(QWidget* owner);
    ~JobGroup();
    JobGroup(const JobGroup&) = delete;
    JobGroup& operator=(const JobGroup&) = delete;

    // A lasting job with its handlers, kept until the group goes.
    BackgroundJob* add(BackgroundJob::Handlers handlers);

    // Starts a side job: work returning a value (R work(RunReporter&)); apply(R) receives it on the
    // GUI thread unless the job was cancelled. log, when given, receives on the GUI thread what the
    // work logs as it goes (a job that fills a box in steps); it stops with a cancel. Returns an id
    // for cancel() and running(); 0 when no worker could start (the work then never runs).
    template <class WorkFn, class Apply>
    int start(WorkFn work, Apply apply, std::function<void(const std::string&)> log = {}) {
        auto [id, job] = addSideJob(std::move(log));
        if (job->startWithResult(std::move(work), [job, apply = std::move(apply)](auto&&... value) mutable {
                if (!job->cancelRequested()) apply(std::move(value)...);
            }))
            return id;
        dropSideJob(id);
        return 0;
    }
    // Cancels the side job when it is still running: its result is then not applied.
    void cancel(int id);
    // Cancels every job, lasting or side (the group itself goes later).
    void cancelAll();
    bool running(int id) const;
    // Side jobs still running.
    bool pending() const { return !sideJobs_.isEmpty(); }
    // A lasting job is at work: a run whose function has not returned yet. Side jobs are short and
    // lose nothing of the user's when they end, so they never count.
    bool runGoingOn() const;
    QWidget* owner() const { return owner_; }

    // Every group that exists, in the order they were made (GUI thread).
    static const std::vector<JobGroup*>& All();

private:
    struct Entry {
        int id;
        BackgroundJob* job;
    };
    std::pair<int, BackgroundJob*> addSideJob(std::function<void(const std::string&)> log);
    // Lets a side job go: one that ended, or one that never started.
    void dropSideJob(int id);

    QWidget* owner_;
    std::vector<std::unique_ptr<BackgroundJob>> lasting_;
    QList<Entry> sideJobs_;
    int lastId_ = 0;
};
