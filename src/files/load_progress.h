#pragma once

#include <atomic>

// Shared between a load and whoever waits for it, on any threads: the load
// tells how far it has got and gives up soon after it is asked to stop.
class LoadProgress {
public:
    // Asks the load to stop; it then fails with kStoppedReason.
    void requestStop() { stopRequested_.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }

    // The part of the work done, from 0 to 1, as the load last told it.
    double fraction() const { return fraction_.load(std::memory_order_relaxed); }

    // Called by the load as it goes: records the fraction and returns
    // whether to go on.
    bool advance(double fraction) {
        fraction_.store(fraction, std::memory_order_relaxed);
        return !stopRequested();
    }

    // Why a load that was asked to stop failed.
    static constexpr const char* kStoppedReason = "stopped";

private:
    std::atomic<bool> stopRequested_{false};
    std::atomic<double> fraction_{0};
};
