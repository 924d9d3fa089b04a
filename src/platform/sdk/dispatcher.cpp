#include "platform/sdk/dispatcher.hpp"

namespace berm::sdk {

MainThreadDispatcher::MainThreadDispatcher(const Time& time)
    : mainThread_(std::this_thread::get_id()), time_(&time) {}

void MainThreadDispatcher::post(Job job) {
    if (!job)
        return;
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
    std::lock_guard lock(mutex_);
    threads_.emplace_back(std::move(job));
}

void Workers::joinAll() {
    for (;;) {
        std::vector<std::thread> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(threads_);
        }
        if (batch.empty())
            return;
        for (auto& t : batch)
            if (t.joinable())
                t.join();
    }
}

size_t Workers::running() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

} // namespace berm::sdk
