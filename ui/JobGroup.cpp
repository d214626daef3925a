#include "ui/JobGroup.h"

JobGroup::~JobGroup() {
    for (const Entry& entry : jobs_) entry.job->cancel();
    for (const Entry& entry : jobs_) delete entry.job;
}

int JobGroup::start(BackgroundJob::Work work, std::function<void()> apply,
                    std::function<void(const std::string&)> log) {
    const int id = ++lastId_;
    auto* job = new BackgroundJob({.currentItem = {}, .status = {}, .log = std::move(log), .outputAdded = {},
                                   .finished = [this, id, apply](bool cancelled) {
                                       if (!cancelled && apply) apply();
                                       for (qsizetype i = 0; i < jobs_.size(); ++i) {
                                           if (jobs_[i].id != id) continue;
                                           jobs_[i].job->deleteLater();
                                           jobs_.removeAt(i);
                                           break;
                                       }
                                   }});
    jobs_.append({id, job});
    job->start(std::move(work));
    return id;
}

void JobGroup::cancel(int id) {
    for (const Entry& entry : jobs_)
        if (entry.id == id) entry.job->cancel();
}
