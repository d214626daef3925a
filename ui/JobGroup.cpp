#include "ui/JobGroup.h"

JobGroup::~JobGroup() {
    for (const Entry& entry : jobs_) entry.job->cancel();
    for (const Entry& entry : jobs_) delete entry.job;
}

std::pair<int, BackgroundJob*> JobGroup::add(std::function<void(const std::string&)> log) {
    const int id = ++lastId_;
    auto* job = new BackgroundJob({.log = std::move(log), .finished = [this, id](bool) {
                                       for (qsizetype i = 0; i < jobs_.size(); ++i) {
                                           if (jobs_[i].id != id) continue;
                                           jobs_[i].job->deleteLater();
                                           jobs_.removeAt(i);
                                           break;
                                       }
                                   }});
    jobs_.append({id, job});
    return {id, job};
}

void JobGroup::cancel(int id) {
    for (const Entry& entry : jobs_)
        if (entry.id == id) entry.job->cancel();
}
