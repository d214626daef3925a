/*
 * Holds a window's lasting jobs, owned until the group goes, and its side jobs, kept as raw
 * pointers with ids and removed when they finish. It also registers every group in a static list
 * so that closing can ask about runs still at work. Side-job ids come from a counter that starts
 * at 1, so 0 can mean that none started.
 */
#include "ui/JobGroup.h"

#include <algorithm>

#include "ui/RunsGoingOn.h"

namespace {
std::vector<JobGroup*>& Groups() {
    static std::vector<JobGroup*> groups;
    return groups;
}
}  // namespace

JobGroup::JobGroup(QWidget* owner) : owner_(owner) {
    Groups().push_back(this);
    AskBeforeClosingRuns();
}

JobGroup::~JobGroup() {
    // Leaving the list first keeps All() from offering a group that is being destroyed.
    std::erase(Groups(), this);
    cancelAll();  // so all wind down together while each is let go
    for (const Entry& entry : sideJobs_) delete entry.job;
}

const std::vector<JobGroup*>& JobGroup::All() { return Groups(); }

bool JobGroup::runGoingOn() const {
    return std::any_of(lasting_.begin(), lasting_.end(), [](const auto& job) { return job->atWork(); });
}

void JobGroup::cancelAll() {
    for (const auto& job : lasting_) job->cancel();
    for (const Entry& entry : sideJobs_) entry.job->cancel();
}

BackgroundJob* JobGroup::add(BackgroundJob::Handlers handlers) {
    return lasting_.emplace_back(std::make_unique<BackgroundJob>(std::move(handlers))).get();
}

std::pair<int, BackgroundJob*> JobGroup::addSideJob(std::function<void(const std::string&)> log) {
    const int id = ++lastId_;
    // The finished handler drops the job by its id, so sideJobs_ holds only jobs still running.
    auto* job = new BackgroundJob({.log = std::move(log), .finished = [this, id](bool) { dropSideJob(id); }});
    sideJobs_.append({id, job});
    return {id, job};
}

void JobGroup::dropSideJob(int id) {
    for (qsizetype i = 0; i < sideJobs_.size(); ++i) {
        if (sideJobs_[i].id != id) continue;
        sideJobs_[i].job->deleteLater();  // it may be delivering the call that ends it
        sideJobs_.removeAt(i);
        break;
    }
}

void JobGroup::cancel(int id) {
    for (const Entry& entry : sideJobs_)
        if (entry.id == id) entry.job->cancel();
}

bool JobGroup::running(int id) const {
    for (const Entry& entry : sideJobs_)
        if (entry.id == id) return true;
    return false;
}
