/*
 * Runs one solid export at a time on a thread of its own. The worker gets copies of start's
 * arguments and fills outcome; the release store to ended and the acquire load in takeFinished
 * hand that outcome back, and the join comes before the Job is freed.
 */
#include "app/workers/background_solid.h"

#include <new>
#include <system_error>

#include "files/failure.h"

BackgroundSolid::~BackgroundSolid() { stop(); }

bool BackgroundSolid::start(const ReliefView& view, const SolidOptions& options, const std::string& stem,
                            std::string& reason) {
    if (job_) return fail(reason, "a solid is still being written");
    try {
        // The worker keeps the raw Job address, which stays the same when ownership moves to job_.
        // If the thread cannot be made, job_ stays null and a later start may try again.
        auto job = std::make_unique<Job>();
        job->worker = std::thread([job = job.get(), view, options, stem] {
            job->outcome = writeNumberedReliefSolid(view, options, stem, &job->stop);
            job->ended.store(true, std::memory_order_release);
        });
        job_ = std::move(job);
    } catch (const std::system_error& error) {
        return fail(reason, "cannot start a thread for the solid: " + error.code().message());
    } catch (const std::bad_alloc&) {
        return fail(reason, "not enough memory for the solid");
    }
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
