/*
 * Queues frames for one worker thread and collects a console line for each. save adds a request,
 * work writes requests in order, and takeFinished empties the results; the mutex guards the
 * queues, the untaken count and the ending flag.
 */
#include "app/workers/frame_saver.h"

#include <new>
#include <system_error>

#include "app/console/console_text.h"
#include "app/workers/frame_files.h"

void FrameSaver::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        ending_ = true;
    }
    asked_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void FrameSaver::save(RgbPicture picture, const std::string& stem) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back({std::move(picture), stem});
        // Counts a save until its result is taken, so saving() holds even while the request is in
        // neither queue.
        ++untaken_;
    }
    // Started with the first save, so that a run that saves nothing has no
    // thread for it. Without one the save is refused, and the next may have
    // one.
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread([this] { work(); });
        } catch (const std::system_error& error) {
            std::lock_guard<std::mutex> lock(mutex_);
            // No worker is running here, so the last request is still the one just added. Its
            // refusal goes out as a result, which keeps untaken_ in balance.
            requests_.pop_back();
            finished_.push_back({false, fileMessageLine(stem + "-NNN.png", std::string("cannot start writing: ") +
                                                                               error.code().message())});
        }
    }
    asked_.notify_one();
}

std::vector<FrameSaved> FrameSaver::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<FrameSaved> taken;
    taken.swap(finished_);
    untaken_ -= taken.size();
    return taken;
}

bool FrameSaver::saving() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return untaken_ > 0;
}

void FrameSaver::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        asked_.wait(lock, [this] { return ending_ || !requests_.empty(); });
        // Reached with an empty queue only when ending, so requests still waiting are written
        // first.
        if (requests_.empty()) return;
        Request request = std::move(requests_.front());
        requests_.pop_front();
        // Unlocked while writing, so save and takeFinished need not wait for the disk.
        lock.unlock();
        std::string taken, reason;
        FrameSaved saved;
        try {
            saved.written = writeNumberedFile("", request.stem, ".png", pngFiller(request.picture), taken, reason);
        } catch (const std::bad_alloc&) {
            reason = kNoMemoryForFrame;
        }
        saved.line = saved.written ? savedLine(taken)
                                   : fileMessageLine(taken.empty() ? request.stem + "-NNN.png" : taken, reason);
        lock.lock();
        finished_.push_back(std::move(saved));
    }
}
