#include "app/workers/background_solid.h"

BackgroundSolid::~BackgroundSolid() { stop(); }

bool BackgroundSolid::start(const ReliefView& view, const SolidOptions& options, const std::string& stem) {
    if (job_) return false;
    job_ = std::make_unique<Job>();
    Job* job = job_.get();
    job->worker = std::thread([job, view, options, stem] {
        job->outcome = writeNumberedReliefSolid(view, options, stem, &job->stop);
        job->ended.store(true, std::memory_order_release);
    });
    return true;
}

std::optional<SolidOutcome> BackgroundSolid::takeFinished() {
    if (!job_ || !job_->ended.load(std::memory_order_acquire)) return std::nullopt;
    job_->worker.join();
    SolidOutcome outcome = std::move(job_->outcome);
    job_.reset();
    return outcome;
}

void BackgroundSolid::stop() {
    if (!job_) return;
    job_->stop.store(true, std::memory_order_relaxed);
    job_->worker.join();
    job_.reset();
}
