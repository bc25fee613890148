/*
 * Runs makeContours on a worker thread and hands its result to the event loop through a single
 * Job. A job stays in place after its worker ends, and blocks a new start, until it is taken or
 * stopped.
 */
#include "app/workers/background_contours.h"

#include <new>
#include <system_error>

BackgroundContours::~BackgroundContours() { stop(); }

bool BackgroundContours::start(const PixelGrid& heights, double interval, uint64_t tag) {
    if (job_) return false;
    try {
        auto job = std::make_unique<Job>();
        job->made.tag = tag;
        // The worker holds the Job's own address, which stays the same when the unique_ptr moves
        // into job_.
        job->worker = std::thread([job = job.get(), &heights, interval] {
            try {
                job->made.made = makeContours(heights, interval, job->made.set, job->made.reason, &job->stop);
            } catch (const std::bad_alloc&) {
                job->made.reason = "not enough memory for the contour lines";
            }
            // Pairs with the acquire in takeFinished, which makes everything written to made
            // visible there.
            job->ended.store(true, std::memory_order_release);
        });
        job_ = std::move(job);
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::optional<BackgroundContours::Made> BackgroundContours::takeFinished() {
    if (!job_ || !job_->ended.load(std::memory_order_acquire)) return std::nullopt;
    job_->worker.join();
    Made made = std::move(job_->made);
    job_.reset();
    return made;
}

void BackgroundContours::stop() {
    if (!job_) return;
    // Relaxed is enough: the flag carries no data, and the join does the synchronising.
    job_->stop.store(true, std::memory_order_relaxed);
    job_->worker.join();
    job_.reset();
}
