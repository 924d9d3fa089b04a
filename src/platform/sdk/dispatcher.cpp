/*
 * Carries work between the main thread and the SDKs' workers. Posted jobs wait in a locked queue,
 * stamped with the frame of posting, and drain() takes the due ones out before running them.
 * Worker steps run on threads of their own or, in main-thread mode, are kept until joinAll() runs
 * them. A thread-local flag marks such a kept step, so that its posts are stamped as a worker's.
 */
#include "platform/sdk/dispatcher.hpp"

namespace berm::sdk {

namespace {
thread_local bool inKeptStep = false;
} // namespace

bool Workers::runningKeptStep() {
    return inKeptStep;
}

bool MainThreadDispatcher::onMainThread() const {
    return std::this_thread::get_id() == mainThread_ && !Workers::runningKeptStep();
}

MainThreadDispatcher::MainThreadDispatcher(const Time& time)
    : mainThread_(std::this_thread::get_id()), time_(&time) {}

void MainThreadDispatcher::post(Job job) {
    if (!job)
        return;
    // The stamp of -1 makes a worker's job due in the next drain: drain(8) runs stamps -1 and 7,
    // while a stamp of 8 waits.
    long frame = onMainThread() ? time_->frameCount() : -1;
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(job), frame});
}

int MainThreadDispatcher::drain(long frame) {
    std::vector<Job> due;
    {
        std::lock_guard lock(mutex_);
        std::vector<Entry> later;
        for (auto& e : queue_) {
            if (e.frame < frame)
                due.push_back(std::move(e.job));
            else
                later.push_back(std::move(e));
        }
        queue_.swap(later);
    }
    // Run outside the lock: a job may post further jobs.
    for (auto& job : due)
        job();
    return static_cast<int>(due.size());
}

size_t MainThreadDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void Workers::spawn(std::function<void()> job) {
    if (!job)
        return;
    std::lock_guard lock(mutex_);
    if (mode_ == WorkerMode::MainThread)
        kept_.push_back(std::move(job));
    else
        threads_.emplace_back(std::move(job));
}

void Workers::joinAll() {
    if (mode_ == WorkerMode::MainThread) {
        for (;;) {
            std::vector<std::function<void()>> batch;
            {
                std::lock_guard lock(mutex_);
                batch.swap(kept_);
            }
            if (batch.empty())
                return;
            for (auto& job : batch) {
                // Restored however the step ends.
                struct KeptStep {
                    // Saving the outer value keeps the flag set when a kept step itself calls
                    // joinAll() and an inner step ends.
                    bool outer = inKeptStep;
                    KeptStep() { inKeptStep = true; }
                    ~KeptStep() { inKeptStep = outer; }
                } step;
                job();
            }
        }
    }
    for (;;) {
        std::vector<std::thread> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(threads_);
        }
        if (batch.empty())
            return;
        // Joined without the lock, because a running worker may need it to spawn another; the
        // outer loop then picks that one up.
        for (auto& t : batch)
            if (t.joinable())
                t.join();
    }
}

size_t Workers::running() const {
    std::lock_guard lock(mutex_);
    return threads_.size() + kept_.size();
}

} // namespace berm::sdk
